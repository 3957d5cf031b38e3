#pragma once
// Flux densities of the calibration sources at the station's frequency.
//
// The Sun: the day's solar flux typed by the operator, either measured at the
// band's frequency, or the 10.7 cm (2800 MHz) figure scaled to the band with
// a quiet-Sun spectrum (documented table, log-log interpolation).
// The Moon: a disc of the day's apparent diameter at a brightness temperature
// (default 225 K, Rayleigh-Jeans).
// Cassiopeia A, Cygnus A, Taurus A: published spectra with Cas A's secular
// decrease to the date of the measurement.
// All in solar flux units (1 sfu = 1e-22 W m^-2 Hz^-1 = 10 000 Jy).

#include <QString>
#include <cstdint>
#include <optional>

namespace skyfollow::noise {

enum class CalSource : std::uint8_t { Sun, Moon, CasA, CygA, TauA };
QString calSourceName(CalSource s);  // "Sun", "Moon", "Cassiopeia A", "Cygnus A", "Taurus A"

struct SourceFlux {
  CalSource source = CalSource::Sun;
  double sfu = 0;            // at the station's frequency, both polarisations
  double sizeDeg = 0;        // Gaussian-equivalent FWHM (0 for a point source)
  QString basis;             // how it was obtained, for the log ("typed at 1296 MHz", "10.7 cm 120 sfu scaled", ...)
};

// sfu typed at the band (atBand true) or at 10.7 cm; sunDiameterDeg the day's apparent diameter.
std::optional<SourceFlux> sunFlux(double typedSfu, bool atBand, double frequencyMHz, double sunDiameterDeg);
SourceFlux moonFlux(double frequencyMHz, double moonDiameterDeg, double brightnessK = 225);
// yearFraction: the date as a decimal year (Cas A fades with time).
SourceFlux catalogueFlux(CalSource s, double frequencyMHz, double yearFraction);

}  // namespace skyfollow::noise
