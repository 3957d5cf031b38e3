#include "app/decoder_hub.h"

#include <QDateTime>
#include <QStringList>

#include "core/form_core.h"
#include "core/frequency_panel.h"
#include "core/work_files.h"
#include "core/user_error.h"
#include "decoder/decoder_log.h"
#include "decoder/dial_band.h"
#include "radio/radio_panel.h"
#include "stations/dx_position.h"
#include "stations/station_form.h"

namespace skyfollow {

namespace {

QString settingsPath() { return workFilePath(currentWorkDir(), QString::fromLatin1(kDecoderSettingsFile)); }

bool sameListening(const DecoderSettings& a, const DecoderSettings& b) {
  return a.enabled == b.enabled && a.address == b.address && a.port == b.port && a.multicastGroup == b.multicastGroup;
}

}  // namespace

DecoderHub::DecoderHub(Peers peers) : peers_(std::move(peers)) {
  utcMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  listener.datagram = [this](QByteArrayView d) { link.receive(d, now()); };
  link.statusReceived = [this](const DecoderStatus& s) {
    peers_.form.run([this, &s] { onStatus(s); });
  };
  link.stateChanged = [this](DecoderLink::State) { showState(); };
  peers_.form.router.on(QString::fromLatin1(kIndicator), UiEvent::Click, [this] { DecoderStateClick(); });
  showState();
}

void DecoderHub::LoadDecoderSettings() {
  DecoderSettings s;
  try {
    s = loadDecoderSettings(settingsPath());
  } catch (const UserError& e) {
    qCWarning(lcDecoder) << e.text();
  }
  apply(override_ ? *override_ : s);
}

bool DecoderHub::setEndpointOverride(const QString& endpoint) {
  DecoderSettings s = settings_;
  if (!applyDecoderEndpoint(endpoint, s)) return false;
  override_ = s;
  apply(s);
  return true;
}

void DecoderHub::apply(const DecoderSettings& s) {
  settings_ = s;
  if (!listening_ || !sameListening(*listening_, s) || (s.enabled && !listener.isListening())) {
    listener.stop();
    listening_.reset();
    link.setEnabled(false, now());
    if (s.enabled) {
      QString error;
      if (listener.start(s, &error)) {
        listening_ = s;
        link.setEnabled(true, now());
      } else {
        qCWarning(lcDecoder).noquote() << QStringLiteral("cannot listen for the decoder on %1:%2: %3")
                                              .arg(s.address).arg(s.port).arg(error);
        peers_.form.svc.boxes.warning(
            QStringLiteral("SkyFollow cannot listen for the decoder program on %1 port %2: %3")
                .arg(s.multicastGroup.isEmpty() ? s.address : s.multicastGroup)
                .arg(s.port)
                .arg(error));
      }
    } else {
      listening_ = s;
    }
  }
  showState();
}

void DecoderHub::DecoderStateClick() {
  if (!setup_) return;
  DecoderSetupChoice choice{settings_, false};
  if (!setup_->exec(choice)) return;
  // A --decoder switch holds for the run; what the dialog sets holds from now on.
  override_.reset();
  storeDecoderSettings(settingsPath(), choice.settings);
  apply(choice.settings);
  if (choice.keepDxAsDefault && peers_.saveHomeSetup) peers_.saveHomeSetup();
}

// ---- Status -------------------------------------------------------------------

void DecoderHub::onStatus(const DecoderStatus& s) {
  checkDe(s);
  followBand(s);
  followDx(s);
  showState();
}

void DecoderHub::followDx(const DecoderStatus& s) {
  const QString call = s.dxCall.trimmed().toUpper();
  const QString grid = s.dxGrid.trimmed();
  if (call.isEmpty()) return;  // nobody chosen in the decoder: the present DX stays
  const QString key = call + u' ' + grid;
  if (key == appliedDx_) return;
  appliedDx_ = key;
  if (!isPlausibleCall(call) || (!grid.isEmpty() && !isGridSquare(grid))) {
    qCWarning(lcDecoder).noquote() << QStringLiteral("refused the decoder's DX call \"%1\" grid \"%2\": %3")
                                          .arg(call.left(20), grid.left(20),
                                               isPlausibleCall(call) ? QStringLiteral("no grid square")
                                                                     : QStringLiteral("no call sign"));
    return;
  }
  const std::optional<DxPlacement> p = peers_.stations.placeCall(call, grid);
  if (!p) {
    qCWarning(lcDecoder).noquote() << QStringLiteral("the decoder's DX %1 has no grid and no known country; DX kept")
                                          .arg(call);
    return;
  }
  peers_.stations.showPlacedDx(*p);
}

void DecoderHub::followBand(const DecoderStatus& s) {
  const int band = bandOfDial(s.dialHz, peers_.radio.settings().loMHz);
  TrackingState& st = peers_.form.state;
  if (band == 0 || band == st.BandIndex) return;
  qCInfo(lcDecoder) << "band" << BandTable[band - 1] << "MHz from the decoder's dial" << s.dialHz << "Hz";
  st.BandIndex = band;
  peers_.frequencies.applyBand();
}

void DecoderHub::checkDe(const DecoderStatus& s) {
  const TrackingState& st = peers_.form.state;
  const QString deCall = s.deCall.trimmed(), deGrid = s.deGrid.trimmed();
  const bool callDiffers = !deCall.isEmpty() && !st.HomeCall.trimmed().isEmpty() &&
                           deCall.compare(st.HomeCall.trimmed(), Qt::CaseInsensitive) != 0;
  // The decoder may know a 4-character square where the home has 6.
  const int n = static_cast<int>(std::min(deGrid.size(), st.HomeGrid.trimmed().size()));
  const bool gridDiffers = n >= 4 && deGrid.left(n).compare(st.HomeGrid.trimmed().left(n), Qt::CaseInsensitive) != 0;
  if (!callDiffers && !gridDiffers) return;
  const QString key = deCall + u' ' + deGrid;
  if (key == warnedDe_) return;
  warnedDe_ = key;
  const QString text = QStringLiteral(
                           "The decoder program works as %1 %2, the home station here is %3 %4. The DX figures are "
                           "computed from the home station; set the home station or the decoder's call and grid.")
                           .arg(deCall, deGrid, st.HomeCall, st.HomeGrid);
  qCWarning(lcDecoder).noquote() << text;
  peers_.form.svc.boxes.warning(text);
}

// ---- the hold and the indicator -----------------------------------------------------

bool DecoderHub::movesHeld() {
  const std::int64_t t = now();
  link.tick(t);
  const bool held = link.movesHeld(settings_.moves, settings_.endOfReceiveSeconds, t);
  if (held != held_) {
    held_ = held;
    qCInfo(lcDecoder) << (held ? "rotator moves held by the decoder's periods" : "rotator moves free");
    showState();
  }
  return held;
}

void DecoderHub::showState() {
  DisplayModel& d = peers_.form.display;
  const QString name = QString::fromLatin1(kIndicator);
  QStringList lines;
  switch (link.state()) {
    case DecoderLink::State::Off:
      d.setCaption(name, QStringLiteral("Decoder off"));
      d.setColor(name, colors::Blue);
      return;
    case DecoderLink::State::Waiting:
    case DecoderLink::State::Silent:
      d.setCaption(name, QStringLiteral("Decoder:\nno heartbeat"));
      d.setColor(name, colors::Red);
      return;
    case DecoderLink::State::Linked:
      break;
  }
  lines << QStringLiteral("Decoder linked");
  const DecoderStatus& s = link.status();
  if (link.hasStatus() && !s.dxCall.isEmpty()) lines << QStringLiteral("DX ") + s.dxCall.left(13);
  if (link.hasStatus() && s.transmitting) lines << QStringLiteral("Tx");
  if (held_) lines << QStringLiteral("moves held");
  d.setCaption(name, lines.join(QLatin1Char('\n')));
  d.setColor(name, colors::Green);
}

}  // namespace skyfollow
