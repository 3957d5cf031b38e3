#include "core/precise_ephemeris.h"

#include <erfa.h>
#include <erfam.h>
#include <swephexp.h>

#include <GeographicLib/Geodesic.hpp>
#include <QLoggingCategory>
#include <QMutex>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/date_time.h"

namespace skyfollow {

namespace {

Q_LOGGING_CATEGORY(lcEphemeris, "skyfollow.ephemeris")

using Vec = std::array<double, 3>;

constexpr double kC = 299792.458;             // speed of light, km/s
constexpr double kAu = 149597870.700;         // astronomical unit, km
constexpr double kGmEarthMoon = 403503.2354;  // G (M_earth + M_moon), km^3/s^2
constexpr double kGmSunEarth = 132712440018.0 + 398600.4418;  // G (M_sun + M_earth)
constexpr double kGmSun = 132712440018.0;
constexpr double kMoonRadiusKm = 1737.4;      // IAU mean radius
constexpr double kSunRadiusKm = 695700.0;     // IAU 2015 nominal solar radius
constexpr double kMoonReflectivity = 0.065;
// Earth rotation rate per SI second (as eraPvtob uses it), rad/s.
constexpr double kEarthRate = 1.00273781191135448 * ERFA_D2PI / ERFA_DAYSEC;
constexpr double kJd1960 = 2436934.5;         // 1960 January 1.0, start of UTC
constexpr double kJdOf1899_12_30 = 2415018.5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr int32 kSweFlags = SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_J2000 | SEFLG_ICRS |
                            SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NOABERR |
                            SEFLG_NOGDEFL;

// Path the Swiss Ephemeris was last pointed at. The library keeps its state
// per thread (thread-local storage), so each thread has to set its own path.
QByteArray& currentSwePath() {
  thread_local QByteArray path;
  return path;
}
bool& swePathSet() {
  thread_local bool set = false;
  return set;
}

inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec mul(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec rotate(double r[3][3], const Vec& a) {
  return {r[0][0] * a[0] + r[0][1] * a[1] + r[0][2] * a[2],
          r[1][0] * a[0] + r[1][1] * a[1] + r[1][2] * a[2],
          r[2][0] * a[0] + r[2][1] * a[1] + r[2][2] * a[2]};
}
// Rotation about the z axis by angle (right-handed): the station's place
// angle seconds later is rotZ(o, kEarthRate * seconds).
inline Vec rotZ(const Vec& a, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {a[0] * c - a[1] * s, a[0] * s + a[1] * c, a[2]};
}
inline Vec unitFromRaDec(double ra, double dec) {
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// Geometric state of a body relative to the geocentre in the true equator and
// equinox of date: position km, velocity km/s, acceleration km/s^2.
struct BodyState {
  Vec p, v, a;
};

// Position of the body tau seconds before the state's epoch (second-order).
inline Vec positionBefore(const BodyState& b, double tau) {
  return add(sub(b.p, mul(b.v, tau)), mul(b.a, 0.5 * tau * tau));
}

// Light-time solution for a body seen from a point o at rest: returns the
// vector from o to the body at emission time.
Vec lightTimeVector(const BodyState& b, const Vec& o) {
  double tau = norm(sub(b.p, o)) / kC;
  Vec d{};
  for (int i = 0; i < 3; ++i) {
    d = sub(positionBefore(b, tau), o);
    tau = norm(d) / kC;
  }
  return d;
}

// Rotation vector of the body (rad/s) in the ICRS: IAU/WGCCRE 2009 pole and
// rotation rate; the Moon with its periodic terms (Archinal et al. 2011).
Vec rotationIcrs(Body body, double ttDaysFromJ2000) {
  const double d = ttDaysFromJ2000, T = d / 36525.0;
  double raDeg, decDeg, rateDegPerDay;
  if (body == Body::Sun) {
    raDeg = 286.13;
    decDeg = 63.87;
    rateDegPerDay = 14.1844000;
  } else {
    static constexpr double e0[13] = {125.045, 250.089, 260.008, 176.625, 357.529,
                                      311.589, 134.963, 276.617, 34.226,  15.134,
                                      119.743, 239.961, 25.053};
    static constexpr double de[13] = {-0.0529921, -0.1059842, 13.0120009, 13.3407154,
                                      0.9856003,  26.4057084, 13.0649930, 0.3287146,
                                      1.7484877,  -0.1589763, 0.0036096,  0.1643573,
                                      12.9590088};
    static constexpr double ra[13] = {-3.8787, -0.1204, 0.0700, -0.0172, 0, 0.0072, 0,
                                      0,       0,       -0.0052, 0,      0, 0.0043};
    static constexpr double dec[13] = {1.5419, 0.0239, -0.0278, 0.0068, 0, -0.0029, 0.0009,
                                       0,      0,      0.0008,  0,      0, -0.0009};
    static constexpr double w[13] = {3.5610,  0.1208,  -0.0642, 0.0158, 0.0252,
                                     -0.0066, -0.0047, -0.0046, 0.0028, 0.0052,
                                     0.0040,  0.0019,  -0.0044};
    raDeg = 269.9949 + 0.0031 * T;
    decDeg = 66.5392 + 0.0130 * T;
    rateDegPerDay = 13.17635815 - 2.8e-12 * d;
    for (int k = 0; k < 13; ++k) {
      const double e = (e0[k] + de[k] * d) * ERFA_DD2R;
      const double s = std::sin(e), c = std::cos(e);
      raDeg += ra[k] * s;
      decDeg += dec[k] * c;
      rateDegPerDay += w[k] * c * de[k] * ERFA_DD2R;
    }
  }
  return mul(unitFromRaDec(raDeg * ERFA_DD2R, decDeg * ERFA_DD2R),
             rateDegPerDay * ERFA_DD2R / ERFA_DAYSEC);
}

void invalidate(EphemerisState& s) {
  s = EphemerisState{};
  s.valid = false;
  double* fields[] = {&s.azDeg,         &s.elDeg,       &s.raTopoDeg,    &s.decTopoDeg,
                      &s.ghaDeg,        &s.raGeoDeg,    &s.decGeoDeg,    &s.parallacticDeg,
                      &s.distanceKm,    &s.rangeRateKmS, &s.dopplerHz,   &s.lossDb,
                      &s.diameterDeg,   &s.librationHz, &s.moonIllumPct, &s.moonPhase,
                      &s.ttMinusUtcS};
  for (double* f : fields) *f = kNaN;
}

}  // namespace

// Everything that depends on the instant only, kept for the next call at the
// same instant (the tracking cycle computes home and DX at one instant, and
// the 20 ms simulation ticks repeat the same second many times).
struct PreciseEphemeris::InstantCache {
  bool valid = false;
  double utc1 = 0, utc2 = 0;
  double ttMinusUtcS = 0;
  double gast = 0;           // Greenwich apparent sidereal time, rad
  BodyState sun{}, moon{};   // geometric geocentric states, frame of date
  Vec sunRotation{}, moonRotation{};  // rad/s, frame of date
  Vec sunGeo{}, moonGeo{};   // geocentric light-time places, km
  double moonPhase = 0;
};

PreciseEphemeris::~PreciseEphemeris() = default;

double radioRefractionDeg(double elDeg, double heightM) {
  const double h = std::clamp(heightM / 1000.0, 0.0, 3.0);
  auto itu = [h](double t) {
    return 1.0 / (1.314 + 0.6437 * t + 0.02869 * t * t + h * (0.2305 + 0.09428 * t + 0.01096 * t * t) +
                  0.008583 * h * h);
  };
  if (!std::isfinite(elDeg)) return 0.0;
  if (elDeg <= 10.0) return itu(std::max(elDeg, -1.0));
  if (elDeg >= 90.0) return 0.0;
  return itu(10.0) * std::tan(10.0 * ERFA_DD2R) / std::tan(elDeg * ERFA_DD2R);
}

QString formatRaHhMmSs(double raDeg) {
  if (!std::isfinite(raDeg)) return QStringLiteral("--:--:--");
  long long s = std::llround(raDeg / 15.0 * 3600.0) % 86400;
  if (s < 0) s += 86400;
  return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString quarterName(double phase) {
  static const char* const names[4] = {"First", "Second", "Third", "Last"};
  if (!std::isfinite(phase)) return {};
  const int i = std::clamp(static_cast<int>(std::floor(phase * 4.0)), 0, 3);
  return QString::fromLatin1(names[i]);
}

PreciseEphemeris::PreciseEphemeris(const QString& dataDir)
    : dataDir_(dataDir.isEmpty() ? QStringLiteral(SKYFOLLOW_SWE_DATA_DIR) : dataDir),
      cache_(std::make_unique<InstantCache>()) {
  invalidate(s_);
  // Probe once so description() names the ephemeris before the first computation.
  selectDataDir();
  double x[6];
  char serr[AS_MAXCH] = "";
  int32 flags = swe_calc(ERFA_DJ00, SE_MOON, kSweFlags, x, serr);
  if (flags >= 0 && (flags & SEFLG_SWIEPH)) flags = swe_calc(ERFA_DJ00, SE_SUN, kSweFlags, x, serr);
  noteEphemerisInUse(flags, serr);
}

void PreciseEphemeris::selectDataDir() const {
  const QByteArray path = dataDir_.toLocal8Bit();
  if (!swePathSet() || currentSwePath() != path) {
    swe_set_ephe_path(path.constData());
    currentSwePath() = path;
    swePathSet() = true;
  }
}

void PreciseEphemeris::releaseThreadState() {
  swe_close();
  swePathSet() = false;  // the next computation on this thread sets the path again
}

void PreciseEphemeris::noteEphemerisInUse(int returnedFlags, const char* message) {
  const bool files = returnedFlags >= 0 && (returnedFlags & SEFLG_SWIEPH);
  const bool changed = !logged_ || files != usesFiles_;
  usesFiles_ = files;
  char version[AS_MAXCH] = "";
  swe_version(version);
  if (files) {
    double start = 0, end = 0;
    int denum = 0;
    swe_get_current_file_data(1, &start, &end, &denum);  // the Moon file
    description_ = QStringLiteral("Swiss Ephemeris %1 with JPL DE%2 data files (%3); ERFA IAU 2000B reduction")
                       .arg(QString::fromLatin1(version))
                       .arg(denum > 0 ? denum : 431)
                       .arg(dataDir_);
  } else {
    description_ = QStringLiteral("Moshier analytical ephemeris (Swiss Ephemeris %1; data files not found in %2); ERFA IAU 2000B reduction")
                       .arg(QString::fromLatin1(version), dataDir_);
  }
  // Logged once per process and ephemeris in use, not per instance.
  static QMutex lastLoggedMutex;
  static QString lastLogged;
  const QMutexLocker lock(&lastLoggedMutex);
  if (changed && lastLogged != description_) {
    lastLogged = description_;
    if (files) {
      qCInfo(lcEphemeris).noquote() << "Ephemeris:" << description_;
    } else {
      qCWarning(lcEphemeris).noquote() << "Ephemeris:" << description_ << "-" << message;
    }
  }
  logged_ = true;
}

void PreciseEphemeris::DataToDLL(int year, int month, int day, int hour, int minute, int second,
                                 double heightM, double latDeg, double lonDeg, int refraction,
                                 int body, double freqMHz) {
  if (body != 0 && body != 1) {
    invalidate(s_);
    return;
  }
  // Carry out-of-range fields into the calendar first, then let ERFA build the
  // UTC quasi-JD, which counts a leap-second day as 86401 s.
  const DateTime t = encodeDateTime(year, month, day, hour, minute, second);
  const double days = std::floor(t);
  const TimeFields f = decodeDateTime(t);
  double utc1 = kJdOf1899_12_30 + days, utc2 = t - days;
  if (days > -693593 && days < 2958466 &&  // years 1..9999
      eraDtf2d("UTC", f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second + f.MSec / 1000.0, &utc1,
               &utc2) < 0) {
    invalidate(s_);
    return;
  }
  computeAt(utc1, utc2, heightM, latDeg, lonDeg, refraction != 0,
            body == 1 ? Body::Sun : Body::Moon, freqMHz);
}

bool PreciseEphemeris::prepareInstant(double utcJd1, double utcJd2) {
  InstantCache& c = *cache_;
  if (c.valid && c.utc1 == utcJd1 && c.utc2 == utcJd2) return true;
  c.valid = false;
  selectDataDir();

  // Time scales: UT1 = UTC; TT from the leap-second table (Delta T before 1960).
  double tt1, tt2;
  if (utcJd1 + utcJd2 < kJd1960) {
    char serr[AS_MAXCH] = "";
    tt1 = utcJd1;
    tt2 = utcJd2 + swe_deltat_ex(utcJd1 + utcJd2, SEFLG_SWIEPH, serr);
    c.ttMinusUtcS = ((tt1 - utcJd1) + (tt2 - utcJd2)) * ERFA_DAYSEC;
  } else {
    double tai1, tai2;
    if (eraUtctai(utcJd1, utcJd2, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &tt1, &tt2) < 0) {
      return false;
    }
    int iy, im, id;
    double fd, dat = 0;
    eraJd2cal(utcJd1, utcJd2, &iy, &im, &id, &fd);
    eraDat(iy, im, id, fd, &dat);
    c.ttMinusUtcS = dat + 32.184;
  }
  const double ut1a = utcJd1, ut1b = utcJd2;

  // Earth orientation: GCRS -> true equator and equinox of date, sidereal time.
  double dpsi, deps, epsa, rb[3][3], rp[3][3], rbp[3][3], rn[3][3], rbpn[3][3];
  eraPn00b(tt1, tt2, &dpsi, &deps, &epsa, rb, rp, rbp, rn, rbpn);
  c.gast = eraAnp(eraGmst00(ut1a, ut1b, tt1, tt2) + eraEe00(tt1, tt2, epsa, dpsi));

  // Geocentric geometric states of the Sun and the Moon (ICRS -> of date).
  double x[6];
  char serr[AS_MAXCH] = "";
  const double tjd = tt1 + tt2;
  BodyState& sun = c.sun;
  BodyState& moon = c.moon;
  const int32 flagsSun = swe_calc(tjd, SE_SUN, kSweFlags, x, serr);
  if (flagsSun < 0) {
    noteEphemerisInUse(flagsSun, serr);
    return false;
  }
  sun.p = rotate(rbpn, Vec{x[0] * kAu, x[1] * kAu, x[2] * kAu});
  sun.v = rotate(rbpn, Vec{x[3] * kAu / ERFA_DAYSEC, x[4] * kAu / ERFA_DAYSEC, x[5] * kAu / ERFA_DAYSEC});
  const double rs = norm(sun.p);
  sun.a = mul(sun.p, -kGmSunEarth / (rs * rs * rs));
  const int32 flagsMoon = swe_calc(tjd, SE_MOON, kSweFlags, x, serr);
  if (flagsMoon < 0) {
    noteEphemerisInUse(flagsMoon, serr);
    return false;
  }
  moon.p = rotate(rbpn, Vec{x[0] * kAu, x[1] * kAu, x[2] * kAu});
  moon.v = rotate(rbpn, Vec{x[3] * kAu / ERFA_DAYSEC, x[4] * kAu / ERFA_DAYSEC, x[5] * kAu / ERFA_DAYSEC});
  const double rm = norm(moon.p);
  const Vec sm = sub(sun.p, moon.p);
  const double rsm = norm(sm);
  moon.a = add(mul(moon.p, -kGmEarthMoon / (rm * rm * rm)),
               mul(sub(mul(sm, 1.0 / (rsm * rsm * rsm)), mul(sun.p, 1.0 / (rs * rs * rs))), kGmSun));
  const bool files = (flagsSun & SEFLG_SWIEPH) && (flagsMoon & SEFLG_SWIEPH);
  if (!logged_ || files != usesFiles_) noteEphemerisInUse(files ? flagsMoon : SEFLG_MOSEPH, serr);

  // Rotation vectors of the bodies, frame of date.
  const double ttDays = (tt1 - ERFA_DJ00) + tt2;
  c.moonRotation = rotate(rbpn, rotationIcrs(Body::Moon, ttDays));
  c.sunRotation = rotate(rbpn, rotationIcrs(Body::Sun, ttDays));

  // Geocentric apparent places (the geocentre is at rest in the GCRS) and the
  // Moon's phase from the ecliptic longitudes of date.
  const Vec zero{0, 0, 0};
  c.moonGeo = lightTimeVector(moon, zero);
  c.sunGeo = lightTimeVector(sun, zero);
  const double eps = epsa + deps, ce = std::cos(eps), se = std::sin(eps);
  auto eclLon = [ce, se](const Vec& p) { return std::atan2(p[1] * ce + p[2] * se, p[0]); };
  c.moonPhase = eraAnp(eclLon(c.moonGeo) - eclLon(c.sunGeo)) / ERFA_D2PI;

  c.utc1 = utcJd1;
  c.utc2 = utcJd2;
  c.valid = true;
  return true;
}

const EphemerisState& PreciseEphemeris::computeAt(double utcJd1, double utcJd2, double heightM,
                                                  double latDeg, double lonDeg, bool refraction,
                                                  Body body, double freqMHz) {
  invalidate(s_);
  if (!std::isfinite(utcJd1) || !std::isfinite(utcJd2) || !std::isfinite(heightM) ||
      !std::isfinite(latDeg) || !std::isfinite(lonDeg) || !std::isfinite(freqMHz) ||
      std::fabs(latDeg) > 90.0) {
    return s_;
  }
  if (!prepareInstant(utcJd1, utcJd2)) return s_;
  const InstantCache& c = *cache_;
  const double gast = c.gast;
  const BodyState& sun = c.sun;
  const BodyState& moon = c.moon;
  const double rs = norm(sun.p);

  // Station (WGS84) in the frame of date: position km, velocity km/s.
  const double lat = latDeg * ERFA_DD2R, lon = lonDeg * ERFA_DD2R;
  double pv[2][3];
  eraPvtob(lon, lat, heightM, 0.0, 0.0, 0.0, gast, pv);
  const Vec o{pv[0][0] / 1000.0, pv[0][1] / 1000.0, pv[0][2] / 1000.0};
  const Vec vo{pv[1][0] / 1000.0, pv[1][1] / 1000.0, pv[1][2] / 1000.0};

  const BodyState& b = body == Body::Sun ? sun : moon;
  const double radiusKm = body == Body::Sun ? kSunRadiusKm : kMoonRadiusKm;

  // Downlink: body at the bounce time t - tauD to the station at t.
  double tauD = norm(sub(b.p, o)) / kC;
  Vec d{};
  for (int i = 0; i < 3; ++i) {
    d = sub(positionBefore(b, tauD), o);
    tauD = norm(d) / kC;
  }
  const Vec bounce = positionBefore(b, tauD);
  const Vec vBounce = sub(b.v, mul(b.a, tauD));
  const double rho = norm(d);
  const Vec nD = mul(d, 1.0 / rho);

  // Uplink: station at the transmit time t - tauD - tauU to the body at the bounce.
  double tauU = tauD;
  Vec u{}, oTx{}, voTx{};
  for (int i = 0; i < 3; ++i) {
    const double back = -kEarthRate * (tauD + tauU);
    oTx = rotZ(o, back);
    u = sub(bounce, oTx);
    tauU = norm(u) / kC;
  }
  voTx = rotZ(vo, -kEarthRate * (tauD + tauU));
  const Vec nU = mul(u, 1.0 / norm(u));

  // Rates of the two light times; received frequency f (1 - d(tauD + tauU)/dt).
  const double tauDDot = dot(nD, sub(vBounce, vo)) / (kC + dot(nD, vBounce));
  const double tauUDot = (1.0 - tauDDot) * dot(nU, sub(vBounce, voTx)) / (kC - dot(nU, voTx));
  const double freqHz = freqMHz * 1e6;
  s_.rangeRateKmS = kC * tauDDot;
  s_.dopplerHz = -freqHz * (tauDDot + tauUDot);

  // Apparent direction: aberration for the station's velocity about the geocentre.
  const double vAbs = norm(vo) / kC;
  double pnat[3] = {nD[0], nD[1], nD[2]}, vc[3] = {vo[0] / kC, vo[1] / kC, vo[2] / kC}, ppr[3];
  eraAb(pnat, vc, rs / kAu, std::sqrt(1.0 - vAbs * vAbs), ppr);
  double ra, dec;
  eraC2s(ppr, &ra, &dec);
  ra = eraAnp(ra);
  const double ha = gast + lon - ra;
  double az, el;
  eraHd2ae(ha, dec, lat, &az, &el);
  double elDeg = el * ERFA_DR2D;
  if (refraction) elDeg += radioRefractionDeg(elDeg, heightM);

  s_.azDeg = az * ERFA_DR2D;
  s_.elDeg = elDeg;
  s_.raTopoDeg = ra * ERFA_DR2D;
  s_.decTopoDeg = dec * ERFA_DR2D;
  s_.ghaDeg = eraAnp(gast - ra) * ERFA_DR2D;
  s_.parallacticDeg = eraHd2pa(ha, dec, lat) * ERFA_DR2D;
  s_.distanceKm = rho;
  s_.diameterDeg = 2.0 * std::asin(std::min(1.0, radiusKm / rho)) * ERFA_DR2D;

  // Two-way path loss of the radar equation, isotropic antennas.
  if (freqHz > 0) {
    const double lambdaM = kC * 1000.0 / freqHz, rM = radiusKm * 1000.0, dM = rho * 1000.0;
    const double loss = lambdaM * lambdaM * kMoonReflectivity * rM * rM /
                        (64.0 * ERFA_DPI * ERFA_DPI * dM * dM * dM * dM);
    s_.lossDb = 10.0 * std::log10(loss);
  }

  // Limb-to-limb echo spread from the apparent rotation about the line of sight.
  const Vec& wRot = body == Body::Sun ? c.sunRotation : c.moonRotation;
  const Vec wLos = mul(cross(nD, sub(vBounce, vo)), 1.0 / rho);
  const Vec wApp = sub(wRot, wLos);
  s_.librationHz = 4.0 * std::fabs(freqHz) * radiusKm * norm(cross(nD, wApp)) / kC;

  const Vec& geoBody = body == Body::Sun ? c.sunGeo : c.moonGeo;
  double raG, decG, geoArr[3] = {geoBody[0], geoBody[1], geoBody[2]};
  eraC2s(geoArr, &raG, &decG);
  s_.raGeoDeg = eraAnp(raG) * ERFA_DR2D;
  s_.decGeoDeg = decG * ERFA_DR2D;

  // Illumination from the Sun-Moon-station angle.
  s_.moonPhase = c.moonPhase;
  const Vec moonTopo = body == Body::Moon ? d : lightTimeVector(moon, o);
  const Vec sunTopo = body == Body::Sun ? d : lightTimeVector(sun, o);
  const Vec toSun = sub(sunTopo, moonTopo), toStation = mul(moonTopo, -1.0);
  const double cosI = dot(toSun, toStation) / (norm(toSun) * norm(toStation));
  s_.moonIllumPct = 50.0 * (1.0 + cosI);
  s_.ttMinusUtcS = c.ttMinusUtcS;
  s_.valid = true;
  return s_;
}

QString PreciseEphemeris::GetRtAscHHMMSS() const { return formatRaHhMmSs(s_.raTopoDeg); }

QString PreciseEphemeris::GetQuarter() const { return quarterName(s_.moonPhase); }

double PreciseEphemeris::GetDXdistance(double lon1, double lat1, double lon2, double lat2,
                                       int mode) const {
  if (!(std::fabs(lat1) <= 90.0) || !(std::fabs(lat2) <= 90.0) || !std::isfinite(lon1) ||
      !std::isfinite(lon2)) {
    return kNaN;
  }
  double s12, azi1, azi2;
  GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
  if (mode == 1) return s12 / 1000.0;
  const double b = std::fmod(azi1 + 360.0, 360.0);
  return b >= 360.0 ? 0.0 : b;
}

}  // namespace skyfollow
