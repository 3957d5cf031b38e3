#pragma once
// PreciseEphemeris: the Moon and Sun for an EME station, from the Swiss
// Ephemeris (JPL-derived data files, Moshier's analytical theory when the files
// are missing) and the ERFA reduction routines.
//
// Models (all figures refer to the instant given, as seen at the station):
// - Time. UTC -> TAI with ERFA's leap-second table (eraDat) -> TT. UT1 is taken
//   equal to UTC (|UT1-UTC| < 0.9 s, i.e. up to 13" in hour angle, no IERS
//   data needed). After the last leap second of the table TT-UTC stays at its
//   last value. Before 1960 (no UTC yet) the time is taken as UT1 and
//   TT = UT1 + Delta T of the Swiss Ephemeris tables.
// - Body. Geometric geocentric position and velocity in the ICRS from
//   swe_calc (TT argument). Light time is solved in the geocentric frame with
//   the body's state extrapolated to second order (two-body acceleration, plus
//   the solar tide for the Moon); aberration is then applied for the station's
//   velocity relative to the geocentre (eraAb). Done in the GCRS this equals the
//   barycentric light-time + annual aberration reduction to (v/c)^2 ~ 0.002".
//   Gravitational light deflection is left out: below 0.001" for the Moon and
//   zero for the Sun itself.
// - Earth. Frame bias, precession and nutation IAU 2000B (eraPn00b, 1 mas),
//   Greenwich apparent sidereal time eraGmst00 + eraEe00, polar motion ignored.
//   Station on the WGS84 ellipsoid (eraPvtob), velocity from Earth rotation.
// - Horizontal. Azimuth from north through east, elevation above the plane
//   normal to the ellipsoid; topocentric apparent, parallax included.
// - Refraction (when asked): ITU-R P.834 mean reference atmosphere for radio
//   waves, tau(h, theta) = 1 / (1.314 + 0.6437 t + 0.02869 t^2
//   + h (0.2305 + 0.09428 t + 0.01096 t^2) + 0.008583 h^2) degrees, t the true
//   elevation in degrees (clamped to >= -1), h the station height in km (0..3).
//   Above 10 degrees the value at 10 degrees is continued by the cot law
//   (tau(10) * tan 10 / tan t), which reaches 0 at the zenith.
// - Doppler. The shift of the own echo received at the instant: the signal left
//   the station at t - T(t), T the two-way light time (uplink to the body at
//   the bounce time, downlink back), so f_rx = f (1 - dT/dt). dT/dt is found
//   analytically from the two light-time legs with the station rotated to the
//   transmit time; positive when the body approaches. To first order this is
//   -2 f rdot / c with rdot the topocentric range rate at the bounce time
//   t - d/c; the instant matters, as the shift changes by up to ~2 Hz/s at 10 GHz.
// - Polarity: parallactic angle of the body at the station (eraHd2pa), degrees.
// - Loss: two-way isotropic path loss of the radar equation,
//   L = lambda^2 eta R^2 / (64 pi^2 d^4) in dB (negative), eta = 0.065 (Moon's
//   mean reflectivity), R the body radius, d the topocentric distance. The Sun
//   uses the same formula with its radius (a nominal figure only).
// - Libration: limb-to-limb spread of the echo, B = 4 f R |n x w| / c, where
//   w = w_rot - w_los is the body's apparent rotation: its own rotation
//   (IAU/WGCCRE 2009 pole and rate; Moon with its periodic terms) minus the
//   rotation of the line of sight n x v_rel / d (orbit, libration and the
//   station's own motion). A point at r from the centre has a line-of-sight
//   velocity r . (n x w); at the limb |r| = R, so each limb shifts the two-way
//   echo by 2 f R |n x w| / c, and the two limbs are twice that apart.
// - Phase: (apparent ecliptic longitude of the Moon minus the Sun's, geocentric,
//   of date) / 360, 0 new, 0.5 full. Illumination: (1 + cos i) / 2 in percent,
//   i the Sun-Moon-station angle. Quarter: which quarter of the lunation:
//   "First" [0, 0.25), "Second", "Third", "Last" [0.75, 1) - read with " Qtr".
// - GetDXdistance: geodesic on the WGS84 ellipsoid (GeographicLib, Karney's
//   method, accurate to nanometres), distance in km and forward azimuth.
//
// Accuracy (bench_ephemeris measures it, 1950-2100, random stations): the
// Moon's and Sun's topocentric az/el agree with a full reduction (IAU 2006/2000A,
// barycentric light time with fresh ephemeris calls, eraAb with the Earth's
// barycentric velocity) to 0.003" and with the Swiss Ephemeris' own topocentric
// place to 0.2"; the Doppler agrees with a finite difference of the two-way
// light time to 0.004 Hz at 10368 MHz. The data files are a compressed JPL
// DE431 (about 0.001"); the Moshier fallback is within about 3" of them.
// Relative to the sky itself the figures are limited by UT1 = UTC (up to 13"
// in hour angle) and the omitted polar motion (up to 0.5").
//
// Cost: about 6 us of CPU per DataToDLL at a new instant; a call at the same
// instant as the previous one (the DX station, the 20 ms simulation ticks)
// reuses the instant's Earth orientation and body states, about 1 us.
// One instance per thread: the Swiss Ephemeris keeps its state per thread, so
// an instance made and used on a worker thread (the planner) runs beside the
// GUI thread's; an instance itself is not to be shared between threads.

