// Adding a station from a call sign and a locator: the locator square's
// centre, the checks of an entry, the proposed time zone, the row it fills
// and what "Dx selection" then reads from that row; and numbers typed into
// the table's numeric columns kept as numbers through the file.
#include <gtest/gtest.h>

#include <cmath>

#include "stations/callsign_lookup.h"
#include "stations/grid_ini.h"
#include "stations/station_csv.h"
#include "stations/station_entry.h"
#include "stations/station_form.h"
#include "stations/station_table.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

using namespace skyfollow;

namespace {

const QByteArray kSampleCty =
    "Netherlands:              14:  27:  EU:   52.28:    -5.47:    -1.0:  PA:\n"
    "    PA,PB,PC,PD,PE,PF,PG,PH,PI;\n"
    "India:                    22:  41:  AS:   22.50:   -77.58:    -5.5:  VU:\n"
    "    8T,8U,8V,8W,8X,8Y,AT,AU,AV,AW,VT,VU,VV,VW;\n";

CallsignLookup sampleLookup() {
  QList<DxccEntity> entities;
  EXPECT_TRUE(parseCtyDat(kSampleCty, entities, nullptr));
  return CallsignLookup(entities);
}

TEST(LocatorCentre, SquaresOfFourAndSixCharacters) {
  // Field 20 x 10 degrees, square 2 x 1, subsquare 5' x 2.5' from 180 W, 90 S.
  const struct {
    const char* locator;
    double lat, lon;
  } cases[] = {
      {"JO22", 52.5, 5.0},
      {"jo22", 52.5, 5.0},
      {"JO22ab", 52.0 + 1.5 / 24, 4.0 + 1.0 / 24},
      {"QF46ox", -34.0 + 23.5 / 24, 148.0 + 14.5 / 12},
      {"AA00aa", -90.0 + 1.0 / 48, -180.0 + 1.0 / 24},
      {"RR99xx", 90.0 - 1.0 / 48, 180.0 - 1.0 / 24},
      {"FN42", 42.5, -71.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    const auto p = locatorCentre(QString::fromLatin1(c.locator));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->latDeg, c.lat, 1e-9);
    EXPECT_NEAR(p->lonEastDeg, c.lon, 1e-9);
    // The square the table's own locators name contains its centre.
    EXPECT_TRUE(locatorContains(maidenheadLocator(p->latDeg, p->lonEastDeg), *p));
    const QString square = QString::fromLatin1(c.locator).left(4).toUpper();
    EXPECT_TRUE(maidenheadLocator(p->latDeg, p->lonEastDeg).startsWith(square));
  }
  for (const char* bad : {"", "JO2", "JO22a", "SA22", "JA2X", "JO22yz", "JO22ab1", "5O22"}) {
    EXPECT_FALSE(locatorCentre(QString::fromLatin1(bad))) << bad;
  }
}

TEST(StationEntryCheck, TakesTheCentreOrTheTypedPositionAndProposesTheTimeZone) {
  const CallsignLookup lookup = sampleLookup();
  StationEntry e;
  e.call = QStringLiteral(" pa3xyz ");
  e.locator = QStringLiteral("jo22ab");
  e.height = QStringLiteral("12.5");
  StationEntryCheck c = checkStationEntry(e, lookup);
  ASSERT_TRUE(c.station) << c.error.toStdString();
  EXPECT_EQ(c.station->call, QStringLiteral("PA3XYZ"));
  EXPECT_EQ(c.station->location, QStringLiteral("PA3XYZ"));  // none typed
  EXPECT_EQ(c.station->locator, QStringLiteral("JO22ab"));
  EXPECT_NEAR(c.station->latDeg, 52.0625, 1e-9);
  EXPECT_NEAR(c.station->lonEastDeg, 4.0 + 1.0 / 24, 1e-9);
  EXPECT_EQ(c.station->heightM, 12.5);
  EXPECT_EQ(c.station->timeZoneHours, 1.0);  // the Netherlands, east of UTC

  e.call = QStringLiteral("VU2ABC");
  e.locator.clear();
  e.latitude = QStringLiteral("12.9716");
  e.longitude = QStringLiteral("77.5946");
  e.location = QStringLiteral("Bengaluru");
  c = checkStationEntry(e, lookup);
  ASSERT_TRUE(c.station) << c.error.toStdString();
  EXPECT_EQ(c.station->latDeg, 12.9716);
  EXPECT_EQ(c.station->lonEastDeg, 77.5946);
  EXPECT_EQ(c.station->locator, maidenheadLocator(12.9716, 77.5946));
  EXPECT_EQ(c.station->timeZoneHours, 5.5);
  e.timeZone = QStringLiteral("-3");  // typed wins
  EXPECT_EQ(checkStationEntry(e, lookup).station->timeZoneHours, -3.0);
}

TEST(StationEntryCheck, RefusesWhatTheReadersRefuse) {
  const CallsignLookup lookup = sampleLookup();
  const auto entry = [](const char* call, const char* locator, const char* lat, const char* lon, const char* height,
                        const char* zone, const char* location = "") {
    return StationEntry{QString::fromLatin1(call),   QString::fromLatin1(location), QString::fromLatin1(locator),
                        QString::fromLatin1(lat),    QString::fromLatin1(lon),      QString::fromLatin1(height),
                        QString::fromLatin1(zone)};
  };
  const struct {
    StationEntry e;
    const char* why;
  } cases[] = {
      {entry("", "JO22", "", "", "", "1"), "call sign"},
      {entry("PA3XYZ/P1", "JO22", "", "", "", "1"), "call sign"},  // 9 characters
      {entry("PA3 XYZ", "JO22", "", "", "", "1"), "call sign"},
      {entry("PA3XYZ", "JO22", "", "", "", "1", "A place far too long"), "location"},
      {entry("PA3XYZ", "JO2", "", "", "", "1"), "locator"},
      {entry("PA3XYZ", "", "", "", "", "1"), "locator, or the latitude"},
      {entry("PA3XYZ", "", "91", "5", "", "1"), "latitude"},
      {entry("PA3XYZ", "", "52", "", "", "1"), "longitude"},
      {entry("PA3XYZ", "", "52", "-180.5", "", "1"), "longitude"},
      {entry("PA3XYZ", "JO22", "40", "5", "", "1"), "outside the locator square JO22"},
      {entry("PA3XYZ", "JO22", "", "", "high", "1"), "height"},
      {entry("PA3XYZ", "JO22", "", "", "inf", "1"), "height"},
      {entry("PA3XYZ", "JO22", "", "", "", "15"), "time zone"},
      {entry("PA3XYZ", "JO22", "", "", "", "one"), "time zone"},
      {entry("XX9XYZ", "JO22", "", "", "", ""), "give its time zone"},  // no country for the call
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const StationEntryCheck r = checkStationEntry(c.e, lookup);
    EXPECT_FALSE(r.station);
    EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.why))) << r.error.toStdString();
  }
}

