#pragma once
// PrecisePlanets: apparent topocentric places of the seven planets Mercury to
// Neptune for a station, from the same data and reduction as the Moon and Sun
// of PreciseEphemeris.
//
// Models:
// - Time. UTC -> TT with ERFA's leap-second table; UT1 taken equal to UTC.
// - Bodies. Geometric geocentric states from the Swiss Ephemeris (JPL data
//   files, Moshier's theory when they are missing), ICRS rotated to the true
//   equator and equinox of date with IAU 2000B precession-nutation.
// - Light time and aberration. The body's geocentric state is carried back by
//   the light time from the station with a second-order extrapolation (the
//   Sun's pull on the planet and on the Earth); done with the relative state
//   this is the barycentric light time plus the annual aberration to (v/c)^2.
//   The station's own velocity (diurnal aberration) is applied with eraAb.
//   Light deflection by the Sun is left out (below 0.01" except within a few
//   degrees of the Sun, where no antenna points).
// - Place. Topocentric apparent right ascension and declination of date (the
//   parallax of the station included: up to 30" for Venus), Greenwich
//   apparent sidereal time, azimuth from north through east and geometric
//   elevation (no refraction).
//
// Speed. The states, the orientation of date and the sidereal time are worked
// out for an epoch and carried to instants up to `epochSpanS` seconds away
// (second-order for the states, the Earth's rotation rate for the sidereal
// time): a 10 ms tick then costs the reduction only. An epoch span of 0 makes
// every call fresh: that is the reference the carried figures are measured
// against (bench_objects), and they agree to about 0.001".
//
// Not thread-safe: the Swiss Ephemeris keeps process-wide state.

#include <QString>
#include <array>
#include <memory>

namespace skyfollow {

struct PlanetPlace {
  bool valid = false;
  double azDeg = 0;      // 0..360 from north through east
  double elDeg = 0;      // geometric elevation
  double raDeg = 0;      // topocentric apparent right ascension of date, 0..360
  double decDeg = 0;     // topocentric apparent declination of date
  double ghaDeg = 0;     // Greenwich hour angle of that place, 0..360
  double distanceKm = 0; // topocentric light-time distance
};

class PrecisePlanets {
 public:
  static constexpr int kCount = 7;  // Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune

  // dataDir: folder of the Swiss Ephemeris files; empty: the packaged one.
  explicit PrecisePlanets(const QString& dataDir = {}, double epochSpanS = 1.0);
  ~PrecisePlanets();
  PrecisePlanets(const PrecisePlanets&) = delete;
  PrecisePlanets& operator=(const PrecisePlanets&) = delete;

  // All seven places at the UTC instant (two-part Julian date) for a station
  // on the WGS84 ellipsoid. Invalid input or a failing ephemeris leaves every
  // place invalid with NaN figures.
  const std::array<PlanetPlace, kCount>& compute(double utcJd1, double utcJd2, double latDeg,
                                                 double lonDeg, double heightM);
  const std::array<PlanetPlace, kCount>& places() const { return places_; }

 private:
  struct Epoch;
  bool prepareEpoch(double utcJd1, double utcJd2);

  QString dataDir_;
  double epochSpanS_;
  std::array<PlanetPlace, kCount> places_{};
  std::unique_ptr<Epoch> epoch_;
};

}  // namespace skyfollow
