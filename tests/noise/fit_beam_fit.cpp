// Gaussian beam fits of cross-scans and rasters against synthetic power maps
// with a known pointing offset, beam and source.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "noise/beam_fit.h"

namespace skyfollow::noise {
namespace {

constexpr double kFourLn2 = 4 * std::numbers::ln2;
constexpr double kDegToRad = std::numbers::pi / 180;
constexpr double kSunSizeDeg = kDiscGaussianFactor * 0.53;

// The sky as the receiver sees it: cold-sky base 1, a source `peak` above it
// when the antenna points at it, smeared by the beam and the source's size.
struct Sky {
  double peakAzSkyDeg = 0;  // where the power peaks (indicator - source), on the sky
  double peakElDeg = 0;
  double beamDeg = 1.5;
  double sourceDeg = 0;
  double peak = 4;
  double elevationDeg = 30;
  double noise = 0;  // relative gaussian noise on linear power
  unsigned seed = 1;

  double widthDeg() const { return std::sqrt(beamDeg * beamDeg + sourceDeg * sourceDeg); }
  double truePower(double azSky, double el) const {
    const double dx = azSky - peakAzSkyDeg, dy = el - peakElDeg;
    const double w = widthDeg();
    return 1 + peak * std::exp(-kFourLn2 * (dx * dx + dy * dy) / (w * w));
  }
};

class Receiver {
 public:
  explicit Receiver(const Sky& sky) : sky_(sky), rng_(sky.seed) {}
  // One sample at azimuth offset `azDeg` in azimuth degrees (what the rotator counts).
  ScanSample sample(SampleRole role, double azDeg, double elDeg) {
    ScanSample s;
    s.role = role;
    s.azOffDeg = azDeg;
    s.azSkyOffDeg = azDeg * std::cos(sky_.elevationDeg * kDegToRad);
    s.elOffDeg = elDeg;
    s.sourceElDeg = sky_.elevationDeg;
    s.linear = sky_.truePower(s.azSkyOffDeg, elDeg) * (1 + sky_.noise * gauss_(rng_));
    s.dB = 10 * std::log10(s.linear);
    s.readings = 10;
    return s;
  }

