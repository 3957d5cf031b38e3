/*
 * Owns one Hamlib ROT handle on the worker thread and turns its blocking C calls into Qt signals.
 * start() opens the handle and arms the poll timer, and poll() reads the position and emits it.
 * Every command result goes through check(). On a communication error it closes the handle, emits
 * failed and starts retryTimer_, whose retry() reopens with the same settings and emits
 * connected(). faultAnnounced_ is shared by the open path and the command path, so one loss yields
 * one failed signal.
 */
#include "rotator/hamlib_rotator.h"

#include <hamlib/rotator.h>

#include <QTimer>
#include <algorithm>
#include <mutex>

#include "rotator/rotator_log.h"

namespace skyfollow {

namespace {

void quietHamlib() {
  static std::once_flag once;
  // Hamlib's debug output is switched off once per process, by whichever of the constructor or
  // models() runs first.
  std::call_once(once, [] { rig_set_debug(RIG_DEBUG_NONE); });
}

// Errors that say "not this command" rather than "the rotator is gone".
bool isSoft(int result) {
  // Hamlib returns negative codes. The absolute value is compared, so a positive code is
  // classified the same way.
  const int e = result < 0 ? -result : result;
  return e == RIG_EINVAL || e == RIG_ENIMPL || e == RIG_ERJCTED || e == RIG_ENAVAIL || e == RIG_EDOM;
}

QString errorText(int result) {
  const char* text = rigerror(result);
  QString s = text ? QString::fromLocal8Bit(text) : QString();
  // Hamlib puts its recent debug lines before the message: keep the message.
  s = s.trimmed().section(u'\n', -1).trimmed();
  return s.isEmpty() ? QStringLiteral("error %1").arg(result) : s;
}

bool setConf(ROT* rot, const char* name, const QByteArray& value) {
  const token_t token = rot_token_lookup(rot, name);
  // An option the model does not know is skipped, and the open goes ahead with the model's
  // default.
  if (token == RIG_CONF_END) return false;
  return rot_set_conf(rot, token, value.constData()) == RIG_OK;
}

}  // namespace

HamlibRotator::HamlibRotator()
    : pollTimer_(new QTimer(this)), retryTimer_(new QTimer(this)) {
  quietHamlib();
  connect(pollTimer_, &QTimer::timeout, this, &HamlibRotator::poll);
  retryTimer_->setInterval(kRetryMs);
  connect(retryTimer_, &QTimer::timeout, this, &HamlibRotator::retry);
}

HamlibRotator::~HamlibRotator() { closeRotator(); }

QList<HamlibRotator::Model> HamlibRotator::models() {
  quietHamlib();
  rot_load_all_backends();
  QList<Model> out;
  rot_list_foreach(
      [](const rot_caps* caps, rig_ptr_t data) {
        auto* list = static_cast<QList<Model>*>(data);
        list->append(Model{static_cast<int>(caps->rot_model),
                           QStringLiteral("%1 %2").arg(QString::fromLatin1(caps->mfg_name),
                                                       QString::fromLatin1(caps->model_name))});
        return 1;  // go on
      },
      &out);
  // Sorted by model number, so the order does not depend on the order of enumeration.
  std::sort(out.begin(), out.end(), [](const Model& a, const Model& b) { return a.number < b.number; });
  return out;
}

void HamlibRotator::start(const HamlibSettings& settings) {
  // Any open handle and running timers are cleared first, so start() also serves as a reopen with
  // new settings.
  shutdown();
  settings_ = settings;
  running_ = true;
  // Cleared so that a failure under the new settings is announced even if the old ones had already
  // failed.
  faultAnnounced_ = false;
  pollTimer_->setInterval(std::max(20, settings_.pollMs));
  if (openRotator()) {
    emit connected();
    poll();
  } else {
    // After a failed open the retries begin. The poll timer still runs, but poll() returns at once
    // while rot_ is null.
    retryTimer_->start();
  }
  pollTimer_->start();
}

void HamlibRotator::shutdown() {
  running_ = false;
  pollTimer_->stop();
  retryTimer_->stop();
  closeRotator();
}

bool HamlibRotator::openRotator() {
  ROT* rot = rot_init(settings_.model);
  if (!rot) {
    // rot_init yields null for a model it cannot set up. That is routed through check() as a
    // configuration error, which announces it and starts the retries.
    check(-RIG_ECONF, "init");
    return false;
  }
  const QByteArray device = settings_.device.toLocal8Bit();
  // An empty device keeps the model's own path, and a baud rate of 0 or less keeps its default
  // speed.
  if (!device.isEmpty()) setConf(rot, "rot_pathname", device);
  if (settings_.baudRate > 0) setConf(rot, "serial_speed", QByteArray::number(settings_.baudRate));
  const int result = rot_open(rot);
  if (result != RIG_OK) {
    // The handle is freed on a failed open, so each retry starts from a fresh rot_init.
    rot_cleanup(rot);
    // Retries fail quietly: only the first failed open after a start or a loss emits failed.
    if (!faultAnnounced_) {
      faultAnnounced_ = true;
      emit failed(QStringLiteral("Hamlib rotator %1 on %2: %3")
                      .arg(settings_.model)
                      .arg(settings_.device, errorText(result)));
    }
    return false;
  }
  rot_ = rot;
  // Re-armed so that the next loss is announced again.
  faultAnnounced_ = false;
  qCInfo(lcRotator) << "Hamlib rotator" << settings_.model << "open on" << settings_.device;
  return true;
}

void HamlibRotator::closeRotator() {
  if (!rot_) return;
  rot_close(rot_);
  rot_cleanup(rot_);
  rot_ = nullptr;
}

bool HamlibRotator::check(int result, const char* what) {
  if (result == RIG_OK) return true;
  qCDebug(lcRotator) << "Hamlib" << what << "failed:" << result;
  // A soft error fails only this command. The handle stays open and no retry starts.
  if (isSoft(result)) return false;
  closeRotator();
  if (!faultAnnounced_) {
    faultAnnounced_ = true;
    emit failed(QStringLiteral("Hamlib rotator %1: %2 failed: %3")
                    .arg(settings_.model)
                    .arg(QLatin1String(what), errorText(result)));
  }
  // After shutdown() running_ is false, so a failing final call does not restart the retries.
  if (running_) retryTimer_->start();
  return false;
}

void HamlibRotator::retry() {
  // The timer stops itself once the worker is shut down or the handle is already open again.
  if (!running_ || rot_) {
    retryTimer_->stop();
    return;
  }
  if (!openRotator()) return;
  retryTimer_->stop();
  qCInfo(lcRotator) << "Hamlib rotator answers again";
  emit connected();
  // An immediate poll, so positions flow without waiting for the next tick.
  poll();
}

void HamlibRotator::poll() {
  if (!rot_) return;
  azimuth_t az = 0;
  elevation_t el = 0;
  // position is emitted only on a successful read. A soft error just skips this tick.
  if (check(rot_get_position(rot_, &az, &el), "get_position")) emit position(az, el);
}

void HamlibRotator::setPosition(double azDeg, double elDeg) {
  if (!rot_) return;
  qCDebug(lcRotator) << "Hamlib set_position" << azDeg << elDeg;
  check(rot_set_position(rot_, static_cast<azimuth_t>(azDeg), static_cast<elevation_t>(elDeg)), "set_position");
}

void HamlibRotator::stop() {
  // Commands are dropped while the handle is closed, not replayed. After connected() the backend
  // resends from a reset planner.
  if (!rot_) return;
  qCDebug(lcRotator) << "Hamlib stop";
  check(rot_stop(rot_), "stop");
}

void HamlibRotator::park() {
  if (!rot_) return;
  check(rot_park(rot_), "park");
}

void HamlibRotator::move(int direction, int speed) {
  if (!rot_) return;
  qCDebug(lcRotator) << "Hamlib move" << direction << speed;
  check(rot_move(rot_, direction, speed), "move");
}

}  // namespace skyfollow
