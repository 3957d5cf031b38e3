#pragma once
// Doppler modes: where the radio transmits and receives for a given echo
// Doppler shift. Pure arithmetic, no radio and no clock.
//
// Sign convention, used everywhere in this folder: a Doppler shift is what
// the Moon adds to a signal on its way. A station transmitting on f hears its
// own echo on f + D (D = the cycle's home echo Doppler, "Rx echo heard here"
// = TxFreqKHz + D/1000). A signal on f from the DX station arrives here on
// f + Dhd, and ours arrives there on f + Dhd (Dhd = the home-to-DX Doppler,
// the mean of the two echo shifts). Halfway, at the Moon, our signal has
// gained D/2.
//
// With the nominal frequencies Ftx = band + TxFreqKHz and Frx = band + RxFreqKHz:
//
//   Off                  the radio is left alone
//   Own echo             transmit Ftx,          receive Ftx + D
//   Echo on receive      transmit Frx - D,      receive Frx
//                        (the main window's "Tx this Freq to nett")
//   DX                   transmit Ftx - Dhd,    receive Frx + Dhd
//                        (the DX station hears us on Ftx and is heard
//                        as sent on Frx)
//   Constant on the Moon transmit Ftx - D/2,    receive Frx + D/2
//                        (every station doing the same meets on the
//                        nominal frequency at the Moon)

#include <QString>
#include <optional>

namespace skyfollow {

enum class DopplerMode { Off, OwnEcho, EchoOnReceive, Dx, ConstantOnMoon };

inline constexpr DopplerMode kDopplerModes[] = {DopplerMode::Off, DopplerMode::OwnEcho,
                                                DopplerMode::EchoOnReceive, DopplerMode::Dx,
                                                DopplerMode::ConstantOnMoon};

// What the operator calls the mode ("Off", "Own echo", "Echo on Rx", "DX",
// "Constant on Moon"), and the key written to the settings file.
QString dopplerModeName(DopplerMode mode);
QString dopplerModeKey(DopplerMode mode);
// The mode of a settings key, matched without regard to case; Off when unknown.
DopplerMode dopplerModeFromKey(const QString& key);

struct DopplerInput {
  long double bandMHz = 0;          // the band's whole MHz (FreqMHz)
  long double txKHz = 0;            // TxFreqKHz
  long double rxKHz = 0;            // RxFreqKHz
  long double echoDopplerHz = 0;    // D, the home echo Doppler of the cycle
  long double homeDxDopplerHz = 0;  // Dhd, the home-to-DX Doppler of the cycle
};

// Frequencies on the air (not the radio's dial: see RadioSettings for a
// transverter), in Hz.
struct AirFrequencies {
  long double txHz = 0;
  long double rxHz = 0;
};

// The mode's transmit and receive frequencies; none for Off.
std::optional<AirFrequencies> dopplerFrequencies(DopplerMode mode, const DopplerInput& in);

// The receive correction of the mode: receive = Frx + this, so a receive
// frequency the operator chose on the dial gives back Frx. None for the modes
// whose receive frequency does not follow Frx (Off, Own echo).
std::optional<long double> receiveCorrectionHz(DopplerMode mode, const DopplerInput& in);

}  // namespace skyfollow
