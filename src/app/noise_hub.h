#pragma once
// NoiseHub: the receiver-noise measurements wired to the rest of the program.
// It owns the noise input in use (sound input, PCM file or pipe, or the
// radio's S-meter) and the scan runner, and hands the Noise window's logic
// everything it asks for through NoiseForm::Hooks: starting the input and
// the runs, the fluxes of the source tracked now, the arithmetic, the log in
// the working folder and the offsets it may apply to "Az Off Set" / "El Off
// Set". Readings and run results go to the runner and to the attached form.
//
// The runner steps with the tracking cycle (tick() after every tracking
// decision); STOP ends a run at once with its own message.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "noise/noise_form.h"
#include "noise/noise_settings.h"
#include "noise/scan_runner.h"
#include "noise/source_flux.h"

namespace skyfollow {

class MainForm;
class PreciseEphemeris;

namespace noise {
class NoiseSource;
}

class NoiseHub {
 public:
  explicit NoiseHub(MainForm& form);
  ~NoiseHub();

  noise::ScanRunner scans;

  // "Noise.ini" of the working folder (defaults for the program's band when missing).
  noise::NoiseSettings loadSettings();
  // The hooks of the Noise window's logic; showMessage goes to the program's boxes.
  noise::NoiseForm::Hooks hooks();
  // Where readings, failures and run results go besides the runner (none: nowhere).
  void attach(noise::NoiseForm* form);

  // After every tracking decision.
  void tick() { scans.tick(); }
  // STOP (the button, F-key or a remote client): a run ends at once.
  void stopPressed();

  // The calibration source the program tracks now: the Sun, the Moon, or an
  // object of the tracking-objects window that is one of the catalogue's
  // calibrators; otherwise the settings' choice.
  noise::CalSource trackedSource(noise::CalSource fallback) const;
  // Its flux at the settings' frequency now (nullopt with a bad solar flux).
  std::optional<noise::SourceFlux> fluxNow(const noise::NoiseSettings& s);

  const noise::NoiseSource* source() const { return source_.get(); }
  // Replaces how the present UTC is read (milliseconds since 1970); tests.
  void setClock(std::function<std::int64_t()> nowUtcMs);

 private:
  QString startInput(const noise::NoiseSettings& s);
  void stopInput();
  void applyOffsets(double azDeg, double elDeg);
  double diameterDeg(int body);

  MainForm& form_;
  std::function<std::int64_t()> nowUtcMs_;
  std::unique_ptr<noise::NoiseSource> source_;
  std::unique_ptr<PreciseEphemeris> sky_;  // Sun and Moon diameters; not the cycle's ephemeris
  noise::NoiseForm* attached_ = nullptr;
};

}  // namespace skyfollow