 private:
  Sky sky_;
  std::mt19937 rng_;
  std::normal_distribution<double> gauss_;
};

// Both legs over +-halfSpanDeg on the sky with `points` samples each; the
// azimuth leg laid out in azimuth degrees.
ScanSamples crossScan(const Sky& sky, double halfSpanDeg, int points) {
  Receiver rx(sky);
  ScanSamples out;
  const double cosEl = std::cos(sky.elevationDeg * kDegToRad);
  for (int i = 0; i < points; ++i) {
    const double sky = -halfSpanDeg + 2 * halfSpanDeg * i / (points - 1);
    out.push_back(rx.sample(SampleRole::AzScan, sky / cosEl, 0));
  }
  for (int i = 0; i < points; ++i) {
    const double off = -halfSpanDeg + 2 * halfSpanDeg * i / (points - 1);
    out.push_back(rx.sample(SampleRole::ElScan, 0, off));
  }
  return out;
}

ScanSamples raster(const Sky& sky, double halfSpanDeg, int perSide) {
  Receiver rx(sky);
  ScanSamples out;
  const double cosEl = std::cos(sky.elevationDeg * kDegToRad);
  for (int j = 0; j < perSide; ++j)
    for (int i = 0; i < perSide; ++i) {
      const double x = -halfSpanDeg + 2 * halfSpanDeg * i / (perSide - 1);
      const double y = -halfSpanDeg + 2 * halfSpanDeg * j / (perSide - 1);
      out.push_back(rx.sample(SampleRole::Raster, x / cosEl, y));
    }
  return out;
}

struct MapCase {
  const char* name;
  Sky sky;
  bool isRaster;
};

std::string describe(const MapCase& c, const BeamFit& f) {
  return std::string(c.name) + ": fitted az " + std::to_string(f.az.peakOffDeg) + " el " +
         std::to_string(f.el.peakOffDeg) + " beam " + std::to_string(f.az.beamwidthDeg) + " x " +
         std::to_string(f.el.beamwidthDeg) + " problem '" + f.problem.toStdString() + "'";
}

TEST(BeamFit, RecoversOffsetsAndBeamFromSyntheticMaps) {
  // name, {peak az (sky), peak el, beam, source, peak, elevation, noise, seed}, raster
  const MapCase cases[] = {
      {"point, 1.5 deg, noise-free", {0.30, -0.20, 1.5, 0, 4, 30, 0, 1}, false},
      {"point, 0.5 deg, noise-free", {-0.08, 0.05, 0.5, 0, 4, 45, 0, 1}, false},
      {"point, 3 deg, noise-free", {0.60, 0.45, 3.0, 0, 4, 20, 0, 1}, false},
      {"Sun, 1.5 deg, noise-free", {0.30, -0.20, 1.5, kSunSizeDeg, 4, 30, 0, 1}, false},
      {"point, 1.5 deg, 0.5 %", {0.30, -0.20, 1.5, 0, 4, 30, 0.005, 7}, false},
      {"point, 0.5 deg, 3 %", {0.12, -0.07, 0.5, 0, 4, 50, 0.03, 11}, false},
      {"point, 3 deg, 0.5 %", {-0.40, 0.25, 3.0, 0, 4, 25, 0.005, 13}, false},
      {"Sun, 0.5 deg, 0.5 %", {0.10, 0.06, 0.5, kSunSizeDeg, 4, 40, 0.005, 17}, false},
      {"Sun, 1.5 deg, 3 %", {0.30, -0.20, 1.5, kSunSizeDeg, 10, 35, 0.03, 19}, false},
      {"Sun, 3 deg, 1 %", {0.30, -0.20, 3.0, kSunSizeDeg, 10, 35, 0.01, 21}, false},
      {"low elevation 10 deg, noise-free", {0.30 * std::cos(10 * kDegToRad), -0.20, 1.5, 0, 4, 10, 0, 1}, false},
      {"low elevation 10 deg, 0.5 %", {0.30 * std::cos(10 * kDegToRad), -0.20, 1.5, 0, 4, 10, 0.005, 23}, false},
      {"raster, noise-free", {0.30, -0.20, 1.5, 0, 4, 30, 0, 1}, true},
      {"raster Sun, 3 %", {0.30, -0.20, 1.5, kSunSizeDeg, 4, 60, 0.03, 29}, true},
  };
  for (const MapCase& c : cases) {
    const double halfSpan = 2.5 * c.sky.widthDeg();
    const BeamFit f = c.isRaster ? fitRaster(raster(c.sky, halfSpan, 13), c.sky.sourceDeg)
                                 : fitCrossScan(crossScan(c.sky, halfSpan, 41), c.sky.sourceDeg);
    const bool noiseFree = c.sky.noise == 0;
    const double offTol = noiseFree ? 0.001 : 0.02;
    const double beamTol = (noiseFree ? 0.001 : 0.02) * c.sky.beamDeg;
    const double cosEl = std::cos(c.sky.elevationDeg * kDegToRad);
    ASSERT_TRUE(f.converged) << describe(c, f);
    EXPECT_NEAR(f.az.peakOffDeg, c.sky.peakAzSkyDeg, offTol) << describe(c, f);
    EXPECT_NEAR(f.el.peakOffDeg, c.sky.peakElDeg, offTol) << describe(c, f);
    // The corrections undo the offsets, azimuth counted in azimuth degrees.
    EXPECT_NEAR(f.azCorrectionDeg, -c.sky.peakAzSkyDeg / cosEl, offTol / cosEl) << describe(c, f);
    EXPECT_NEAR(f.elCorrectionDeg, -c.sky.peakElDeg, offTol) << describe(c, f);
    EXPECT_NEAR(f.az.beamwidthDeg, c.sky.beamDeg, beamTol) << describe(c, f);
    EXPECT_NEAR(f.el.beamwidthDeg, c.sky.beamDeg, beamTol) << describe(c, f);
    EXPECT_NEAR(f.az.fittedWidthDeg, c.sky.widthDeg(), noiseFree ? 0.001 : 0.02 * c.sky.widthDeg()) << describe(c, f);
    EXPECT_NEAR(f.meanElDeg, c.sky.elevationDeg, 1e-9);
    // The quoted uncertainties are of the size of the errors the noise makes.
    if (!noiseFree) {
      EXPECT_GT(f.az.peakOffSigmaDeg, 0) << describe(c, f);
      EXPECT_LT(std::abs(f.az.peakOffDeg - c.sky.peakAzSkyDeg), 5 * f.az.peakOffSigmaDeg) << describe(c, f);
      EXPECT_LT(std::abs(f.el.beamwidthDeg - c.sky.beamDeg), 5 * f.el.beamwidthSigmaDeg) << describe(c, f);
    }
    const double trueY = 1 + c.sky.peak;
    EXPECT_NEAR(f.peakY, trueY, (noiseFree ? 1e-4 : 0.05) * trueY) << describe(c, f);
    if (!noiseFree) {
      EXPECT_LT(std::abs(f.peakYdB - 10 * std::log10(trueY)), 5 * f.peakYSigmaDb) << describe(c, f);
    }
    EXPECT_NEAR(f.peakYdB, 10 * std::log10(f.peakY), 1e-9);
  }
}

// The plotted curve is the fit along each leg as the leg ran: through zero
// offset of the other axis, lowered by that axis's pointing error.
TEST(BeamFit, FittedPowerFollowsEachLeg) {
  const Sky sky{0.30, -0.20, 0.5, 0, 4, 30, 0, 1};
  const ScanSamples scan = crossScan(sky, 2.5 * sky.widthDeg(), 41);
  const BeamFit f = fitCrossScan(scan, 0);
  ASSERT_TRUE(f.converged) << f.problem.toStdString();
  for (const ScanSample& s : scan) {
    const bool az = s.role == SampleRole::AzScan;
    EXPECT_NEAR(fittedPower(f, az, az ? s.azSkyOffDeg : s.elOffDeg), s.linear, 1e-4 * s.linear)
        << (az ? "az " : "el ") << s.azSkyOffDeg << " " << s.elOffDeg;
  }
  EXPECT_NEAR(f.baseLinear, 1, 1e-5);
  EXPECT_NEAR(f.peakLinear, 4, 1e-4);
  EXPECT_LT(f.rmsResidual, 1e-6);
  EXPECT_EQ(fittedPower(BeamFit{}, true, 0), 0);
}

// A weak source (Cas A on a small dish: Y 1.1 dB) in 1 % noise is still found.
TEST(BeamFit, WeakSourceIsStillFound) {
  for (unsigned seed : {31u, 37u, 41u}) {
    const Sky sky{0.30, -0.20, 1.5, 0, 0.3, 30, 0.01, seed};
    const BeamFit f = fitCrossScan(crossScan(sky, 3.75, 41), 0);
    ASSERT_TRUE(f.converged) << seed << ": " << f.problem.toStdString();
    EXPECT_LT(std::abs(f.az.peakOffDeg - 0.30), 4 * f.az.peakOffSigmaDeg) << seed;
    EXPECT_LT(std::abs(f.el.peakOffDeg + 0.20), 4 * f.el.peakOffSigmaDeg) << seed;
    EXPECT_LT(f.az.peakOffSigmaDeg, 0.1) << seed;
  }
}

struct Failure {
  const char* name;
  ScanSamples samples;
  bool isRaster;
  QString problem;  // empty: any reason will do
  double sourceDeg = 0;
};

std::vector<Failure> failures() {
  const QString noise = QStringLiteral("No clear peak: the source is lost in the noise.");
  const QString outside = QStringLiteral("No peak inside the scan: the source lies outside it.");
  std::vector<Failure> out;
  const Sky flat{0, 0, 1.5, 0, 0, 30, 0.005, 3};
  out.push_back({"flat", crossScan(flat, 3, 31), false, noise});
  const Sky noisy{0, 0, 1.5, 0, 0, 30, 0.03, 5};
  out.push_back({"all noise", crossScan(noisy, 3, 31), false, noise});
  out.push_back({"all noise, raster", raster(noisy, 3, 9), true, noise});
  // The source beyond the end of a +-1.5 beamwidth scan: the power rises
  // to the scan's edge and no further.
  const Sky aside{3.2, 0, 1.5, 0, 4, 30, 0.005, 9};
  out.push_back({"peak outside in azimuth", crossScan(aside, 2.25, 31), false, outside});
  const Sky above{0, 4.0, 1.5, 0, 4, 30, 0, 1};
  out.push_back({"peak outside in elevation, noise-free", crossScan(above, 2.25, 31), false, outside});
  const Sky corner{2.6, -2.6, 1.5, 0, 4, 30, 0.005, 4};
  out.push_back({"peak outside a raster", raster(corner, 2.25, 9), true, outside});
  // A beam seven times the scan (noise-free, so the fit finds it): more than
  // the scan can vouch for.
  const Sky wide{0.1, 0.1, 10, 0, 4, 30, 0, 1};
  out.push_back({"beam far wider than the scan", crossScan(wide, 0.75, 31), false,
                 QStringLiteral("The fitted width does not fit the scan: no clear beam.")});
  // So far off that the scan sees nothing of it.
  const Sky far{6.0, 0, 1.5, 0, 4, 30, 0.005, 9};
  out.push_back({"source far outside", crossScan(far, 2.25, 31), false, noise});
  const Sky good{0.3, -0.2, 1.5, 0, 4, 30, 0, 1};
  out.push_back({"too few", crossScan(good, 3, 4), false, QStringLiteral("Too few points.")});
  out.push_back({"raster too few", raster(good, 3, 2), true, QStringLiteral("Too few points.")});
  ScanSamples azOnly = crossScan(good, 3, 31);
  azOnly.resize(31);
  out.push_back({"no elevation leg", azOnly, false, QStringLiteral("Too few points.")});
  // A source wider than the measured profile (a wrong source size) leaves no beam.
  out.push_back({"source wider than the profile", crossScan(good, 3, 31), false,
                 QStringLiteral("The fitted width is no wider than the source: the beam cannot be found."), 2.0});
  return out;
}

TEST(BeamFit, UnusableScansOfferNoOffsets) {
  for (const Failure& c : failures()) {
    const BeamFit f = c.isRaster ? fitRaster(c.samples, c.sourceDeg) : fitCrossScan(c.samples, c.sourceDeg);
    EXPECT_FALSE(f.converged) << c.name << ": az " << f.az.peakOffDeg;
    EXPECT_FALSE(f.problem.isEmpty()) << c.name;
    if (!c.problem.isEmpty()) {
      EXPECT_EQ(f.problem.toStdString(), c.problem.toStdString()) << c.name;
    }
    EXPECT_EQ(f.azCorrectionDeg, 0) << c.name;
    EXPECT_EQ(f.elCorrectionDeg, 0) << c.name;
    EXPECT_EQ(f.az.beamwidthDeg, 0) << c.name;
    EXPECT_EQ(f.peakY, 0) << c.name;
  }
}

}  // namespace
}  // namespace skyfollow::noise
