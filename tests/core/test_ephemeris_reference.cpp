// The ephemeris' declination, Greenwich hour angle, polarisation angle and
// echo Doppler against computations that do not go through its own
// pipeline: ERFA's hour-angle and parallactic-angle routines applied to its
// azimuth and elevation, an almanac value of the Sun, and the two-way light
// time of the echo found by iteration with exact positions.

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <swephexp.h>

#include <array>
#include <cmath>

#include "core/precise_ephemeris.h"

namespace skyfollow {
namespace {

// Angle difference a - b in degrees, folded into -180..180.
double angleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

struct Site {
  const char* name;
  double latDeg, lonDeg, heightM;
};

constexpr Site kSites[] = {
    {"Dwingeloo", 52.8123, 6.3961, 15},   {"Parkes", -32.998, 148.262, 350},
    {"Arecibo", 18.344, -66.753, 497},    {"Svalbard", 78.2, 15.6, 10},
};

// Hour angle and declination from the azimuth and elevation (ERFA
// eraAe2hd), Greenwich hour angle = local hour angle - east longitude, and
// the parallactic angle from ERFA eraHd2pa: the three figures must be those
// of the same direction the antenna is pointed at.
TEST(EphemerisReference, DeclinationHourAngleAndPolarityAgreeWithErfa) {
  PreciseEphemeris eph;
  for (const Site& site : kSites) {
    for (int body = 0; body <= 1; ++body) {
      for (int hour = 0; hour < 24; hour += 5) {
        SCOPED_TRACE(testing::Message() << site.name << (body ? " Sun" : " Moon") << " hour " << hour);
        eph.DataToDLL(2025, 3, 14, hour, 7, 30, site.heightM, site.latDeg, site.lonDeg, 0, body, 1296);
        const double lat = site.latDeg * ERFA_DD2R;
        double ha, dec;
        eraAe2hd(eph.GetAzimuth() * ERFA_DD2R, eph.GetElevation() * ERFA_DD2R, lat, &ha, &dec);
        EXPECT_NEAR(eph.GetDecTopo(), dec * ERFA_DR2D, 1e-7);
        EXPECT_NEAR(angleDiff(eph.GetGHA(), ha * ERFA_DR2D - site.lonDeg), 0, 1e-7)
            << "GHA " << eph.GetGHA() << ", local hour angle " << ha * ERFA_DR2D;
        EXPECT_NEAR(angleDiff(eph.GetPolarity(), eraHd2pa(ha, dec, lat) * ERFA_DR2D), 0, 1e-6);
      }
    }
  }
}

// J. Meeus, "Astronomical Algorithms", 2nd ed., examples 25.b and 28.a, for
// 1992 October 13.0 TD (TT-UTC 59.184 s): the Sun's apparent declination is
// -7 deg 47' 01.74" and the equation of time +13 min 42.6 s, so its Greenwich
// hour angle is 180 deg + 3.4275 deg, less the 59.184 s by which UT is behind.
// At a station the parallax moves both by at most 9".
TEST(EphemerisReference, SunAgainstTheAlmanac) {
  PreciseEphemeris eph;
  const EphemerisState& s = eph.computeAt(2448908.5, -59.184 / 86400, 0, 0, 0, false, Body::Sun, 1296);
  ASSERT_TRUE(s.valid);
  const double ghaDeg = 180 + (13 * 60 + 42.6) / 240.0 - 59.184 / 240.0;
  const double decDeg = -(7 + 47 / 60.0 + 1.74 / 3600.0);
  EXPECT_NEAR(angleDiff(eph.GetGHA(), ghaDeg), 0, 12.0 / 3600) << eph.GetGHA();
  EXPECT_NEAR(eph.GetDecTopo(), decDeg, 12.0 / 3600) << eph.GetDecTopo();
}

// ---- the echo Doppler -------------------------------------------------------

using Vec = std::array<double, 3>;
constexpr double kC = 299792.458, kAu = 149597870.700;

double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The Moon's geocentric ICRS position (km) at TT Julian date `tjd`, from the
// Swiss Ephemeris directly, without light time or aberration.
Vec moonAt(double tjd) {
  double x[6];
  char serr[AS_MAXCH];
  swe_calc(tjd, SE_MOON,
           SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_ICRS | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
               SEFLG_NOABERR | SEFLG_NOGDEFL,
           x, serr);
  return {x[0] * kAu, x[1] * kAu, x[2] * kAu};
}

// The station's GCRS position (km) at UTC (= UT1) and TT, with the full
// IAU 2006/2000A orientation of the Earth.
Vec stationAt(const Site& site, double utc1, double utc2, double tt1, double tt2) {
  double rc2t[3][3], xyz[3], g[3];
  eraC2t06a(tt1, tt2, utc1, utc2, 0, 0, rc2t);
  eraGd2gc(ERFA_WGS84, site.lonDeg * ERFA_DD2R, site.latDeg * ERFA_DD2R, site.heightM, xyz);
  eraTrxp(rc2t, xyz, g);
  return {g[0] / 1000, g[1] / 1000, g[2] / 1000};
}

// Two-way light time (s) of the echo received at UTC utc1 + utc2 + dt: the
// Moon at the bounce time, the station at the transmit time.
double twoWayLightTime(const Site& site, double utc1, double utc2, double dtS) {
  const double u2 = utc2 + dtS / ERFA_DAYSEC;
  double tai1, tai2, tt1, tt2;
  eraUtctai(utc1, u2, &tai1, &tai2);
  eraTaitt(tai1, tai2, &tt1, &tt2);
  const Vec rx = stationAt(site, utc1, u2, tt1, tt2);
  double down = 0, up = 0;
  Vec bounce{};
  for (int i = 0; i < 5; ++i) {
    bounce = moonAt(tt1 + tt2 - down / ERFA_DAYSEC);
    down = norm(sub(bounce, rx)) / kC;
  }
  up = down;
  for (int i = 0; i < 5; ++i) {
    const double back = (down + up) / ERFA_DAYSEC;
    up = norm(sub(bounce, stationAt(site, utc1, u2 - back, tt1, tt2 - back))) / kC;
  }
  return down + up;
}

// The own-echo Doppler is -f times the rate of the two-way light time; here
// that rate comes from a four-point central difference (h = 60 s).
TEST(EphemerisReference, EchoDopplerIsTheRateOfTheTwoWayLightTime) {
  PreciseEphemeris eph;
  const double freqMHz = 10368;
  for (const Site& site : kSites) {
    for (int hour = 1; hour < 24; hour += 7) {
      SCOPED_TRACE(testing::Message() << site.name << " hour " << hour);
      double utc1, utc2;
      eraDtf2d("UTC", 2025, 3, 14, hour, 7, 30.0, &utc1, &utc2);
      const EphemerisState& s =
          eph.computeAt(utc1, utc2, site.heightM, site.latDeg, site.lonDeg, false, Body::Moon, freqMHz);
      ASSERT_TRUE(s.valid);
      const double h = 60;
      auto T = [&](double dt) { return twoWayLightTime(site, utc1, utc2, dt); };
      const double rate = (8 * (T(h) - T(-h)) - (T(2 * h) - T(-2 * h))) / (12 * h);
      const double expectedHz = -freqMHz * 1e6 * rate;
      // Up to some 25 kHz at 10 GHz, to within a hundredth of a hertz.
      EXPECT_NEAR(s.dopplerHz, expectedHz, 0.01) << "Doppler " << s.dopplerHz;
    }
  }
}

}  // namespace
}  // namespace skyfollow
