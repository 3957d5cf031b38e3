#include "radio/hamlib_rig.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <clocale>

#include "radio/radio_log.h"

namespace skyfollow {

namespace {

// Hamlib writes its traces to stderr unless told otherwise. And Hamlib 4.5
// switches LC_NUMERIC to "C" and back around its network model's set-up,
// restoring it through a name its own switch has just freed, from whichever
// thread opens the radio. With the C library's numbers on "C" already, that
// switch changes nothing. The program's figures are formatted by QLocale,
// which reads the user's locale from the environment, not from here.
void quietHamlib() {
  static const bool once = [] {
    rig_set_debug(RIG_DEBUG_NONE);
    std::setlocale(LC_NUMERIC, "C");
    return true;
  }();
  (void)once;
}

}  // namespace

void prepareHamlib() { quietHamlib(); }

namespace {

bool setConf(RIG* rig, const char* name, const QString& value) {
  const token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.toLocal8Bit().constData()) == RIG_OK;
}

}  // namespace

QList<RigModelInfo> knownRigModels() {
  quietHamlib();
  static const QList<RigModelInfo> models = [] {
    QList<RigModelInfo> list;
    rig_load_all_backends();
    rig_list_foreach(
        [](const rig_caps* caps, rig_ptr_t data) {
          static_cast<QList<RigModelInfo>*>(data)->append(
              {static_cast<int>(caps->rig_model), QString::fromLatin1(caps->mfg_name),
               QString::fromLatin1(caps->model_name)});
          return 1;
        },
        &list);
    std::sort(list.begin(), list.end(),
              [](const RigModelInfo& a, const RigModelInfo& b) { return a.model < b.model; });
    return list;
  }();
  return models;
}

HamlibRig::HamlibRig(RadioSettings settings) : settings_(std::move(settings)) { quietHamlib(); }

HamlibRig::~HamlibRig() { close(); }

bool HamlibRig::open(QString& error) {
  close();
  RIG* rig = rig_init(settings_.model);
  if (!rig) {
    error = QStringLiteral("Hamlib has no radio model %1").arg(settings_.model);
    return false;
  }
  if (!settings_.port.isEmpty()) setConf(rig, "rig_pathname", settings_.port);
  if (settings_.baudRate > 0) setConf(rig, "serial_speed", QString::number(settings_.baudRate));
  // The dummy radio keeps a PTT state only when told the radio switches it.
  if (settings_.model == kRigModelDummy) setConf(rig, "ptt_type", QStringLiteral("RIG"));
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
  const int code = rig_open(rig);
  if (code != RIG_OK) {
    error = QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(rigerror2(code)).trimmed(),
                                          settings_.port);
    qCDebug(lcRadio) << "open failed:" << error;
    rig_cleanup(rig);
    return false;
  }
  qCInfo(lcRadio) << "radio model" << settings_.model << "open on" << settings_.port;
  rig_ = rig;
  return true;
}

void HamlibRig::close() {
  if (!rig_) return;
  rig_close(rig_);
  rig_cleanup(rig_);
  rig_ = nullptr;
}

RigStatus HamlibRig::status(int code, const char* call) {
  if (code == RIG_OK) return RigStatus::Ok;
  lastError_ = QStringLiteral("%1: %2").arg(QLatin1String(call),
                                            QString::fromLocal8Bit(rigerror2(code)).trimmed());
  qCDebug(lcRadio) << lastError_;
  switch (-code) {
    case RIG_ENAVAIL:
    case RIG_ENIMPL:
    case RIG_ENTARGET:
      return RigStatus::NotAvailable;
    case RIG_ETIMEOUT:
    case RIG_EIO:
    case RIG_EPROTO:
    case RIG_EINTERNAL:
    case RIG_ECONF:
    case RIG_EPOWER:
      return RigStatus::Lost;
    default:
      return RigStatus::Rejected;
  }
}

// Transmit frequencies go to the split transmit VFO. rigctld picks it itself
// from the current one; an in-process model is told "the transmit VFO".
static vfo_t txVfo(int model) { return model == kRigModelNetwork ? RIG_VFO_CURR : RIG_VFO_TX; }

RigStatus HamlibRig::enableSplit() {
  if (!rig_) return RigStatus::Lost;
  return status(rig_set_split_vfo(rig_, RIG_VFO_A, RIG_SPLIT_ON, RIG_VFO_B), "set split");
}

RigStatus HamlibRig::setRxFreq(double hz) {
  if (!rig_) return RigStatus::Lost;
  qCDebug(lcRadio) << "rx" << qint64(hz);
  return status(rig_set_freq(rig_, RIG_VFO_CURR, hz), "set frequency");
}

RigStatus HamlibRig::rxFreq(double& hz) {
  if (!rig_) return RigStatus::Lost;
  freq_t f = 0;
  const RigStatus s = status(rig_get_freq(rig_, RIG_VFO_CURR, &f), "get frequency");
  if (s == RigStatus::Ok) hz = f;
  return s;
}

RigStatus HamlibRig::setTxFreq(double hz) {
  if (!rig_) return RigStatus::Lost;
  qCDebug(lcRadio) << "tx" << qint64(hz);
  return status(rig_set_split_freq(rig_, txVfo(settings_.model), hz), "set transmit frequency");
}

RigStatus HamlibRig::txFreq(double& hz) {
  if (!rig_) return RigStatus::Lost;
  freq_t f = 0;
  const RigStatus s =
      status(rig_get_split_freq(rig_, txVfo(settings_.model), &f), "get transmit frequency");
  if (s == RigStatus::Ok) hz = f;
  return s;
}

RigStatus HamlibRig::ptt(bool& transmitting) {
  if (!rig_) return RigStatus::Lost;
  ptt_t p = RIG_PTT_OFF;
  const RigStatus s = status(rig_get_ptt(rig_, RIG_VFO_CURR, &p), "get PTT");
  if (s == RigStatus::Ok) transmitting = p != RIG_PTT_OFF;
  return s;
}

// Hamlib gives RIG_LEVEL_STRENGTH in dB over S9, from the radio's own
// calibrated reading or, for a radio that only reports a raw S-meter
// figure, through the model's calibration table.
RigStatus HamlibRig::strength(double& dBOverS9) {
  if (!rig_) return RigStatus::Lost;
  value_t v{};
  const RigStatus s = status(rig_get_level(rig_, RIG_VFO_CURR, RIG_LEVEL_STRENGTH, &v), "get signal strength");
  if (s == RigStatus::Ok) dBOverS9 = v.i;
  return s;
}

}  // namespace skyfollow