#include <QString>
#include <memory>

#include "core/ephemeris.h"

namespace skyfollow {

// Everything one computation produces, for callers that want more than the
// getters (the command-line tool, the benchmark, tests).
struct EphemerisState {
  bool valid = false;          // false when the ephemeris could not compute
  double azDeg = 0;            // topocentric azimuth, 0..360
  double elDeg = 0;            // topocentric elevation (refracted if asked)
  double raTopoDeg = 0;        // topocentric apparent RA of date, 0..360
  double decTopoDeg = 0;       // topocentric apparent declination
  double ghaDeg = 0;           // Greenwich hour angle of the topocentric place, 0..360
  double raGeoDeg = 0;         // geocentric apparent RA of date, 0..360
  double decGeoDeg = 0;        // geocentric apparent declination
  double parallacticDeg = 0;   // parallactic angle, -180..180
  double distanceKm = 0;       // topocentric (light-time) distance
  double rangeRateKmS = 0;     // rate of distanceKm, km/s
  double dopplerHz = 0;        // own-echo Doppler at the frequency
  double lossDb = 0;           // two-way path loss, dB (negative)
  double diameterDeg = 0;      // apparent diameter
  double librationHz = 0;      // limb-to-limb echo spread
  double moonIllumPct = 0;     // illuminated part of the Moon, percent
  double moonPhase = 0;        // 0 new .. 0.5 full .. 1
  double ttMinusUtcS = 0;      // TT - UTC used, seconds
};

class PreciseEphemeris final : public Ephemeris {
 public:
  // dataDir: folder of the Swiss Ephemeris files; empty means the packaged one
  // (SKYFOLLOW_SWE_DATA_DIR). Missing files make the Moshier theory serve.
  explicit PreciseEphemeris(const QString& dataDir = {});
  ~PreciseEphemeris() override;

  // Fields out of range carry (encodeDateTime); a leap-second day counts 86401 s.
  // An invalid input (latitude beyond +-90, body not 0/1, a non-finite number)
  // or a failing ephemeris leaves every figure NaN, which no "elevation > 0"
  // test takes for a visible body.
  void DataToDLL(int year, int month, int day, int hour, int minute, int second, double heightM,
                 double latDeg, double lonDeg, int refraction, int body, double freqMHz) override;

  double GetAzimuth() const override { return s_.azDeg; }
  double GetElevation() const override { return s_.elDeg; }
  double GetDoppler() const override { return s_.dopplerHz; }
  double GetDecTopo() const override { return s_.decTopoDeg; }
  double GetGHA() const override { return s_.ghaDeg; }
  QString GetRtAscHHMMSS() const override;
  double GetPolarity() const override { return s_.parallacticDeg; }
  double GetDistance() const override { return s_.distanceKm; }
  double GetDB() const override { return s_.lossDb; }
  double GetAngularDiam() const override { return s_.diameterDeg; }
  double GetLibration() const override { return s_.librationHz; }
  double GetMoonIllum() const override { return s_.moonIllumPct; }
  double GetMoonPhase() const override { return s_.moonPhase; }
  QString GetQuarter() const override;
  double GetDXdistance(double lon1, double lat1, double lon2, double lat2,
                       int mode) const override;
  QString description() const override { return description_; }

  // The same computation at a UTC instant given as a two-part quasi Julian date
  // in ERFA's convention (eraDtf2d: a leap-second day has 86401 s), fractions of
  // a second allowed.
  const EphemerisState& computeAt(double utcJd1, double utcJd2, double heightM, double latDeg,
                                  double lonDeg, bool refraction, Body body, double freqMHz);

  const EphemerisState& state() const { return s_; }
  // Closes the calling thread's Swiss Ephemeris files and frees its buffers;
  // a worker thread calls it when it is done with the ephemeris, or the
  // library's per-thread memory is lost when the thread ends.
  static void releaseThreadState();
  // True while the Swiss Ephemeris data files serve (false: Moshier theory).
  bool usesDataFiles() const { return usesFiles_; }
  const QString& dataDir() const { return dataDir_; }

 private:
  struct InstantCache;
  bool prepareInstant(double utcJd1, double utcJd2);
  void selectDataDir() const;
  void noteEphemerisInUse(int returnedFlags, const char* message);

  QString dataDir_;
  QString description_;
  bool usesFiles_ = true;
  bool logged_ = false;
  EphemerisState s_;
  std::unique_ptr<InstantCache> cache_;
};

// "hh:mm:ss" of an angle in degrees (hours of right ascension), rounded to the second.
QString formatRaHhMmSs(double raDeg);

// Quarter name of a phase fraction (0 new, 0.5 full).
QString quarterName(double phase);

// Radio refraction (degrees) at true elevation elDeg for a station heightM above sea level.
double radioRefractionDeg(double elDeg, double heightM);

}  // namespace skyfollow
