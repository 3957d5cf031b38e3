#pragma once
// PrecisePositions: the twenty objects of the grid at their apparent places
// of date, for the objects window's precise-positions switch.
//
// - Catalogue rows 1-12 and the user position (row 13) are taken as ICRS
//   (J2000) places and carried with ERFA to the topocentric apparent place of
//   date: IAU 2006/2000A precession-nutation, light deflection by the Sun,
//   annual and diurnal aberration (eraApco13, eraAtciqz, eraAtioq); UT1 is
//   taken equal to UTC, polar motion is ignored, no refraction. Right
//   ascension is counted from the true equinox of date (the CIRS right
//   ascension less the equation of the origins).
// - The planets (rows 15-21) come from PrecisePlanets: the Swiss Ephemeris
//   with the Moon's reduction (light time, aberration, topocentric place).
//
// The star-independent ERFA parameters are renewed once `epochSpanS` seconds
// have passed, and only the Earth's rotation angle is brought up to each
// instant in between (eraAper13); the planets' states are carried the same way.
// Against ERFA's full chain at every instant (eraAtco13) the catalogue rows
// agree to about 0.001" (bench_objects measures it).

#include <array>
#include <memory>

#include "core/date_time.h"
#include "objects/tracking_objects.h"

namespace skyfollow {

class PrecisePlanets;

class PrecisePositions {
 public:
  explicit PrecisePositions(double epochSpanS = 1.0);
  ~PrecisePositions();
  PrecisePositions(const PrecisePositions&) = delete;
  PrecisePositions& operator=(const PrecisePositions&) = delete;

  // The places at the UTC instant utc (milliseconds count) for the station and
  // user position of `in` and a station height in metres.
  const std::array<PrecisePlace, 20>& compute(DateTime utc, double heightM,
                                              const TrackingObjectsInput& in);
  // The same at a UTC instant given as a two-part Julian date.
  const std::array<PrecisePlace, 20>& computeAt(double utcJd1, double utcJd2, double latDeg,
                                                double lonDeg, double heightM, double userRaHours,
                                                double userDecDeg);
  const std::array<PrecisePlace, 20>& places() const { return places_; }

 private:
  struct Astrometry;
  void starPlace(double raRad, double decRad, PrecisePlace& out) const;

  double epochSpanS_;
  std::array<PrecisePlace, 20> places_{};
  std::unique_ptr<Astrometry> astrometry_;
  std::unique_ptr<PrecisePlanets> planets_;
};

}  // namespace skyfollow
