#include "objects/precise_positions.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>

#include "core/precise_planets.h"
#include "objects/object_catalogue.h"

namespace skyfollow {

namespace {
constexpr double kJdOf1899_12_30 = 2415018.5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kUserIndex = 12;
constexpr int kFirstPlanetIndex = 13;

void invalidate(PrecisePlace& p) {
  p = PrecisePlace{};
  p.azDeg = p.elDeg = p.raHours = p.decDeg = p.ghaDeg = kNaN;
}
}  // namespace

// The star-independent parameters of one epoch and station.
struct PrecisePositions::Astrometry {
  bool valid = false;
  double utc1 = 0, utc2 = 0;
  double latDeg = 0, lonDeg = 0, heightM = 0;
  double lonRad = 0;
  double eo = 0;  // equation of the origins, rad
  eraASTROM astrom{};
};

PrecisePositions::PrecisePositions(double epochSpanS)
    : epochSpanS_(epochSpanS),
      astrometry_(std::make_unique<Astrometry>()),
      planets_(std::make_unique<PrecisePlanets>(QString(), epochSpanS)) {
  for (PrecisePlace& p : places_) invalidate(p);
}

PrecisePositions::~PrecisePositions() = default;

const std::array<PrecisePlace, 20>& PrecisePositions::compute(DateTime utc, double heightM,
                                                              const TrackingObjectsInput& in) {
  const double days = std::floor(utc);
  return computeAt(kJdOf1899_12_30 + days, utc - days, static_cast<double>(in.HomeLatDeg),
                   static_cast<double>(in.HomeLonDeg), heightM,
                   static_cast<double>(in.UserRaHours), static_cast<double>(in.UserDecDeg));
}

const std::array<PrecisePlace, 20>& PrecisePositions::computeAt(double utcJd1, double utcJd2,
                                                                double latDeg, double lonDeg,
                                                                double heightM, double userRaHours,
                                                                double userDecDeg) {
  for (PrecisePlace& p : places_) invalidate(p);
  if (!std::isfinite(utcJd1) || !std::isfinite(utcJd2) || !std::isfinite(latDeg) ||
      !std::isfinite(lonDeg) || !std::isfinite(heightM) || std::fabs(latDeg) > 90.0)
    return places_;

  Astrometry& a = *astrometry_;
  const double dt = ((utcJd1 - a.utc1) + (utcJd2 - a.utc2)) * ERFA_DAYSEC;
  const bool sameStation = a.latDeg == latDeg && a.lonDeg == lonDeg && a.heightM == heightM;
  if (a.valid && sameStation && std::fabs(dt) <= epochSpanS_) {
    eraAper13(utcJd1, utcJd2, &a.astrom);  // UT1 = UTC
  } else {
    a.valid = false;
    a.lonRad = lonDeg * ERFA_DD2R;
    if (eraApco13(utcJd1, utcJd2, 0.0, a.lonRad, latDeg * ERFA_DD2R, heightM, 0.0, 0.0, 0.0, 0.0,
                  0.0, 0.0, &a.astrom, &a.eo) >= 0) {
      a.valid = true;
      a.utc1 = utcJd1;
      a.utc2 = utcJd2;
      a.latDeg = latDeg;
      a.lonDeg = lonDeg;
      a.heightM = heightM;
    }
  }
  if (a.valid) {
    for (std::size_t i = 0; i < ObjectCatalogue.size(); ++i) {
      starPlace(static_cast<double>(ObjectCatalogue[i].RaDeg) * ERFA_DD2R,
                static_cast<double>(ObjectCatalogue[i].DecDeg) * ERFA_DD2R, places_[i]);
    }
    starPlace(userRaHours * 15.0 * ERFA_DD2R, userDecDeg * ERFA_DD2R, places_[kUserIndex]);
  }

  const auto& planets = planets_->compute(utcJd1, utcJd2, latDeg, lonDeg, heightM);
  for (int i = 0; i < PrecisePlanets::kCount; ++i) {
    const PlanetPlace& p = planets[i];
    PrecisePlace& out = places_[kFirstPlanetIndex + i];
    out.valid = p.valid;
    out.azDeg = p.azDeg;
    out.elDeg = p.elDeg;
    out.raHours = p.raDeg / 15.0;
    out.decDeg = p.decDeg;
    out.ghaDeg = p.ghaDeg;
  }
  return places_;
}

void PrecisePositions::starPlace(double raRad, double decRad, PrecisePlace& out) const {
  const Astrometry& a = *astrometry_;
  double ri, di, aob, zob, hob, dob, rob;
  // ERFA takes the parameters by non-const pointer but only reads them.
  eraASTROM* astrom = const_cast<eraASTROM*>(&a.astrom);
  eraAtciqz(raRad, decRad, astrom, &ri, &di);
  eraAtioq(ri, di, astrom, &aob, &zob, &hob, &dob, &rob);
  out.valid = true;
  out.azDeg = aob * ERFA_DR2D;
  out.elDeg = 90.0 - zob * ERFA_DR2D;
  out.raHours = eraAnp(rob - a.eo) * ERFA_DR2D / 15.0;
  out.decDeg = dob * ERFA_DR2D;
  out.ghaDeg = eraAnp(hob - a.lonRad) * ERFA_DR2D;
}

}  // namespace skyfollow