struct AddStationTest : ::testing::Test {
  TrackingState state;
  DisplayModel mainDisplay;
  test::RecordingMessageBoxes boxes;
  StationForm form{StationFormLinks{state, mainDisplay, boxes, {}}};

  AddStationTest() {
    form.setCallsignLookup(sampleLookup());
    form.grid.setTable(stationTableTemplate(kUserFirstRow + 2));
    state.HomeLocation = QStringLiteral("Parkes");
    state.HomeGrid = QStringLiteral("QF46ox");
  }
  NewStation checked(const char* call, const char* locator) {
    StationEntry e;
    e.call = QString::fromLatin1(call);
    e.locator = QString::fromLatin1(locator);
    const StationEntryCheck c = form.checkEntry(e);
    EXPECT_TRUE(c.station) << c.error.toStdString();
    return c.station.value_or(NewStation{});
  }
};

TEST_F(AddStationTest, FillsTheNextFreeUserRowThatDxSelectionThenReads) {
  form.grid.setText(kColCall, kUserFirstRow, QStringLiteral("ON4XX"));  // a row in use
  const int row = form.addStation(checked("PA3XYZ", "JO22ab"));
  EXPECT_EQ(row, kUserFirstRow + 1);
  EXPECT_EQ(form.grid.currentRow(), row);
  EXPECT_TRUE(form.grid.editing());
  EXPECT_TRUE(form.hasUnsavedChanges());
  for (int col : stationNumericColumns()) EXPECT_EQ(form.grid.cell(col, row).type, CellType::Number) << col;
  EXPECT_EQ(form.grid.shownText(kColLatHemisphere, row), QStringLiteral("N"));

  // The table is full now: the next station gets a new row at the end.
  const int west = form.addStation(checked("PA3ABC", "FN42"));
  EXPECT_EQ(west, kUserFirstRow + 2);
  EXPECT_EQ(form.grid.rowTotal(), kUserFirstRow + 3);
  EXPECT_EQ(form.grid.shownText(kColLonHemisphere, west), QStringLiteral("W"));

  boxes.confirmAnswer = false;
  form.grid.setCurrentCell(0, row);
  form.DxSelectClick();
  EXPECT_TRUE(state.DxShown);
  EXPECT_EQ(state.DxCall, QStringLiteral("PA3XYZ"));
  EXPECT_EQ(state.DxGrid, QStringLiteral("JO22ab"));
  EXPECT_EQ(double(state.DxTimeZone), 1.0);
  // Degrees, minutes and whole seconds: within half a second of the centre.
  EXPECT_NEAR(double(state.DxLat), 52.0625, 0.5 / 3600);
  EXPECT_NEAR(double(state.DxLon), 4.0 + 1.0 / 24, 0.5 / 3600);
  form.grid.setCurrentCell(0, west);
  form.DxSelectClick();
  EXPECT_NEAR(double(state.DxLat), 42.5, 0.5 / 3600);
  EXPECT_NEAR(double(state.DxLon), -71.0, 0.5 / 3600);
}

