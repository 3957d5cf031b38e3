#include "core/frequency_panel.h"

#include "core/cycle_logic.h"
#include "core/form_core.h"
#include "core/number_format.h"

namespace skyfollow {

FrequencyPanel::FrequencyPanel(FormCore& form, CycleLogic& cycle) : form_(form), cycle_(cycle) {
  DisplayModel& d = form_.display;
  d.setCaption(QStringLiteral("Label18"), QStringLiteral("Transmit Frequency"));
  d.setCaption(QStringLiteral("Label19"), QStringLiteral("Rx echo heard here"));
  d.setCaption(QStringLiteral("Label20"), QStringLiteral("Receiver Frequency"));
  d.setCaption(QStringLiteral("Label21"), QStringLiteral("Tx this Freq to nett"));
  // Transmit figures red, receive figures green.
  d.setFontColor(QStringLiteral("Panel45"), colors::Red);
  d.setFontColor(QStringLiteral("Panel46"), colors::Red);
  d.setFontColor(QStringLiteral("Panel48"), colors::Green);
  d.setFontColor(QStringLiteral("Panel50"), colors::Green);

  EventRouter& r = form_.router;
  r.on(QStringLiteral("BandUp"), UiEvent::Click, [this] { BandUpClick(); });
  r.on(QStringLiteral("BandDown"), UiEvent::Click, [this] { BandDownClick(); });

  struct Spin {
    const char* name;
    void (FrequencyPanel::*up)();
    void (FrequencyPanel::*down)();
  };
  static constexpr Spin spins[] = {
      {"RxFreq100", &FrequencyPanel::RxFreq100UpClick, &FrequencyPanel::RxFreq100DownClick},
      {"RxFreq10", &FrequencyPanel::RxFreq10UpClick, &FrequencyPanel::RxFreq10DownClick},
      {"RxFreq1", &FrequencyPanel::RxFreq1UpClick, &FrequencyPanel::RxFreq1DownClick},
      {"RxFreq01", &FrequencyPanel::RxFreq01UpClick, &FrequencyPanel::RxFreq01DownClick},
      {"TxFreq100", &FrequencyPanel::TxFreq100UpClick, &FrequencyPanel::TxFreq100DownClick},
      {"TxFreq10", &FrequencyPanel::TxFreq10UpClick, &FrequencyPanel::TxFreq10DownClick},
      {"TxFreq1", &FrequencyPanel::TxFreq1UpClick, &FrequencyPanel::TxFreq1DownClick},
      {"TxFreq01", &FrequencyPanel::TxFreq01UpClick, &FrequencyPanel::TxFreq01DownClick},
  };
  for (const Spin& s : spins) {
    const QString name = QLatin1StringView(s.name).toString();
    r.on(name, UiEvent::UpClick, [this, up = s.up] { (this->*up)(); });
    r.on(name, UiEvent::DownClick, [this, down = s.down] { (this->*down)(); });
  }
}

void FrequencyPanel::BandUpClick() {
  int& band = form_.state.BandIndex;
  ++band;
  if (band > 12) band = 1;
  applyBand();
}

void FrequencyPanel::BandDownClick() {
  int& band = form_.state.BandIndex;
  --band;
  if (band < 1) band = 12;
  applyBand();
}

void FrequencyPanel::applyBand() {
  TrackingState& st = form_.state;
  if (st.BandIndex >= 1 && st.BandIndex <= 12) st.FreqMHz = BandTable[st.BandIndex - 1];
  cycle_.TrackingCycle();
}

// The Doppler-corrected figures follow at the next cycle, within half a second.
void FrequencyPanel::stepRx(long double kHz) {
  form_.state.RxFreqKHz += kHz;
  form_.display.setCaption(QStringLiteral("Panel48"), formatFixed(form_.state.RxFreqKHz, 4, 1));
  form_.runTrackingDecision();
}

void FrequencyPanel::stepTx(long double kHz) {
  form_.state.TxFreqKHz += kHz;
  form_.display.setCaption(QStringLiteral("Panel45"), formatFixed(form_.state.TxFreqKHz, 4, 1));
  form_.runTrackingDecision();
}

}  // namespace skyfollow
