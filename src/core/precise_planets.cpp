#include "core/precise_planets.h"

#include <erfa.h>
#include <erfam.h>
#include <swephexp.h>

#include <cmath>
#include <limits>

namespace skyfollow {

namespace {

using Vec = std::array<double, 3>;

constexpr double kC = 299792.458;       // km/s
constexpr double kAu = 149597870.700;   // km
constexpr double kGmSun = 132712440018.0;
constexpr double kEarthRate = 1.00273781191135448 * ERFA_D2PI / ERFA_DAYSEC;  // rad/s
constexpr double kJd1960 = 2436934.5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kSweBodies[PrecisePlanets::kCount] = {SE_MERCURY, SE_VENUS,  SE_MARS,   SE_JUPITER,
                                                    SE_SATURN,  SE_URANUS, SE_NEPTUNE};
constexpr int32 kSweFlags = SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_J2000 | SEFLG_ICRS |
                            SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NOABERR |
                            SEFLG_NOGDEFL;

inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec mul(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
inline Vec rotate(const double r[3][3], const Vec& a) {
  return {r[0][0] * a[0] + r[0][1] * a[1] + r[0][2] * a[2],
          r[1][0] * a[0] + r[1][1] * a[1] + r[1][2] * a[2],
          r[2][0] * a[0] + r[2][1] * a[1] + r[2][2] * a[2]};
}

// Geometric geocentric state, true equator and equinox of date: km, km/s, km/s^2.
struct BodyState {
  Vec p{}, v{}, a{};
};

inline Vec positionBefore(const BodyState& b, double tau) {
  return add(sub(b.p, mul(b.v, tau)), mul(b.a, 0.5 * tau * tau));
}

void invalidate(PlanetPlace& p) {
  p = PlanetPlace{};
  p.azDeg = p.elDeg = p.raDeg = p.decDeg = p.ghaDeg = p.distanceKm = kNaN;
}

}  // namespace

struct PrecisePlanets::Epoch {
  bool valid = false;
  double utc1 = 0, utc2 = 0;
  double gast = 0;    // Greenwich apparent sidereal time, rad
  double sunAu = 1;   // Sun-Earth distance, AU
  std::array<BodyState, kCount> planets{};
};

PrecisePlanets::PrecisePlanets(const QString& dataDir, double epochSpanS)
    : dataDir_(dataDir.isEmpty() ? QStringLiteral(SKYFOLLOW_SWE_DATA_DIR) : dataDir),
      epochSpanS_(epochSpanS),
      epoch_(std::make_unique<Epoch>()) {
  swe_set_ephe_path(dataDir_.toLocal8Bit().constData());
  for (PlanetPlace& p : places_) invalidate(p);
}

PrecisePlanets::~PrecisePlanets() = default;

bool PrecisePlanets::prepareEpoch(double utcJd1, double utcJd2) {
  Epoch& e = *epoch_;
  e.valid = false;
  double tt1, tt2;
  char serr[AS_MAXCH] = "";
  if (utcJd1 + utcJd2 < kJd1960) {
    tt1 = utcJd1;
    tt2 = utcJd2 + swe_deltat_ex(utcJd1 + utcJd2, SEFLG_SWIEPH, serr);
  } else {
    double tai1, tai2;
    if (eraUtctai(utcJd1, utcJd2, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &tt1, &tt2) < 0)
      return false;
  }
  double dpsi, deps, epsa, rb[3][3], rp[3][3], rbp[3][3], rn[3][3], rbpn[3][3];
  eraPn00b(tt1, tt2, &dpsi, &deps, &epsa, rb, rp, rbp, rn, rbpn);
  e.gast = eraAnp(eraGmst00(utcJd1, utcJd2, tt1, tt2) + eraEe00(tt1, tt2, epsa, dpsi));

  const double tjd = tt1 + tt2;
  double x[6];
  auto state = [&](int body, BodyState& b) {
    if (swe_calc(tjd, body, kSweFlags, x, serr) < 0) return false;
    b.p = rotate(rbpn, Vec{x[0] * kAu, x[1] * kAu, x[2] * kAu});
    b.v = rotate(rbpn, mul(Vec{x[3], x[4], x[5]}, kAu / ERFA_DAYSEC));
    return true;
  };
  BodyState sun;
  if (!state(SE_SUN, sun)) return false;
  const double rs = norm(sun.p);
  e.sunAu = rs / kAu;
  // The geocentre's own acceleration towards the Sun, felt by every planet's
  // geocentric state with the opposite sign.
  const Vec earthAcc = mul(sun.p, kGmSun / (rs * rs * rs));
  for (int i = 0; i < kCount; ++i) {
    BodyState& b = e.planets[i];
    if (!state(kSweBodies[i], b)) return false;
    const Vec helio = sub(b.p, sun.p);
    const double rh = norm(helio);
    b.a = sub(mul(helio, -kGmSun / (rh * rh * rh)), earthAcc);
  }
  e.utc1 = utcJd1;
  e.utc2 = utcJd2;
  e.valid = true;
  return true;
}

const std::array<PlanetPlace, PrecisePlanets::kCount>& PrecisePlanets::compute(
    double utcJd1, double utcJd2, double latDeg, double lonDeg, double heightM) {
  for (PlanetPlace& p : places_) invalidate(p);
  if (!std::isfinite(utcJd1) || !std::isfinite(utcJd2) || !std::isfinite(latDeg) ||
      !std::isfinite(lonDeg) || !std::isfinite(heightM) || std::fabs(latDeg) > 90.0)
    return places_;
  Epoch& e = *epoch_;
  double dt = ((utcJd1 - e.utc1) + (utcJd2 - e.utc2)) * ERFA_DAYSEC;
  if (!e.valid || !(std::fabs(dt) <= epochSpanS_)) {
    if (!prepareEpoch(utcJd1, utcJd2)) return places_;
    dt = 0;
  }
  const double gast = e.gast + kEarthRate * dt;

  // Station (WGS84) in the frame of date: position km, velocity km/s.
  const double lat = latDeg * ERFA_DD2R, lon = lonDeg * ERFA_DD2R;
  double pv[2][3];
  eraPvtob(lon, lat, heightM, 0.0, 0.0, 0.0, gast, pv);
  const Vec o{pv[0][0] / 1000.0, pv[0][1] / 1000.0, pv[0][2] / 1000.0};
  double vc[3] = {pv[1][0] / 1000.0 / kC, pv[1][1] / 1000.0 / kC, pv[1][2] / 1000.0 / kC};
  const double v2 = vc[0] * vc[0] + vc[1] * vc[1] + vc[2] * vc[2];
  const double bm1 = std::sqrt(1.0 - v2);

  for (int i = 0; i < kCount; ++i) {
    const BodyState& b0 = e.planets[i];
    // The epoch's state carried to the instant.
    BodyState b;
    b.p = add(add(b0.p, mul(b0.v, dt)), mul(b0.a, 0.5 * dt * dt));
    b.v = add(b0.v, mul(b0.a, dt));
    b.a = b0.a;
    // Light time from the station at the instant of reception.
    double tau = norm(sub(b.p, o)) / kC;
    Vec d{};
    for (int k = 0; k < 3; ++k) {
      d = sub(positionBefore(b, tau), o);
      tau = norm(d) / kC;
    }
    const double rho = norm(d);
    double pnat[3] = {d[0] / rho, d[1] / rho, d[2] / rho}, ppr[3];
    eraAb(pnat, vc, e.sunAu, bm1, ppr);
    double ra, dec;
    eraC2s(ppr, &ra, &dec);
    ra = eraAnp(ra);
    double az, el;
    eraHd2ae(gast + lon - ra, dec, lat, &az, &el);
    PlanetPlace& out = places_[i];
    out.valid = true;
    out.azDeg = az * ERFA_DR2D;
    out.elDeg = el * ERFA_DR2D;
    out.raDeg = ra * ERFA_DR2D;
    out.decDeg = dec * ERFA_DR2D;
    out.ghaDeg = eraAnp(gast - ra) * ERFA_DR2D;
    out.distanceKm = rho;
  }
  return places_;
}

}  // namespace skyfollow
