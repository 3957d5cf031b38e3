// Precise positions of the objects grid against independent references:
// ERFA's full ICRS-to-observed chain (eraAtco13) at every instant for the
// catalogue, the Swiss Ephemeris' own topocentric apparent places for the
// planets; and the carried (cached) figures of a 10 ms tick against fresh ones.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <array>

#include "core/precise_planets.h"
#include "objects/object_catalogue.h"
#include "objects/precise_positions.h"

namespace skyfollow {
namespace {

constexpr double kArcsec = 1.0 / 3600.0;

// Angle between two directions given in degrees (longitude-like, latitude-like), arcseconds.
double separationArcsec(double lon1Deg, double lat1Deg, double lon2Deg, double lat2Deg) {
  return eraSeps(lon1Deg * ERFA_DD2R, lat1Deg * ERFA_DD2R, lon2Deg * ERFA_DD2R, lat2Deg * ERFA_DD2R) *
             ERFA_DR2AS;
}

struct Instant {
  int year, month, day, hour, minute;
  double second;
  double latDeg, lonDeg, heightM;
};

const Instant kInstants[] = {
    {2026, 3, 1, 12, 0, 0.0, 52.8, 6.4, 15},
    {2000, 1, 1, 0, 0, 0.5, -33.0, 148.26, 400},
    {2049, 7, 15, 23, 59, 59.25, 64.1, -21.9, 30},
    {1975, 11, 3, 6, 30, 10.0, 0.0, -70.0, 2500},
};

TEST(PrecisePositions, CatalogueAgreesWithErfaFullChain) {
  PrecisePositions precise;
  for (const Instant& t : kInstants) {
    double u1, u2;
    ASSERT_GE(eraDtf2d("UTC", t.year, t.month, t.day, t.hour, t.minute, t.second, &u1, &u2), 0);
    // A fresh epoch, then a tick 0.8 s later carried from it.
    for (double offsetS : {0.0, 0.8}) {
      const double v2 = u2 + offsetS / ERFA_DAYSEC;
      const auto& places = precise.computeAt(u1, v2, t.latDeg, t.lonDeg, t.heightM, 5.5, -60.25);
      for (std::size_t i = 0; i <= ObjectCatalogue.size(); ++i) {
        const bool user = i == ObjectCatalogue.size();
        const double ra = user ? 5.5 * 15 : static_cast<double>(ObjectCatalogue[i].RaDeg);
        const double dec = user ? -60.25 : static_cast<double>(ObjectCatalogue[i].DecDeg);
        double aob, zob, hob, dob, rob, eo;
        ASSERT_GE(eraAtco13(ra * ERFA_DD2R, dec * ERFA_DD2R, 0, 0, 0, 0, u1, v2, 0, t.lonDeg * ERFA_DD2R,
                            t.latDeg * ERFA_DD2R, t.heightM, 0, 0, 0, 0, 0, 0, &aob, &zob, &hob, &dob,
                            &rob, &eo),
                  0);  // 1: a date beyond the leap-second table, still computed
        const PrecisePlace& p = places[i];
        SCOPED_TRACE(testing::Message() << t.year << "-" << t.month << " row " << i + 1 << " +" << offsetS);
        ASSERT_TRUE(p.valid);
        EXPECT_LT(separationArcsec(p.azDeg, p.elDeg, aob * ERFA_DR2D, 90 - zob * ERFA_DR2D), 0.01);
        EXPECT_LT(separationArcsec(p.raHours * 15, p.decDeg, eraAnp(rob - eo) * ERFA_DR2D,
                                   dob * ERFA_DR2D),
                  0.01);
        EXPECT_NEAR(p.ghaDeg, eraAnp(hob - t.lonDeg * ERFA_DD2R) * ERFA_DR2D, 0.01 * kArcsec);
      }
    }
  }
}

TEST(PrecisePositions, PlanetsAgreeWithSwissEphemerisTopocentricPlaces) {
  PrecisePlanets carried;            // a 10 ms tick's way: epoch states carried
  PrecisePlanets fresh({}, 0.0);     // every call from fresh ephemeris states
  const int bodies[] = {SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE};
  for (const Instant& t : kInstants) {
    double u1, u2;
    ASSERT_GE(eraDtf2d("UTC", t.year, t.month, t.day, t.hour, t.minute, t.second, &u1, &u2), 0);
    carried.compute(u1, u2, t.latDeg, t.lonDeg, t.heightM);
    const double later = u2 + 0.95 / ERFA_DAYSEC;
    const auto c = carried.compute(u1, later, t.latDeg, t.lonDeg, t.heightM);
    const auto f = fresh.compute(u1, later, t.latDeg, t.lonDeg, t.heightM);

    double tai1, tai2, tt1, tt2;
    eraUtctai(u1, later, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    swe_set_topo(t.lonDeg, t.latDeg, t.heightM);
    for (int i = 0; i < PrecisePlanets::kCount; ++i) {
      SCOPED_TRACE(testing::Message() << t.year << "-" << t.month << " planet " << i);
      ASSERT_TRUE(c[i].valid && f[i].valid);
      EXPECT_LT(separationArcsec(c[i].azDeg, c[i].elDeg, f[i].azDeg, f[i].elDeg), 0.01);
      double x[6];
      char serr[AS_MAXCH];
      ASSERT_GE(swe_calc(tt1 + tt2, bodies[i], SEFLG_SWIEPH | SEFLG_TOPOCTR | SEFLG_EQUATORIAL, x, serr), 0);
      EXPECT_LT(separationArcsec(f[i].raDeg, f[i].decDeg, x[0], x[1]), 1.0);
    }
  }
}

TEST(PrecisePositions, InvalidStationGivesNoPlace) {
  PrecisePositions precise;
  const auto& places = precise.computeAt(2451545.0, 0.0, 91.0, 0.0, 0.0, 0.0, 0.0);
  for (const PrecisePlace& p : places) EXPECT_FALSE(p.valid);
}

}  // namespace
}  // namespace skyfollow
