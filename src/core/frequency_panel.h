#pragma once
// FrequencyPanel: the band table and the transmit and receive frequencies.
//
// The calculation frequency FreqMHz is one of twelve bands, stepped round by
// BandUp/BandDown. Transmit and receive frequencies are kHz above the band's
// whole MHz, set with four spin buttons each (100, 10, 1 and 0.1 kHz). The
// Doppler-corrected figures beside them are written by the tracking cycle.

#include <array>
#include <cstdint>

namespace skyfollow {

class FormCore;
class CycleLogic;

// Calculation frequency in MHz of band 1..12.
inline constexpr std::array<std::uint16_t, 12> BandTable = {50,   70,   144,  220,   432,   1296,
                                                            2304, 3456, 5760, 10368, 24048, 47088};

class FrequencyPanel {
 public:
  FrequencyPanel(FormCore& form, CycleLogic& cycle);

  void BandUpClick();
  void BandDownClick();
  // FreqMHz from BandIndex (an index outside 1..12 leaves it unchanged),
  // then one tracking cycle.
  void applyBand();

  void RxFreq100UpClick() { stepRx(100); }
  void RxFreq100DownClick() { stepRx(-100); }
  void RxFreq10UpClick() { stepRx(10); }
  void RxFreq10DownClick() { stepRx(-10); }
  void RxFreq1UpClick() { stepRx(1); }
  void RxFreq1DownClick() { stepRx(-1); }
  void RxFreq01UpClick() { stepRx(0.1L); }
  void RxFreq01DownClick() { stepRx(-0.1L); }
  void TxFreq100UpClick() { stepTx(100); }
  void TxFreq100DownClick() { stepTx(-100); }
  void TxFreq10UpClick() { stepTx(10); }
  void TxFreq10DownClick() { stepTx(-10); }
  void TxFreq1UpClick() { stepTx(1); }
  void TxFreq1DownClick() { stepTx(-1); }
  void TxFreq01UpClick() { stepTx(0.1L); }
  void TxFreq01DownClick() { stepTx(-0.1L); }

 private:
  void stepRx(long double kHz);
  void stepTx(long double kHz);

  FormCore& form_;
  CycleLogic& cycle_;
};

}  // namespace skyfollow
