// Flux densities of the calibration sources at the station's frequency.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "noise/beam_fit.h"
#include "noise/source_flux.h"

namespace skyfollow::noise {
namespace {

TEST(SourceFlux, SunTypedAtTheBandIsTakenAsIs) {
  const std::optional<SourceFlux> f = sunFlux(95, true, 1296, 0.53);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->source, CalSource::Sun);
  EXPECT_DOUBLE_EQ(f->sfu, 95);
  EXPECT_NEAR(f->sizeDeg, kDiscGaussianFactor * 0.53, 1e-12);
  EXPECT_EQ(f->basis, QStringLiteral("typed at 1296 MHz"));
}

// The 10.7 cm figure scaled by the quiet-Sun spectrum, interpolated in log-log.
TEST(SourceFlux, SunScaledFromTenCentimetres) {
  struct Row {
    double mhz, f107, sfu;
  };
  const Row rows[] = {
      {2800, 120, 120},                // the reference itself
      {1415, 67, 47},                  // a table point: the minimum Sun there
      {100, 134, 7},                   // the table's ends
      {24000, 67, 1100},
      // between 610 (25) and 1415 (47): t = ln(1296/610)/ln(1415/610) = 0.895598,
      // S = 25 * (47/25)^t = 44.0023 at minimum, ratio 0.656750
      {1296, 150, 150 * 0.656750},
      // between 8800 (240) and 15400 (520): t = ln(10368/8800)/ln(15400/8800) = 0.29297,
      // ratio 240 * (520/240)^t / 67 = 4.492898
      {10368, 100, 449.2898},
  };
  for (const Row& r : rows) {
    const std::optional<SourceFlux> f = sunFlux(r.f107, false, r.mhz, 0.53);
    ASSERT_TRUE(f) << r.mhz;
    EXPECT_NEAR(f->sfu, r.sfu, 1e-5 * r.sfu) << r.mhz << " MHz from " << r.f107;
    EXPECT_TRUE(f->basis.contains(QStringLiteral("scaled"))) << f->basis.toStdString();
  }
}

TEST(SourceFlux, SunRefusesImpossibleFigures) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double sfu;
    bool atBand;
    double mhz, diameter;
    const char* why;
  };
  const Row rows[] = {
      {0, true, 1296, 0.53, "no flux"},
      {-50, false, 1296, 0.53, "negative"},
      {nan, true, 1296, 0.53, "not a number"},
      {2e6, true, 1296, 0.53, "absurd at the band"},
      {10, false, 1296, 0.53, "below any 10.7 cm index"},
      {5000, false, 1296, 0.53, "above any 10.7 cm index"},
      {120, false, 50, 0.53, "below the spectrum table"},
      {120, false, 47000, 0.53, "above the spectrum table"},
      {120, true, 0, 0.53, "no frequency"},
      {120, true, 1296, 0, "no diameter"},
      {120, true, 1296, 5, "a diameter the Sun never has"},
  };
  for (const Row& r : rows) EXPECT_FALSE(sunFlux(r.sfu, r.atBand, r.mhz, r.diameter)) << r.why;
}

TEST(SourceFlux, MoonIsARayleighJeansDisc) {
  // 1296 MHz: lambda = 299792458 / 1.296e9 = 0.231321 m. A 0.5 deg disc:
  // Omega = pi (0.25 deg in rad)^2 = pi * 0.00436332^2 = 5.98115e-5 sr.
  // S = 2 * 1.380649e-23 * 225 * 5.98115e-5 / 0.231321^2 = 6.9446e-24 W/m^2/Hz = 0.069446 sfu.
  const SourceFlux f = moonFlux(1296, 0.5);
  EXPECT_EQ(f.source, CalSource::Moon);
  EXPECT_NEAR(f.sfu, 0.069446, 1e-6);
  EXPECT_NEAR(f.sizeDeg, kDiscGaussianFactor * 0.5, 1e-12);
  // S goes as f^2, the disc's area and T.
  EXPECT_NEAR(moonFlux(2592, 0.5).sfu, 4 * 0.069446, 4e-6);
  EXPECT_NEAR(moonFlux(1296, 0.55, 250).sfu, 0.069446 * 1.21 * 250 / 225, 1e-6);
}

TEST(SourceFlux, CatalogueSourcesFollowBaars) {
  struct Row {
    CalSource source;
    double mhz, year, jy, sizeArcMin;
  };
  const Row rows[] = {
      // Cas A: log S = 5.745 - 0.770 log f; at 1 GHz, 1965.0: 10^3.435 = 2722.70 Jy.
      {CalSource::CasA, 1000, 1965.0, 2722.70, 4},
      // 60 years at 0.97 %/yr: 2722.70 * 0.9903^60 = 1517.07 Jy.
      {CalSource::CasA, 1000, 2025.0, 1517.07, 4},
      // 10 GHz fades more slowly: 0.97 - 0.30 * 1 = 0.67 %/yr;
      // 10^(5.745 - 3.080) * 0.9933^60 = 462.38 * 0.66807 = 308.906 Jy.
      {CalSource::CasA, 10000, 2025.0, 308.906, 4},
      // Cyg A below 2 GHz: 4.695 + 0.085 l - 0.178 l^2, l = log 1400 = 3.146128: 1586.92 Jy.
      {CalSource::CygA, 1400, 2025.0, 1586.92, 0},
      // above: 7.161 - 1.244 log 5000 = 2.559482: 362.645 Jy.
      {CalSource::CygA, 5000, 2025.0, 362.645, 0},
      // Tau A: 3.915 - 0.299 * 3 = 3.018: 1042.32 Jy.
      {CalSource::TauA, 1000, 2025.0, 1042.32, std::sqrt(28.0)},
  };
  for (const Row& r : rows) {
    const SourceFlux f = catalogueFlux(r.source, r.mhz, r.year);
    EXPECT_EQ(f.source, r.source);
    EXPECT_NEAR(f.sfu * 1e4, r.jy, 1e-5 * r.jy) << calSourceName(r.source).toStdString() << " at " << r.mhz;
    EXPECT_NEAR(f.sizeDeg * 60, r.sizeArcMin, 1e-9) << calSourceName(r.source).toStdString();
    EXPECT_FALSE(f.basis.isEmpty());
  }
}

}  // namespace
}  // namespace skyfollow::noise
