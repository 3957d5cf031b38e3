// The twenty grid rows of one tick: values, cut and uncut figures, the
// horizon flag and the cell texts of both display modes.
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>
#include <swephexp.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "objects/object_astronomy.h"
#include "objects/planet_position.h"
#include "objects/tracking_objects.h"

namespace skyfollow {
namespace {

constexpr long double kDeg = std::numbers::pi_v<long double> / 180;

class TrackingObjectsTest : public testing::Test {
 protected:
  TrackingObjectsTest() {
    in.Utc = TimeFields{2014, 10, 14, 0, 0, 0, 0};
    in.HomeLatDeg = 52;
    in.HomeLonDeg = 5;
  }
  const TrackingObjectRow& row(int gridRow) {
    const TrackingObjectRow* r = tick.findGridRow(gridRow);
    if (!r) throw std::out_of_range("grid row");
    return *r;
  }
  TrackingObjectsInput in;
  TrackingObjectsTick tick;
};

TEST_F(TrackingObjectsTest, RowsAreTheGridRowsInOrder) {
  tick = computeTrackingObjects(in);
  const char* names[] = {"Sagittarius A", "Cassiopeia A", "Cygnus A", "Taurus A", "Virgo A",
                         "Centaurus A", "Orion M42", "M17 NGC6618", "Perseus A", "Aquarius",
                         "Leo", "Pictor", "User RA/Dec", "Mercury", "Venus", "Mars", "Jupiter",
                         "Saturn", "Uranus", "Neptune"};
  for (int i = 0; i < 20; ++i) {
    const int gridRow = i < 13 ? i + 1 : i + 2;
    EXPECT_EQ(tick.Rows[i].GridRow, gridRow);
    EXPECT_STREQ(tick.Rows[i].Name, names[i]);
  }
  EXPECT_EQ(tick.findGridRow(14), nullptr);
  EXPECT_EQ(tick.findGridRow(0), nullptr);
  EXPECT_TRUE(row(13).UserRaDecCells);
  EXPECT_FALSE(row(12).UserRaDecCells);
}

TEST_F(TrackingObjectsTest, CellTexts) {
  tick = computeTrackingObjects(in);
  struct Case {
    int gridRow;
    const char *decRa, *decDec, *dmsRa, *dmsDec;
  } cases[] = {
      // Catalogue: right ascension cut to two decimals (17.76 h is 17:45:36),
      // declination as stored, a blank in place of a plus sign.
      {1, "17.76", "-29.01", "17:45:36 ", "-29:00:28 "},
      {2, "23.39", "58.81", "23:23:24 ", " 58:48:42 "},
      {10, "22.47", " 0.00", "22:28:12 ", " 00:00:00 "},
      {12, " 5.50", "-45.00", "05:30:00 ", "-45:00:00 "},
      // Planets: as computed, width 4, no sign for a positive declination.
      {16, "13.10", "-5.61", "13:05:45 ", "-05:36:51 "},
      {18, "9.36", "16.06", "09:21:21 ", "16:03:35 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.gridRow);
    const TrackingObjectRow& r = row(c.gridRow);
    EXPECT_EQ(r.Decimal.Ra, c.decRa);
    EXPECT_EQ(r.Decimal.Declination, c.decDec);
    EXPECT_EQ(r.Dms.Ra, c.dmsRa);
    EXPECT_EQ(r.Dms.Declination, c.dmsDec);
  }
}

TEST_F(TrackingObjectsTest, EveryRowIsConsistentWithItsFiguresAndWidths) {
  in.HomeLatDeg = -33.0L;
  in.HomeLonDeg = 148.26L;
  in.UserRaHours = 3.25L;
  in.UserDecDeg = 41.5L;
  tick = computeTrackingObjects(in);
  for (const TrackingObjectRow& r : tick.Rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(r.AzDeg, RoundDeg2(r.Horizon.AzRad));
    EXPECT_EQ(r.ElDeg, RoundDeg2(r.Horizon.ElRad));
    EXPECT_EQ(r.GhaDeg, RoundDeg2(r.Horizon.GhaRad));
    EXPECT_EQ(r.BelowHorizon, r.ElDeg < 0);
    const std::size_t width = r.GridRow < 14 ? 5 : 4;
    struct Cell {
      const std::string& text;
      long double value;
      std::size_t width;
    } cells[] = {{r.Decimal.Azimuth, r.AzDeg, width}, {r.Decimal.Elevation, r.ElDeg, width},
                 {r.Decimal.Gha, r.GhaDeg, 5}};
    for (const Cell& c : cells) {
      EXPECT_GE(c.text.size(), c.width) << c.text;
      EXPECT_NEAR(std::stod(c.text), static_cast<double>(c.value), 0.005) << c.text;
      EXPECT_EQ(c.text.substr(c.text.find('.')).size(), 3u) << c.text;
    }
    EXPECT_EQ(r.Dms.Azimuth, r.Decimal.Azimuth);
    EXPECT_EQ(r.Dms.Elevation, r.Decimal.Elevation);
    const SexagesimalParts gha = SexagesimalSplit(r.GhaDeg);
    EXPECT_EQ(r.Dms.Gha, gha.Whole + ":" + gha.Minutes + ":" + gha.Seconds + " ");
  }
}

// Horizon position of an equatorial place for the test station (52 N, 5 E),
// computed apart from the program's own formulas: ERFA's IAU 1982 sidereal
// time (UT1 = UTC) and ERFA's hour-angle transform. Degrees.
struct ErfaHorizon {
  double azDeg, elDeg, gstHours;
};
ErfaHorizon erfaHorizon(const TimeFields& t, double raDeg, double decDeg) {
  double ut1, ut2;
  eraDtf2d("UTC", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, &ut1, &ut2);
  const double gst = eraGmst82(ut1, ut2);
  double az, el;
  eraHd2ae(gst + 5 * ERFA_DD2R - raDeg * ERFA_DD2R, decDeg * ERFA_DD2R, 52 * ERFA_DD2R, &az, &el);
  return {az * ERFA_DR2D, el * ERFA_DR2D, gst * 12 / ERFA_DPI};
}

// The planets against the Swiss Ephemeris (geocentric apparent places; the
// classic elements are good to a few degrees, bench_objects measures by how
// much), and their horizon positions against ERFA from the row's own place.
TEST_F(TrackingObjectsTest, PlanetsAgainstAnIndependentEphemeris) {
  in.Utc = TimeFields{2031, 2, 3, 17, 45, 12, 987};  // milliseconds are ignored
  tick = computeTrackingObjects(in);
  const TimeFields whole{2031, 2, 3, 17, 45, 12, 0};
  EXPECT_NEAR(static_cast<double>(tick.GstHours), erfaHorizon(whole, 0, 0).gstHours, 0.2 / 3600);
  const int sweBodies[] = {SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE};
  const double toleranceDeg[] = {4, 1, 3.5, 1, 1, 1, 1.5};  // the measured worst cases, rounded up
  double utc1, utc2;
  eraDtf2d("UTC", 2031, 2, 3, 17, 45, 12, &utc1, &utc2);
  for (std::size_t i = 0; i < kPlanetElements.size(); ++i) {
    const TrackingObjectRow& r = row(15 + static_cast<int>(i));
    SCOPED_TRACE(r.Name);
    double x[6];
    char serr[AS_MAXCH];
    ASSERT_GE(swe_calc_ut(utc1 + utc2, sweBodies[i], SEFLG_MOSEPH | SEFLG_EQUATORIAL, x, serr), 0) << serr;
    const double raDeg = static_cast<double>(r.RaHours) * 15, decDeg = static_cast<double>(r.DecDeg);
    const double sep = std::acos(std::sin(decDeg * ERFA_DD2R) * std::sin(x[1] * ERFA_DD2R) +
                                 std::cos(decDeg * ERFA_DD2R) * std::cos(x[1] * ERFA_DD2R) *
                                     std::cos((raDeg - x[0]) * ERFA_DD2R)) * ERFA_DR2D;
    EXPECT_LT(sep, toleranceDeg[i]) << "RA " << raDeg << " Dec " << decDeg << ", expected " << x[0] << " "
                                    << x[1];
    const ErfaHorizon h = erfaHorizon(whole, raDeg, decDeg);
    EXPECT_NEAR(std::remainder(static_cast<double>(r.Horizon.AzRad / kDeg) - h.azDeg, 360.0), 0, 0.01);
    EXPECT_NEAR(static_cast<double>(r.Horizon.ElRad / kDeg), h.elDeg, 0.01);
  }
}

TEST_F(TrackingObjectsTest, UserPositionIsHoursAndDegrees) {
  // A user right ascension of 2 h is 30 deg, a declination of 10 is +10 deg.
  in.UserRaHours = 2;
  in.UserDecDeg = 10;
  tick = computeTrackingObjects(in);
  const ErfaHorizon h = erfaHorizon(in.Utc, 30, 10);
  const TrackingObjectRow& user = row(13);
  EXPECT_NEAR(std::remainder(static_cast<double>(user.Horizon.AzRad / kDeg) - h.azDeg, 360.0), 0, 0.01);
  EXPECT_NEAR(static_cast<double>(user.Horizon.ElRad / kDeg), h.elDeg, 0.01);
  EXPECT_EQ(user.RaHours, 2);
  EXPECT_EQ(user.DecDeg, 10);
  EXPECT_EQ(user.Decimal.Ra, "2.00");
  EXPECT_EQ(user.Dms.Declination, "10.00");  // the typed cells are not turned into d:m:s
}

TEST_F(TrackingObjectsTest, ElevationJustBelowTheHorizonIsCutToZeroAndNotFlagged) {
  // Station on the equator at Greenwich, user object on the equator at hour
  // angle 90 deg + e: its elevation is -e.
  in.HomeLatDeg = 0;
  in.HomeLonDeg = 0;
  in.UserDecDeg = 0;
  const long double gst = computeTrackingObjects(in).GstHours;
  struct Case {
    long double depressionDeg;
    long double shownDeg;
    const char* text;
    bool below;
  } cases[] = {{0.01L, 0.0L, " 0.00", false},
               {0.02L, -0.01L, "-0.01", true},
               {1.234L, -1.22L, "-1.22", true}};  // cut toward zero
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "elevation -" << static_cast<double>(c.depressionDeg));
    long double raDeg = std::fmod(gst * 15 - 90 - c.depressionDeg + 720, 360.0L);
    in.UserRaHours = raDeg / 15;
    tick = computeTrackingObjects(in);
    const TrackingObjectRow& user = row(13);
    EXPECT_NEAR(static_cast<double>(user.Horizon.ElRad / kDeg),
                -static_cast<double>(c.depressionDeg), 1e-9);
    EXPECT_NEAR(static_cast<double>(user.ElDeg), static_cast<double>(c.shownDeg), 1e-12);
    EXPECT_EQ(user.Decimal.Elevation, c.text);
    EXPECT_EQ(user.BelowHorizon, c.below);
  }
}

TEST_F(TrackingObjectsTest, AHugeTypedUserValueKeepsTheTickGoing) {
  // The key filter admits any number of digits.
  in.UserRaHours = 99999999999999999999.0L;
  in.UserDecDeg = 123456789012345678901234.0L;
  tick = computeTrackingObjects(in);
  const TrackingObjectRow& user = row(13);
  EXPECT_TRUE(std::isfinite(user.Horizon.AzRad) && std::isfinite(user.Horizon.ElRad));
  EXPECT_EQ(user.Decimal.Ra, "100000000000000000000.00");  // nearest long double
  EXPECT_EQ(row(1).Decimal.Ra, "17.76");
}

TEST_F(TrackingObjectsTest, DecimalCellsUseTheGivenSeparator) {
  in.DecimalPoint = ',';
  tick = computeTrackingObjects(in);
  EXPECT_EQ(row(1).Decimal.Ra, "17,76");
  EXPECT_EQ(row(18).Decimal.Declination, "16,06");
  EXPECT_EQ(row(1).Dms.Ra, "17:45:36 ");
}

}  // namespace
}  // namespace skyfollow
