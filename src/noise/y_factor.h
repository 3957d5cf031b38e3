#pragma once
// The Y-factor run (source, cold sky, source) and what follows from it: Y
// with its scatter, the station's G/T from the source's flux, and the Y a
// dish of given size and efficiency should see.
//
// Y = P(on source) / P(cold sky), from the OnSource and ColdSky samples of
// one run; the two source legs bracket the cold-sky leg so that a drift of
// the receiver's gain shows as scatter rather than as a wrong Y.
//
// G/T (linear) = 8 pi k (Y - 1) C / (lambda^2 S): S the source's flux density
// (both polarisations; W m^-2 Hz^-1), C the correction for a source not small
// against the beam (1 for a point source; Sun and Moon: 1 + (source/beam)^2
// with Gaussian-equivalent widths): the beam sees only 1/C of an extended
// source's flux at once, so C raises the G/T a given Y stands for.

#include <QString>
#include <optional>

#include "noise/scan_sample.h"
#include "noise/source_flux.h"

namespace skyfollow::noise {

struct YFactor {
  bool valid = false;
  QString problem;        // why not ("no cold-sky reading", "source below cold sky", ...)
  double y = 0;           // linear
  double yDb = 0;
  double scatterDb = 0;   // standard deviation of Y over the pairs of the run
  int onReadings = 0, coldReadings = 0;
};
YFactor yFactorOf(const ScanSamples& run);

struct Station {
  double frequencyMHz = 1296;
  double dishDiameterM = 0;      // 0: unknown, no expected Y
  double efficiency = 0.55;      // aperture efficiency 0..1
  double systemNoiseK = 0;       // cold-sky system noise temperature; 0: unknown, no expected Y
  double beamwidthDeg = 0;       // 0: from diameter and frequency (70 lambda / D)
};

// G/T in dB/K from a measured Y, or nullopt when Y or the flux is unusable
// (or the source is extended and the station gives no beamwidth or diameter).
std::optional<double> gOverTdB(const YFactor& y, const SourceFlux& flux, const Station& station);
// Y in dB the station should measure on the source; nullopt without diameter or system noise.
std::optional<double> expectedYdB(const SourceFlux& flux, const Station& station);

}  // namespace skyfollow::noise
