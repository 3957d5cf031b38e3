#pragma once
// SkyModel: the noise a receiver behind an az/el dish sees, for the
// hardware-free simulator (skyfollow-interface-sim --sky) and for tests of
// the noise meter, Y-factor runs and pointing scans.
//
// System noise (kelvin) = receiver + cold sky + sum over the sources of
//   Ta_peak * b^2 / (b^2 + s^2) * exp(-4 ln2 r^2 / (b^2 + s^2))
// b: the dish's -3 dB beamwidth (Gaussian beam), s: the source's
// Gaussian-equivalent width (kDiscGaussianFactor times the disc diameter for
// Sun and Moon, 0 for Cassiopeia A), r: the great-circle angle between where
// the dish really points and the source (for small offsets the azimuth
// difference times cos(el) and the elevation difference, as beam_fit.h counts
// them). Ta_peak = S Ae / (2 k): S the flux density (both polarisations,
// W m^-2 Hz^-1), Ae = efficiency * pi D^2 / 4 the effective area, D the dish
// diameter, or 70 lambda / beamwidth when no diameter is given. Ta_peak *
// b^2 / (b^2 + s^2) is the antenna temperature with the beam centred on the
// source: a point source gives Ta_peak, a wide source less.
//
// Where the dish really points: indicator + pointing error (the azimuth
// error in azimuth degrees), the error being unknown to the program; a scan
// therefore peaks at indicator = source - error, and the correction the
// program should find is -error.
//
// Sources:
//   Sun   the typed solar flux at the band (sfu), disc from the ephemeris
//         (optical diameter).
//   Moon  a disc of brightness temperature moonBrightnessK (Rayleigh-Jeans:
//         S = 2 k T Omega / lambda^2, Omega the disc's solid angle).
//   Cas A a point source; Baars et al. (1977) spectrum for 1965.0,
//         log10 S[Jy] = 5.745 - 0.770 log10 f[MHz], faded by 0.67 % a year.
// A source at or below the horizon (geometric elevation <= 0) adds nothing.
//
// Cold sky (sky + ground spill-over): coldSkyK, plus horizonRiseK *
// exp(-el / 10 deg) near the horizon when horizonRiseK > 0 (default 0: the
// same everywhere, so a scan's baseline is flat).
//
// Positions: topocentric apparent az/el at the instant, no refraction (radio
// refraction is below 0.1 degree above 10 degrees elevation). Sun and Moon
// from PreciseEphemeris, Cas A from its J2000 place carried to the place of
// date with ERFA (eraAtco13, UT1 = UTC, no polar motion).
//
// No clock is read: every figure is for the UTC instant passed in. Not to be
// shared between threads (the ephemeris keeps per-thread state).

#include <QDateTime>
#include <array>
#include <memory>

#include "noise/source_flux.h"

namespace skyfollow {
class PreciseEphemeris;
}

namespace skyfollow::noise {

struct SkyModelOptions {
  double latDeg = 0;        // station, north
  double lonDeg = 0;        // station, east
  double heightM = 0;
  double frequencyMHz = 1296;
  double beamwidthDeg = 1.5;  // -3 dB full width
  double dishDiameterM = 0;   // 0: 70 lambda / beamwidth
  double efficiency = 0.55;   // aperture efficiency
  double pointingErrorAzDeg = 0;  // dish = indicator + error; azimuth degrees
  double pointingErrorElDeg = 0;
  double receiverK = 40;
  double coldSkyK = 15;           // sky + ground seen by the dish away from sources
  double horizonRiseK = 0;        // extra cold-sky noise at the horizon, falling off over ~10 degrees
  double solarFluxSfu = 80;       // at the band's frequency
  double moonBrightnessK = 225;
};

// One source as it stands at an instant.
struct SkySource {
  CalSource source = CalSource::Sun;
  bool aboveHorizon = false;
  double azDeg = 0;     // topocentric, 0..360
  double elDeg = 0;     // topocentric, geometric
  double sizeDeg = 0;   // Gaussian-equivalent width (0: point)
  double sfu = 0;       // flux density at the frequency
  double onSourceK = 0; // antenna temperature with the beam centred on it
};

// The sky at one instant: Sun, Moon and Cassiopeia A in that order.
struct SkyView {
  QDateTime utc;
  std::array<SkySource, 3> sources{};
  const SkySource& of(CalSource s) const;
};

class SkyModel {
 public:
  explicit SkyModel(SkyModelOptions options);
  ~SkyModel();
  SkyModel(const SkyModel&) = delete;
  SkyModel& operator=(const SkyModel&) = delete;

  const SkyModelOptions& options() const { return opt_; }
  double wavelengthM() const;
  double dishDiameterM() const;    // given, or derived from the beamwidth
  double effectiveAreaM2() const;
  // S Ae / (2 k) for a flux density in sfu.
  double peakAntennaK(double sfu) const;

  // Where the sources stand at `utc` and what they give.
  SkyView view(const QDateTime& utc);
  // Cold sky seen at a true elevation, kelvin.
  double coldSkyK(double elDeg) const;
  // Receiver + cold sky with no source in the beam, at a true elevation.
  double coldSystemK(double elDeg) const { return opt_.receiverK + coldSkyK(elDeg); }

  // Total system noise with the rotator's indicator at (az, el), kelvin.
  double systemK(const SkyView& sky, double indicatorAzDeg, double indicatorElDeg) const;
  double systemK(double indicatorAzDeg, double indicatorElDeg, const QDateTime& utc);
  // Y in dB with the dish exactly on the source (its noise over the cold
  // system noise at the source's elevation); 0 dB below the horizon.
  double sourceYdB(CalSource s, const QDateTime& utc);
  // The largest Y any source can give with these options (the Sun's, or the
  // Moon's when the Sun is weaker), whatever the time: for setting levels.
  double largestYdB() const;

 private:
  SkySource sourceAt(CalSource s, const QDateTime& utc);

  SkyModelOptions opt_;
  std::unique_ptr<PreciseEphemeris> ephemeris_;
};

// Cassiopeia A's flux density in sfu at a frequency and decimal year.
double casAFluxSfu(double frequencyMHz, double year);

}  // namespace skyfollow::noise
