#include "objects/tracking_objects.h"

#include <cmath>
#include <numbers>

#include "objects/object_catalogue.h"
#include "objects/object_cells.h"
#include "objects/planet_position.h"

namespace skyfollow {

namespace {

constexpr long double kDegToRad = std::numbers::pi_v<long double> / 180;

constexpr int kUserGridRow = 13;
constexpr int kFirstPlanetGridRow = 15;

// Columns 1, 2 and 5 and the horizon flag, common to every row.
void setHorizonColumns(TrackingObjectRow& row, const HorizonPosition& h, int width,
                       char decimalPoint) {
  row.Horizon = h;
  row.AzDeg = RoundDeg2(h.AzRad);
  row.ElDeg = RoundDeg2(h.ElRad);
  row.GhaDeg = RoundDeg2(h.GhaRad);
  row.BelowHorizon = row.ElDeg < 0;

  row.Decimal.Azimuth = formatFixed2(row.AzDeg, width, decimalPoint);
  row.Decimal.Elevation = formatFixed2(row.ElDeg, width, decimalPoint);
  row.Decimal.Gha = formatFixed2(row.GhaDeg, 5, decimalPoint);
  row.Dms.Azimuth = row.Decimal.Azimuth;
  row.Dms.Elevation = row.Decimal.Elevation;
  row.Dms.Gha = formatSexagesimal(row.GhaDeg);
}

// Sine and cosine of the catalogue declinations, worked out once per run.
struct DecTerms {
  long double Sin = 0;
  long double Cos = 0;
};
const std::array<DecTerms, ObjectCatalogue.size()>& catalogueDecTerms() {
  static const auto terms = [] {
    std::array<DecTerms, ObjectCatalogue.size()> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const long double decRad = ObjectCatalogue[i].DecDeg * kDegToRad;
      t[i] = {std::sin(decRad), std::cos(decRad)};
    }
    return t;
  }();
  return terms;
}

}  // namespace

const TrackingObjectRow* TrackingObjectsTick::findGridRow(int gridRow) const {
  for (const TrackingObjectRow& row : Rows) {
    if (row.GridRow == gridRow) return &row;
  }
  return nullptr;
}