TEST_F(AddStationTest, NumbersTypedIntoNumericColumnsStayNumbersInTheFile) {
  test::TempWorkDir dir;
  const auto type = [&](int col, const char* text) {
    form.grid.setData(form.grid.index(kUserFirstRow, col), QString::fromLatin1(text));
  };
  type(kColTimeZone, " -3.5");
  type(kColHeight, "120");
  type(kColLatDeg, "abc");    // no number: text, as typed
  type(kColLocator, "1234");  // a text column keeps digits as text
  type(kColLatMin, "7");
  type(kColLatMin, "");       // cleared
  const GridModel& g = form.grid;
  EXPECT_EQ(g.cell(kColTimeZone, kUserFirstRow).type, CellType::Number);
  EXPECT_EQ(g.cell(kColTimeZone, kUserFirstRow).number, -3.5);
  EXPECT_EQ(g.cell(kColLatDeg, kUserFirstRow).type, CellType::Text);
  EXPECT_EQ(g.cell(kColLocator, kUserFirstRow).type, CellType::Text);
  EXPECT_TRUE(g.cell(kColLatMin, kUserFirstRow).isEmpty());

  // Exported as numbers too.
  const QByteArray csv = exportCellsCsv(g.table());
  EXPECT_TRUE(csv.contains("4,460,number,120")) << csv.toStdString();
  EXPECT_TRUE(csv.contains("3,460,text,1234")) << csv.toStdString();

  form.SaveINIClick();
  GridModel back;
  ASSERT_TRUE(GridIniLoad(back, dir.filePath(kStationFileName)).ok());
  EXPECT_EQ(back.cell(kColHeight, kUserFirstRow).type, CellType::Number);
  EXPECT_EQ(back.cell(kColHeight, kUserFirstRow).number, 120.0);
  EXPECT_EQ(back.cell(kColLocator, kUserFirstRow).type, CellType::Text);
}

}  // namespace
