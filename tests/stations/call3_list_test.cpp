// The EME call list: Windows line ends, code page 1252 and broken lines, and
// a call found only in the list chosen as DX or home in the station window.

#include <gtest/gtest.h>

#include "core/display_model.h"
#include "core/tracking_state.h"
#include "stations/call3_list.h"
#include "stations/station_form.h"
#include "stations/station_table.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

TEST(Call3List, ReadsCallsAndGridsSkippingBrokenLines) {
  const QByteArray file =
      "// CALL3.TXT of the EME community\r\n"
      "//  another comment, W5UN,EM13\r\n"
      "DL7APV,JO62RO,,,,,\r\n"
      "k1jt,fn20,Joe \xe9\xe8 Taylor,\r\n"    // lower case, code page 1252 in a later field
      "OH2XX,,\r\n"                            // no grid: known, not placed
      "\r\n"
      "broken line without commas\r\n"         // no call
      "PA3XYZ,JO99ZZ\r\n"                      // no grid square
      "W5\xe9N,EM13\r\n"                       // 1252 inside the call
      "VK2ZAB,QF46ox\n"                        // a Unix line end
      "G4ABC,IO91wm";                          // no line end at all
  const Call3List list = Call3List::parse(file);
  EXPECT_EQ(list.size(), 5);
  EXPECT_EQ(list.skippedLines(), 3);
  const struct {
    const char* call;
    const char* grid;
  } rows[] = {{"DL7APV", "JO62ro"}, {"K1JT", "FN20"}, {"oh2xx", ""}, {"VK2ZAB", "QF46ox"}, {"G4ABC", "IO91wm"}};
  for (const auto& r : rows) {
    const Call3List::Entry* e = list.find(QString::fromLatin1(r.call));
    ASSERT_NE(e, nullptr) << r.call;
    EXPECT_EQ(e->grid, QString::fromLatin1(r.grid)) << r.call;
  }
  EXPECT_EQ(list.find(QStringLiteral("W5UN")), nullptr) << "only in a comment";
  EXPECT_EQ(list.find(QStringLiteral("PA3XYZ")), nullptr);
}

TEST(Call3List, LoadsFromTheWorkingFolderOnlyWhenThere) {
  TempWorkDir dir;
  Call3List list;
  EXPECT_FALSE(list.load(dir.filePath(QString::fromLatin1(kCall3FileName))));
  EXPECT_TRUE(list.isEmpty());
  ASSERT_TRUE(dir.write(QString::fromLatin1(kCall3FileName), "K1JT,FN20\r\n"));
  EXPECT_TRUE(list.load(dir.filePath(QString::fromLatin1(kCall3FileName))));
  EXPECT_NE(list.find(QStringLiteral("K1JT")), nullptr);
}

TEST(GridSquare, CentresAndRefusals) {
  const struct {
    const char* grid;
    bool ok;
    double lat, lon;
  } rows[] = {
      {"JO22", true, 52.5, 5.0},         {"jo22", true, 52.5, 5.0},
      {"AA00aa", true, -89.9791666667, -179.9583333333},
      {"RR99xx", true, 89.9791666667, 179.9583333333},
      {"FN20", true, 40.5, -75.0},       {"JO2", false, 0, 0},   {"JO22a", false, 0, 0},
      {"SA00", false, 0, 0},             {"JO22ZA", false, 0, 0}, {"JOAA", false, 0, 0}, {"", false, 0, 0},
  };
  for (const auto& r : rows) {
    double lat = 0, lon = 0;
    ASSERT_EQ(gridSquareCentre(QString::fromLatin1(r.grid), lat, lon), r.ok) << r.grid;
    if (!r.ok) continue;
    EXPECT_NEAR(lat, r.lat, 1e-9) << r.grid;
    EXPECT_NEAR(lon, r.lon, 1e-9) << r.grid;
  }
}

struct Call3FindTest : ::testing::Test {
  Call3FindTest() {
    form.grid.setTable(stationTableTemplate(kUserFirstRow + 5));
    form.grid.setText(kColLocation, 1, QStringLiteral("Germany"));
    form.grid.setText(kColCall, 1, QStringLiteral("DL"));
    form.setCallsignLookup(CallsignLookup{});
    form.setCall3List(Call3List::parse("DL7APV,JO62RO\r\nK1JT,\r\n"));
    state.HomeGrid = QStringLiteral("JO32kt");
  }
  void find(const QString& typed) {
    form.display.setCaption(QStringLiteral("Edit1"), typed);
    form.fire(QStringLiteral("Edit1"), UiEvent::Change);
    form.Edit1KeyPress(u'\r');
  }
  TrackingState state;
  DisplayModel mainDisplay;
  RecordingMessageBoxes boxes;
  int saves = 0;
  StationForm form{StationFormLinks{state, mainDisplay, boxes, [this] { ++saves; }}};
};

TEST_F(Call3FindTest, AListedCallIsChosenAsDxOrHomeDirectly) {
  find(QStringLiteral("dl7apv"));
  ASSERT_TRUE(form.listChoice().has_value());
  EXPECT_EQ(form.display.caption("Edit1"), "DL7APV JO62ro (CALL3)");
  boxes.confirmAnswer = false;
  form.fire(QStringLiteral("DxSelect"), UiEvent::Click);
  double lat = 0, lon = 0;
  ASSERT_TRUE(gridSquareCentre(QStringLiteral("JO62ro"), lat, lon));
  EXPECT_EQ(state.DxCall, "DL7APV");
  EXPECT_EQ(state.DxGrid, "JO62ro");
  EXPECT_NEAR(double(state.DxLat), lat, 1e-9);
  EXPECT_NEAR(double(state.DxLon), lon, 1e-9);
  EXPECT_TRUE(state.DxShown);
  EXPECT_EQ(mainDisplay.caption("DxSource"), "Position: CALL3");
  EXPECT_EQ(saves, 0) << "No to the default question writes nothing";

  find(QStringLiteral("DL7APV"));
  boxes.confirmAnswer = true;
  form.fire(QStringLiteral("HomeStationSelect"), UiEvent::Click);
  EXPECT_EQ(state.HomeCall, "DL7APV");
  EXPECT_NEAR(double(state.HomeLon), lon, 1e-9);
  EXPECT_EQ(saves, 1);

  // A listed call without a grid, and a click in the table, choose nothing from the list.
  find(QStringLiteral("K1JT"));
  EXPECT_FALSE(form.listChoice().has_value());
  find(QStringLiteral("DL7APV"));
  form.grid.setCurrentCell(0, 1);
  form.fire(QStringLiteral("ProfGrid1"), UiEvent::Click);
  EXPECT_FALSE(form.listChoice().has_value());
}

}  // namespace
}  // namespace skyfollow::test