TrackingObjectsTick computeTrackingObjects(const TrackingObjectsInput& in) {
  const TimeFields& t = in.Utc;
  const long double utHours = t.Hour + t.Minute / 60.0L + t.Second / 3600.0L;
  const char dp = in.DecimalPoint;

  TrackingObjectsTick tick;
  tick.GstHours = SiderealTime(t.Year, t.Month, t.Day, utHours);
  tick.Julian = JulianDay(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  const HomeStationTerms home = homeStationTerms(in.HomeLatDeg, in.HomeLonDeg);
  std::size_t i = 0;

  // Catalogue rows 1-12: the right ascension in hours cut to two decimals, the
  // declination in degrees as stored (cutting it would show -45 as -44.99).
  const auto& decTerms = catalogueDecTerms();
  for (const CatalogueObject& obj : ObjectCatalogue) {
    const DecTerms& dec = decTerms[i];
    TrackingObjectRow& row = tick.Rows[i++];
    row.GridRow = static_cast<int>(i);
    row.Name = obj.Name;
    const long double raRad = obj.RaDeg * kDegToRad;
    setHorizonColumns(row, equatorialToHorizonTerms(raRad, dec.Sin, dec.Cos, tick.GstHours, home),
                      5, dp);
    row.RaHours = RoundDeg2(raRad / 15);
    row.DecDeg = obj.DecDeg;
    row.Decimal.Ra = formatFixed2(row.RaHours, 5, dp);
    row.Decimal.Declination = formatFixed2(row.DecDeg, 5, dp);
    row.Dms.Ra = formatSexagesimal(row.RaHours);
    row.Dms.Declination = formatSexagesimalSigned(row.DecDeg, " ");
  }

  // Row 13: the user's position; its R A and Declination cells stay as typed.
  {
    TrackingObjectRow& row = tick.Rows[i++];
    row.GridRow = kUserGridRow;
    row.Name = "User RA/Dec";
    row.UserRaDecCells = true;
    setHorizonColumns(row,
                      EquatorialToHorizon(in.UserRaHours * 15 * kDegToRad,
                                          in.UserDecDeg * kDegToRad, tick.GstHours, home),
                      5, dp);
    row.RaHours = in.UserRaHours;
    row.DecDeg = in.UserDecDeg;
    row.Decimal.Ra = formatFixed2(row.RaHours, 0, dp);
    row.Decimal.Declination = formatFixed2(row.DecDeg, 0, dp);
    row.Dms.Ra = row.Decimal.Ra;
    row.Dms.Declination = row.Decimal.Declination;
  }

  // Rows 15-21: the planets, right ascension and declination as computed.
  const PlanetDateTerms date = planetDateTerms(tick.Julian.D, tick.Julian.ObliquityDeg);
  int gridRow = kFirstPlanetGridRow;
  for (const PlanetElements& planet : kPlanetElements) {
    TrackingObjectRow& row = tick.Rows[i++];
    row.GridRow = gridRow++;
    row.Name = planet.Name;
    const PlanetPositionResult pos =
        PlanetPosition(planet, date);
    setHorizonColumns(row,
                      EquatorialToHorizon(pos.RaRad, pos.DecRad, tick.GstHours, home),
                      4, dp);
    row.RaHours = pos.RaHours;
    row.DecDeg = pos.DecDeg;
    row.Decimal.Ra = formatFixed2(row.RaHours, 4, dp);
    row.Decimal.Declination = formatFixed2(row.DecDeg, 4, dp);
    row.Dms.Ra = formatSexagesimal(row.RaHours);
    row.Dms.Declination = formatSexagesimalSigned(row.DecDeg, "");
  }
  return tick;
}

TrackingObjectsTick computeTrackingObjects(const TrackingObjectsInput& in,
                                           const std::array<PrecisePlace, 20>& places) {
  const TimeFields& t = in.Utc;
  const char dp = in.DecimalPoint;
  TrackingObjectsTick tick;
  tick.GstHours = SiderealTime(t.Year, t.Month, t.Day, t.Hour + t.Minute / 60.0L + t.Second / 3600.0L);
  tick.Julian = JulianDay(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  for (std::size_t i = 0; i < tick.Rows.size(); ++i) {
    TrackingObjectRow& row = tick.Rows[i];
    const PrecisePlace& p = places[i];
    const bool catalogue = i < ObjectCatalogue.size();
    const bool user = i == ObjectCatalogue.size();
    row.GridRow = catalogue || user ? static_cast<int>(i) + 1 : static_cast<int>(i) + 2;
    row.Name = catalogue ? ObjectCatalogue[i].Name
               : user    ? "User RA/Dec"
                         : kPlanetElements[i - ObjectCatalogue.size() - 1].Name;
    row.UserRaDecCells = user;
    row.AzDeg = p.azDeg;
    row.ElDeg = p.elDeg;
    row.GhaDeg = p.ghaDeg;
    row.Horizon = {p.ghaDeg * kDegToRad, p.elDeg * kDegToRad, p.azDeg * kDegToRad};
    row.BelowHorizon = p.elDeg < 0;
    const int width = catalogue || user ? 5 : 4;
    row.Decimal.Azimuth = formatFixed2(row.AzDeg, width, dp);
    row.Decimal.Elevation = formatFixed2(row.ElDeg, width, dp);
    row.Decimal.Gha = formatFixed2(row.GhaDeg, 5, dp);
    row.Dms.Azimuth = row.Decimal.Azimuth;
    row.Dms.Elevation = row.Decimal.Elevation;
    row.Dms.Gha = formatSexagesimal(row.GhaDeg);
    if (user) {
      row.RaHours = in.UserRaHours;
      row.DecDeg = in.UserDecDeg;
      row.Decimal.Ra = row.Dms.Ra = formatFixed2(row.RaHours, 0, dp);
      row.Decimal.Declination = row.Dms.Declination = formatFixed2(row.DecDeg, 0, dp);
      continue;
    }
    row.RaHours = p.raHours;
    row.DecDeg = p.decDeg;
    row.Decimal.Ra = formatFixed2(row.RaHours, width, dp);
    row.Decimal.Declination = formatFixed2(row.DecDeg, width, dp);
    row.Dms.Ra = formatSexagesimal(row.RaHours);
    row.Dms.Declination = formatSexagesimalSigned(row.DecDeg, catalogue ? " " : "");
  }
  return tick;
}

}  // namespace skyfollow
