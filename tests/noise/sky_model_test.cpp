// The simulated sky: the Y it gives on the Sun against the radiometer
// formula worked out here from first principles, where the beam peaks with a
// hidden pointing error, the beam's half-power width, and sources below the
// horizon.

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "core/precise_ephemeris.h"
#include "noise/beam_fit.h"
#include "noise/sky_model.h"

namespace skyfollow::noise {
namespace {

QDateTime utcAt(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Lat 0, lon 45 W at noon UTC near the equinox: the Sun about 45 degrees up in the east.
SkyModelOptions equatorStation() {
  SkyModelOptions o;
  o.latDeg = 0;
  o.lonDeg = -45;
  o.heightM = 0;
  return o;
}

// 50 N: Cassiopeia A never sets.
SkyModelOptions northernStation() {
  SkyModelOptions o;
  o.latDeg = 50;
  o.lonDeg = 10;
  o.heightM = 200;
  return o;
}

TEST(SkyModel, YOnTheSunFollowsTheRadiometerFormula) {
  SkyModelOptions o = equatorStation();
  o.frequencyMHz = 1296;
  o.beamwidthDeg = 1.5;
  o.solarFluxSfu = 80;
  o.receiverK = 40;
  o.coldSkyK = 15;
  const QDateTime t = utcAt("2026-03-20T12:00:00Z");
  SkyModel sky(o);

  PreciseEphemeris eph;
  const double jd = 2440587.5 + t.toMSecsSinceEpoch() / 86400000.0;
  const EphemerisState sun = eph.computeAt(jd, 0, 0, 0, -45, false, Body::Sun, 1296);
  ASSERT_GT(sun.elDeg, 30);

  const double lambda = 299792458.0 / 1296e6;
  const double d = 70 * lambda / 1.5;
  const double ae = 0.55 * M_PI * d * d / 4;
  const double s = kDiscGaussianFactor * sun.diameterDeg;
  const double ta = 80e-22 * ae / (2 * 1.380649e-23) * 2.25 / (2.25 + s * s);
  const double expected = 10 * std::log10((55 + ta) / 55);
  EXPECT_NEAR(sky.sourceYdB(CalSource::Sun, t), expected, 1e-3)
      << "D " << d << " m, Ae " << ae << " m2, Ta " << ta << " K";

  // The hidden pointing error moves where the beam must be, not the Y.
  o.pointingErrorAzDeg = 0.3;
  o.pointingErrorElDeg = -0.2;
  SkyModel skewed(o);
  EXPECT_NEAR(skewed.sourceYdB(CalSource::Sun, t), expected, 1e-3);
  EXPECT_GE(skewed.largestYdB(), expected);
  const SkyView skewedView = skewed.view(t);
  const SkySource& at = skewedView.of(CalSource::Sun);
  EXPECT_NEAR(at.azDeg, sun.azDeg, 1e-6);
  EXPECT_NEAR(at.elDeg, sun.elDeg, 1e-6);
}

// Scanning the indicator over a grid: the noise peaks where indicator +
// error = source, i.e. at source - error.
TEST(SkyModel, PeakOfTheNoiseLiesAtSourceMinusPointingError) {
  struct Case {
    const char* name;
    SkyModelOptions station;
    const char* utc;
    CalSource source;
    double errAz, errEl;
  };
  const Case cases[] = {
      {"Sun", equatorStation(), "2026-03-20T12:00:00Z", CalSource::Sun, 0.30, -0.20},
      {"Cas A", northernStation(), "2026-12-13T20:00:00Z", CalSource::CasA, -0.45, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkyModelOptions o = c.station;
    o.pointingErrorAzDeg = c.errAz;
    o.pointingErrorElDeg = c.errEl;
    SkyModel sky(o);
    const QDateTime t = utcAt(c.utc);
    const SkyView view = sky.view(t);
    const SkySource& src = view.of(c.source);
    ASSERT_TRUE(src.aboveHorizon);
    ASSERT_GT(src.elDeg, 10);
    const double step = 0.02;
    double bestK = 0, bestAz = 0, bestEl = 0;
    for (int i = -75; i <= 75; ++i) {
      for (int j = -75; j <= 75; ++j) {
        const double az = src.azDeg + i * step, el = src.elDeg + j * step;
        const double k = sky.systemK(view, az, el);
        if (k > bestK) bestK = k, bestAz = az, bestEl = el;
      }
    }
    EXPECT_NEAR(bestAz, src.azDeg - c.errAz, step / 2 + 1e-9);
    EXPECT_NEAR(bestEl, src.elDeg - c.errEl, step / 2 + 1e-9);
    // With the error unknown, the naive indicator on the source sees less.
    const double cold = sky.coldSystemK(src.elDeg);
    EXPECT_LT(sky.systemK(view, src.azDeg, src.elDeg) - cold, 0.95 * (bestK - cold));
  }
}

TEST(SkyModel, PointSourceIsAtHalfPowerHalfABeamAway) {
  SkyModelOptions o = northernStation();
  o.beamwidthDeg = 1.5;
  SkyModel sky(o);
  const SkyView view = sky.view(utcAt("2026-12-13T20:00:00Z"));
  const SkySource& cas = view.of(CalSource::CasA);
  ASSERT_TRUE(cas.aboveHorizon);
  EXPECT_EQ(cas.sizeDeg, 0);
  const double cold = sky.coldSystemK(cas.elDeg);
  const double peak = sky.systemK(view, cas.azDeg, cas.elDeg) - cold;
  ASSERT_GT(peak, 1);
  EXPECT_NEAR(peak, cas.onSourceK, 1e-9);
  const double azStep = 0.75 / std::cos(cas.elDeg * M_PI / 180);  // half a beam on the sky
  const struct {
    const char* where;
    double dAz, dEl;
  } offsets[] = {{"above", 0, 0.75}, {"below", 0, -0.75}, {"east", azStep, 0}, {"west", -azStep, 0}};
  for (const auto& off : offsets) {
    const double excess = sky.systemK(view, cas.azDeg + off.dAz, cas.elDeg + off.dEl) -
                          sky.coldSystemK(cas.elDeg + off.dEl);
    EXPECT_NEAR(excess / peak, 0.5, 0.005) << off.where;
  }
}

TEST(SkyModel, SourceBelowTheHorizonLeavesColdSkyOnly) {
  SkyModelOptions o = equatorStation();
  o.solarFluxSfu = 1e6;  // a flare that would dominate anything in view
  SkyModel sky(o);
  const QDateTime night = utcAt("2026-03-20T00:00:00Z");
  const SkyView view = sky.view(night);
  const SkySource& sun = view.of(CalSource::Sun);
  ASSERT_LT(sun.elDeg, -10);
  EXPECT_FALSE(sun.aboveHorizon);
  EXPECT_EQ(sky.sourceYdB(CalSource::Sun, night), 0);
  // Aiming below the horizon at the Sun (nothing else is near it there).
  EXPECT_DOUBLE_EQ(sky.systemK(view, sun.azDeg, sun.elDeg), sky.coldSystemK(sun.elDeg));
  // The same sky by day: the Sun above the horizon dominates.
  const SkyView day = sky.view(utcAt("2026-03-20T12:00:00Z"));
  const SkySource& noon = day.of(CalSource::Sun);
  EXPECT_GT(sky.systemK(day, noon.azDeg, noon.elDeg), 1000 * sky.coldSystemK(noon.elDeg));
}

TEST(SkyModel, ColdSkyRisesTowardsTheHorizonOnlyWhenAsked) {
  SkyModelOptions o;
  o.coldSkyK = 15;
  EXPECT_EQ(SkyModel(o).coldSkyK(2), 15);
  o.horizonRiseK = 30;
  SkyModel rising(o);
  EXPECT_NEAR(rising.coldSkyK(0), 45, 1e-9);
  EXPECT_GT(rising.coldSkyK(5), rising.coldSkyK(20));
  EXPECT_NEAR(rising.coldSkyK(90), 15, 0.01);
}

}  // namespace
}  // namespace skyfollow::noise
