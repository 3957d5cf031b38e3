#pragma once
// Gaussian fits of power against pointing offset: where the beam really
// points and how wide it is.
//
// Model (linear power): P(x) = base + peak * exp(-4 ln2 (x - x0)^2 / w^2)
// for one leg of a cross-scan, and the elliptical 2-D form for a raster
// (independent widths in azimuth-on-the-sky and elevation, no rotation).
// Azimuth offsets are fitted on the sky (azSkyOffDeg); the azimuth pointing
// offset is also given in azimuth degrees (divided by cos of the mean
// elevation), which is what the rotator's "Az Off Set" counts.
//
// An extended source widens the measured profile: the fitted width is the
// beam convolved with the source. Sun and Moon are taken as Gaussians of
// kDiscGaussianFactor times their disc diameter (the Gaussian with the same
// second moment as a uniform disc), and the beamwidth reported is
// sqrt(fitted^2 - source^2).
//
// Sign: offsets are (indicator - source) at the peak. The correction to
// apply to the indicator (Az Off Set, El Off Set: antenna = indicator +
// offset) is minus the peak's position.

#include <QString>
#include <optional>

#include "noise/scan_sample.h"

namespace skyfollow::noise {

inline constexpr double kDiscGaussianFactor = 0.5887;  // FWHM of the equal-moment Gaussian / disc diameter

struct AxisFit {
  double peakOffDeg = 0;   // x0: where the power peaks (indicator - source); azimuth: on the sky
  double peakOffSigmaDeg = 0;
  double fittedWidthDeg = 0;  // -3 dB full width of the fitted profile
  double beamwidthDeg = 0;    // after removing the source's size
  double beamwidthSigmaDeg = 0;
};

struct BeamFit {
  bool converged = false;
  QString problem;  // why not, in words ("did not converge", "no peak inside the scan", ...)
  AxisFit az;       // on the sky
  AxisFit el;
  double azCorrectionDeg = 0;  // for "Az Off Set": -az.peakOffDeg / cos(mean elevation)
  double azCorrectionSigmaDeg = 0;
  double elCorrectionDeg = 0;  // for "El Off Set": -el.peakOffDeg
  double elCorrectionSigmaDeg = 0;
  double baseLinear = 0;       // cold-sky level of the fit (per axis the same base)
  double peakLinear = 0;       // height of the Gaussian above base
  double peakY = 0;            // (base + peak) / base, linear
  double peakYdB = 0;
  double peakYSigmaDb = 0;
  double meanElDeg = 0;
  int samples = 0;
  double rmsResidual = 0;      // of the fit, relative to base
};

// Cross-scan: the AzScan samples give the azimuth, the ElScan samples the
// elevation. sourceSizeDeg: the source's Gaussian-equivalent width (0 for a point).
// Both legs are fitted at once with the raster's 2-D model (one base, one
// peak), so a pointing error across a leg lowers that leg, not the source.
// Needs at least 5 samples a leg (a raster: 9).
BeamFit fitCrossScan(const ScanSamples& samples, double sourceSizeDeg);
// Raster: all Raster samples in one elliptical 2-D Gaussian.
BeamFit fitRaster(const ScanSamples& samples, double sourceSizeDeg);

// Fitted profile of one axis at an offset (for the scan plot), linear power:
// the cut through zero offset of the other axis, where a cross-scan's leg
// runs. 0 when the fit did not converge.
double fittedPower(const BeamFit& fit, bool azimuthAxis, double offsetDeg);

}  // namespace skyfollow::noise
