#include "radio/radio_panel.h"

#include <QStringList>
#include <cmath>

#include "core/form_core.h"
#include "core/number_format.h"
#include "core/user_error.h"
#include "core/work_files.h"
#include "radio/radio_log.h"
#include "radio/radio_settings_file.h"

namespace skyfollow {

namespace {

const QString kModeGroup = QStringLiteral("DopplerMode");
const QString kIndicator = QStringLiteral("RadioState");

QString megahertz(long double hz) { return QString::number(static_cast<double>(hz / 1e6L), 'f', 6); }

QString settingsPath() {
  return workFilePath(currentWorkDir(), QStringLiteral("SerialPort.ini"));
}

}  // namespace

RadioPanel::RadioPanel(FormCore& form) : form_(form) {
  form_.display.setItemIndex(kModeGroup, 0);
  apply(RadioReport{});
  form_.router.on(kModeGroup, UiEvent::Click, [this] { DopplerModeClick(); });
  form_.router.on(kIndicator, UiEvent::Click, [this] { RadioStateClick(); });
  connect(&control_, &RadioControl::reported, this, [this](const RadioReport& r) {
    form_.run([this, r] { apply(r); });
  });
}

void RadioPanel::LoadRadioSettings() {
  try {
    settings_ = loadRadioSettings(settingsPath());
  } catch (const UserError& e) {
    // The rotator's settings come from the same file and have reported it
    // already: one unreadable file, one error box. No radio then.
    qCWarning(lcRadio) << e.text();
    settings_ = RadioSettings{};
  }
  form_.display.setItemIndex(kModeGroup, static_cast<int>(settings_.mode));
  control_.configure(settings_);
  apply(RadioReport{});
}

void RadioPanel::cycleDone(long double echoDopplerHz, long double homeDxDopplerHz, bool dxShown) {
  const TrackingState& s = form_.state;
  TuneRequest r;
  r.mode = settings_.mode;
  r.in = DopplerInput{static_cast<long double>(s.FreqMHz), s.TxFreqKHz, s.RxFreqKHz, echoDopplerHz,
                      homeDxDopplerHz};
  r.dxValid = dxShown;
  control_.update(r);
}

void RadioPanel::DopplerModeClick() {
  const int index = form_.display.itemIndex(kModeGroup);
  if (index < 0 || index >= static_cast<int>(std::size(kDopplerModes))) return;
  settings_.mode = kDopplerModes[index];
  // The indicator shows the new mode at once; the radio follows at the next cycle.
  RadioReport now = control_.lastReport();
  now.error.clear();
  now.operatorRxKHz.reset();
  apply(now);
  store();
}

void RadioPanel::RadioStateClick() {
  if (!setup_) return;
  RadioSettings chosen = settings_;
  if (!setup_->exec(chosen)) return;
  chosen.mode = settings_.mode;
  settings_ = chosen;
  control_.configure(settings_);
  apply(RadioReport{});  // until the radio thread reports on the new radio
  store();
}

void RadioPanel::store() { storeRadioSettings(settingsPath(), settings_); }

QString RadioPanel::stateCaption(const RadioReport& r) {
  // The mode is on "DopplerMode" beside it; the indicator says what the radio does.
  switch (r.link) {
    case RadioLink::Off:
      return r.mode == DopplerMode::Off ? QStringLiteral("Radio Off") : QStringLiteral("Radio\nconnecting");
    case RadioLink::Lost:
      return QStringLiteral("Radio not\nanswering");
    case RadioLink::Connected:
      break;
  }
  QStringList parts;
  if (r.rxHz) parts << QStringLiteral("Rx ") + megahertz(*r.rxHz);
  if (r.txHz) parts << QStringLiteral("Tx ") + megahertz(*r.txHz);
  if (parts.isEmpty()) parts << QStringLiteral("Radio connected");
  if (!r.split) parts << QStringLiteral("no split");
  if (r.transmitting) parts << QStringLiteral("TX hold");
  return parts.join(QLatin1Char('\n'));  // one line each: the indicator is narrow
}

void RadioPanel::apply(const RadioReport& report) {
  DisplayModel& d = form_.display;
  RadioReport shown = report;
  shown.mode = settings_.mode;
  if (settings_.model == kRigModelNone) {
    d.setCaption(kIndicator, QStringLiteral("Radio not set up"));
    d.setColor(kIndicator, colors::Blue);
  } else {
    d.setCaption(kIndicator, stateCaption(shown));
    d.setColor(kIndicator, shown.link == RadioLink::Connected ? colors::Green
                           : shown.link == RadioLink::Lost    ? colors::Red
                                                              : colors::Blue);
  }
  if (report.operatorRxKHz) {
    form_.state.RxFreqKHz = *report.operatorRxKHz;
    d.setCaption(QStringLiteral("Panel48"), formatFixed(form_.state.RxFreqKHz, 4, 1));
  }
  if (!report.error.isEmpty()) form_.svc.boxes.error(report.error);
}

}  // namespace skyfollow
