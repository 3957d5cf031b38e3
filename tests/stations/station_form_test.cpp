// The station database window's logic: reading a row into the home or DX
// station, the same-location rule, the fast find with its segment table and
// the call-sign look-up, the editable rows, saving, and edits kept across
// the main window's reloads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "stations/callsign_lookup.h"
#include "stations/fast_find.h"
#include "stations/grid_ini.h"
#include "stations/station_form.h"
#include "stations/station_table.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

using namespace skyfollow;
using skyfollow::test::RecordingMessageBoxes;
using Kind = RecordingMessageBoxes::Kind;

namespace {

const QString kShippedTable = QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini");

// A few entities in the country file's own form.
const QByteArray kSampleCty =
    "United States of America: 05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,AB,K,N,W,=AA1K/KL7;\n"
    "Netherlands:              14:  27:  EU:   52.28:    -5.47:    -1.0:  PA:\n"
    "    PA,PB,PC,PD,PE,PF,PG,PH,PI;\n";

struct StationFormTest : ::testing::Test {
  TrackingState state;
  DisplayModel mainDisplay;
  RecordingMessageBoxes boxes;
  int saves = 0;
  int closes = 0;
  int gridFocus = 0;
  QList<QPair<QString, QPoint>> placedMessages;
  std::optional<StationWindowPlacement> shownAt;
  StationForm form{StationFormLinks{state, mainDisplay, boxes, [this] { ++saves; }}};

  StationFormTest() {
    form.closeWindow = [this] { ++closes; };
    form.focusGrid = [this] { ++gridFocus; };
    form.mainWindowTopLeft = [] { return QPoint(10, 20); };
    form.showMessageAt = [this](const QString& t, QPoint p) { placedMessages.append({t, p}); };
    form.showWindow = [this](const StationWindowPlacement& p) { shownAt = p; };
    QList<DxccEntity> entities;
    EXPECT_TRUE(parseCtyDat(kSampleCty, entities, nullptr));
    form.setCallsignLookup(CallsignLookup(entities));
    state.HomeLocation = QStringLiteral("Parkes");
    state.HomeGrid = QStringLiteral("QF46ox");
  }

  // Row `row` of the table: the 13 cells as shown, "|"-separated; numbers typed as text.
  void putRow(int row, const QString& cells) {
    const QStringList c = cells.split(u'|');
    for (int col = 0; col < c.size(); ++col) form.grid.setText(col, row, c[col]);
  }
  void useTable(int rows = kUserFirstRow + 10) {
    form.grid.setTable(stationTableTemplate(rows));
  }
  void select(int row) {
    form.grid.setCurrentCell(0, row);
    form.fire(QStringLiteral("ProfGrid1"), UiEvent::Click);
  }
  void find(const QString& typed) {
    form.display.setCaption(QStringLiteral("Edit1"), typed);
    form.fire(QStringLiteral("Edit1"), UiEvent::Change);
    EXPECT_TRUE(form.Edit1KeyPress(u'\r'));
  }
};

TEST_F(StationFormTest, RowBecomesHomeStation) {
  // Only the hemisphere letter sets the sign; a cell that is no number
  // gives what its leading digits say.
  const struct {
    const char* cells;
    long double lat, lon, timeZone, height;
  } cases[] = {
      {"A|B|10|QF|5|37|30|0|S|145|30|0|W", -37.5L, -145.5L, 10, 5},
      {"A|B|10|QF|5|-37|30|0|S|-145|30|0|E", -37.5L, 145.5L, 10, 5},
      {"A|B|-5.5|QF|5|37|30|0|s|145|30|0|w", -37.5L, -145.5L, -5.5L, 5},
      {"A|B|0|QF|5|37|30|0|N|145|30|0|e", 37.5L, 145.5L, 0, 5},
      {"A|B|0|QF|5|37|30|0|n|145|30|0|x", 37.5L, 145.5L, 0, 5},
      {"A|B|0|QF|5|37|30|0||145|30|0|", 37.5L, 145.5L, 0, 5},
      {"A|B|9.5h|QF|15.7 m|52abc|0|36|South|4|x|0|West", -52.01L, -4, 9.5L, 15.7L},
  };
  useTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    putRow(kUserFirstRow, QString::fromLatin1(c.cells));
    select(kUserFirstRow);
    boxes.confirmAnswer = false;
    form.fire(QStringLiteral("HomeStationSelect"), UiEvent::Click);
    EXPECT_NEAR(double(state.HomeLat), double(c.lat), 1e-12);
    EXPECT_NEAR(double(state.HomeLon), double(c.lon), 1e-12);
    EXPECT_NEAR(double(state.HomeTimeZone), double(c.timeZone), 1e-12);
    EXPECT_NEAR(double(state.HomeHeight), double(c.height), 1e-12);
  }
  // Texts are cut to the widths of the station record; Yes saves the set-up.
  putRow(kUserFirstRow, QStringLiteral("Ruritania Royal Observatory|PA3XYZ/P2|2|JO22ab12|0|1|0|0|N|2|0|0|E"));
  boxes.confirmAnswer = true;
  boxes.clear();
  form.fire(QStringLiteral("HomeStationSelect"), UiEvent::Click);
  EXPECT_EQ(state.HomeLocation, QStringLiteral("Ruritania Royal"));
  EXPECT_EQ(state.HomeCall, QStringLiteral("PA3XYZ/P"));
  EXPECT_EQ(state.HomeGrid, QStringLiteral("JO22ab"));
  EXPECT_EQ(boxes.texts(Kind::Confirm), QStringList{kHomeDefaultQuestion});
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(closes, int(std::size(cases)) + 1);
}

TEST_F(StationFormTest, DxSelectionAndTheSameLocation) {
  const struct {
    const char* homeLocation;
    const char* homeGrid;
    const char* rowLocation;
    const char* rowGrid;
    bool accepted;
  } cases[] = {
      {"Parkes", "QF46ox", "Parkes", "JO22ab", false},   // same location text
      {"Parkes", "QF46ox", "Elsewhere", "QF46ox", false}, // same grid square, any row
      {"Parkes", "QF46ox", "PARKES", "QF46oy", true},     // letter case differs, other square
      {"Parkes", "", "Elsewhere", "", true},              // an empty square is no location
  };
  useTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowLocation);
    state.HomeLocation = QString::fromLatin1(c.homeLocation);
    state.HomeGrid = QString::fromLatin1(c.homeGrid);
    state.DxLat = 1;
    state.DxLon = 2;
    state.DxShown = true;
    mainDisplay.setVisible(QStringLiteral("Panel20"), true);
    putRow(kUserFirstRow, QStringLiteral("%1|ZL1ABC|12|%2|25.5|37|30|0|S|175|0|0|E")
                              .arg(QString::fromLatin1(c.rowLocation), QString::fromLatin1(c.rowGrid)));
    select(kUserFirstRow);
    boxes.clear();
    placedMessages.clear();
    saves = 0;
    form.fire(QStringLiteral("DxSelect"), UiEvent::Click);
    EXPECT_EQ(state.DxShown, c.accepted);
    EXPECT_EQ(mainDisplay.visible(QStringLiteral("Panel20")), c.accepted);
    EXPECT_EQ(state.DxLocation, QString::fromLatin1(c.rowLocation));
    EXPECT_EQ(double(state.DxHeight), 25.5);
    if (c.accepted) {
      EXPECT_EQ(double(state.DxLat), -37.5);
      EXPECT_EQ(mainDisplay.caption(QStringLiteral("panel12")), QStringLiteral("ZL1ABC"));
      EXPECT_EQ(mainDisplay.caption(QStringLiteral("Panel13")),
                QString::fromLatin1(c.rowLocation) + u' ' + QString::fromLatin1(c.rowGrid) + QStringLiteral("  25.5m ASL"));
      EXPECT_EQ(boxes.texts(Kind::Confirm), QStringList{kDxDefaultQuestion});
      EXPECT_EQ(saves, 1);
      EXPECT_TRUE(placedMessages.isEmpty());
    } else {
      EXPECT_EQ(double(state.DxLat), 1.0);  // the coordinates stay
      EXPECT_EQ(double(state.DxLon), 2.0);
      ASSERT_EQ(placedMessages.size(), 1);
      EXPECT_EQ(placedMessages[0].first, QString::fromLatin1(kSameLocationText));
      EXPECT_EQ(placedMessages[0].second, QPoint(760, 420));
      EXPECT_TRUE(boxes.calls.empty());  // no question, no set-up file
      EXPECT_EQ(saves, 0);
    }
  }
  // "No" keeps the selection but writes nothing; the heading row reads nothing.
  boxes.confirmAnswer = false;
  saves = 0;
  form.fire(QStringLiteral("DxSelect"), UiEvent::Click);
  EXPECT_TRUE(state.DxShown);
  EXPECT_EQ(saves, 0);
  state.DxCall = QStringLiteral("KEEP");
  const int closed = closes;
  select(0);
  form.fire(QStringLiteral("DxSelect"), UiEvent::Click);
  EXPECT_EQ(state.DxCall, QStringLiteral("KEEP"));
  EXPECT_EQ(closes, closed + 1);
}

TEST_F(StationFormTest, DeleteDxSelectionHidesItsButtonForGood) {
  useTable();
  putRow(kUserFirstRow, QStringLiteral("Elsewhere|W1AW|-5|FN31pr|0|41|0|0|N|72|0|0|W"));
  state.DxShown = true;
  form.FormActivate();
  EXPECT_TRUE(form.display.visible(QStringLiteral("NoDxSelection")));

  form.fire(QStringLiteral("NoDxSelection"), UiEvent::Click);
  EXPECT_FALSE(state.DxShown);
  EXPECT_FALSE(mainDisplay.visible(QStringLiteral("Panel20")));
  EXPECT_FALSE(form.display.visible(QStringLiteral("NoDxSelection")));
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(boxes.calls.empty());

  select(kUserFirstRow);
  form.fire(QStringLiteral("DxSelect"), UiEvent::Click);
  form.FormActivate();
  EXPECT_TRUE(state.DxShown);
  EXPECT_FALSE(form.display.visible(QStringLiteral("NoDxSelection")));
}

TEST_F(StationFormTest, OpeningPlacesTheWindowAndHidesTheDxPanelWithoutSelection) {
  mainDisplay.setVisible(QStringLiteral("Panel32"), true);
  state.DxShown = false;
  form.Open();
  ASSERT_TRUE(shownAt);
  EXPECT_EQ(*shownAt, (StationWindowPlacement{110, 20, 527, 770, 500, 650}));
  EXPECT_FALSE(mainDisplay.visible(QStringLiteral("Panel32")));
  EXPECT_FALSE(mainDisplay.visible(QStringLiteral("Panel20")));
  EXPECT_FALSE(form.display.visible(QStringLiteral("NoDxSelection")));
  state.DxShown = true;
  form.Open();
  EXPECT_TRUE(mainDisplay.visible(QStringLiteral("Panel20")));
}

TEST_F(StationFormTest, EditingFollowsTheClickedRow) {
  useTable();
  // Row 459 leaves editing as the click before set it.
  const struct {
    int row;
    bool editing;
  } clicks[] = {{460, true}, {459, true}, {5, false}, {459, false}, {kUserFirstRow + 3, true}, {1, false}};
  for (const auto& c : clicks) {
    select(c.row);
    EXPECT_EQ(form.grid.editing(), c.editing) << c.row;
    EXPECT_EQ(form.DbRow, c.row);
  }
  // In the user area every column takes typing, the location column too;
  // the heading row never does.
  select(kUserFirstRow);
  for (int col : {0, 1, 12})
    EXPECT_TRUE(form.grid.flags(form.grid.index(kUserFirstRow, col)) & Qt::ItemIsEditable) << col;
  EXPECT_FALSE(form.grid.flags(form.grid.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(StationFormTest, FastFind) {
  useTable();
  const QStringList rows = {"Ruritania|RU", "Alpha|RR-QQ", "Beta|QQ1ZZZ", "Gamma|ab1cde", "Delta|4S-4P-4Q-4R",
                            "Epsilon|VP2-VP5", "Zeta|ab", "Eta|", "not found|X"};
  for (int i = 0; i < rows.size(); ++i) putRow(i + 1, rows[i]);
  const struct {
    const char* typed;
    int row;
  } cases[] = {
      {"RURITANIA", 1}, {"ruritania", 1},
      {"qq", 2},                   // segment 4-5 of a 5-character cell
      {"QQ1ZZZ", 3},               // a 6-character cell only as a whole, as stored
      {"qq1zzz", 3},
      {"ab1cde", -1},              // ... so a lower-case one is never found
      {"4r", 5}, {"4S-4P-4Q-4R", 5}, {"vp5", 6}, {"VP2", 6},
      {"AB", 7},                   // short cells compare upper-cased
      {"", 8},                     // the first empty location or call
      {"XYZ", -1},
  };
  // The window's own Panel20 (the find panel) is not the main window's (the DX panel).
  mainDisplay.setVisible(QStringLiteral("Panel20"), false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    form.fire(QStringLiteral("ColorButton1"), UiEvent::Click);
    EXPECT_TRUE(form.display.visible(QStringLiteral("Panel20")));
    EXPECT_FALSE(mainDisplay.visible(QStringLiteral("Panel20")));
    EXPECT_FALSE(form.display.visible(QStringLiteral("ColorButton1")));
    select(kUserFirstRow);  // editing on, to see it go off with the find
    find(QString::fromLatin1(c.typed));
    if (c.row > 0) {
      EXPECT_EQ(form.grid.currentRow(), c.row);
      EXPECT_EQ(form.grid.currentCol(), 0);
      EXPECT_FALSE(form.grid.editing());
      EXPECT_FALSE(form.display.visible(QStringLiteral("Panel20")));
      EXPECT_TRUE(form.display.visible(QStringLiteral("ColorButton1")));
    } else {
      EXPECT_EQ(form.display.caption(QStringLiteral("Edit1")), QString::fromLatin1(kNotFoundText));
      EXPECT_EQ(form.FindQuery, QStringLiteral("NOT FOUND"));
      EXPECT_TRUE(form.display.visible(QStringLiteral("Panel20")));
    }
  }
  // A second Enter searches for "NOT FOUND" itself.
  EXPECT_TRUE(form.Edit1KeyPress(u'\r'));
  EXPECT_EQ(form.grid.currentRow(), 9);
  EXPECT_FALSE(form.Edit1KeyPress(u'a'));
  // A click on the background opens the panel, the button stays as it was.
  form.fire(QStringLiteral("Form2"), UiEvent::Click);
  EXPECT_TRUE(form.display.visible(QStringLiteral("Panel20")));
  EXPECT_TRUE(form.display.visible(QStringLiteral("ColorButton1")));
}

TEST_F(StationFormTest, FastFindFallsBackToTheCallSign) {
  useTable();
  putRow(1, QStringLiteral("United States of America|K"));
  putRow(2, QStringLiteral("Netherlands|PA"));
  const struct {
    const char* typed;
    int row;
  } cases[] = {{"pa3xyz", 2}, {"PA/W1AW", 2}, {"W1AW/PA", 2}, {"AA1K/KL7", 1}, {"N0CALL/4", 1}, {"G4ABC", -1},
               {"PA3XYZ/MM", -1}};
  for (const auto& c : cases) {
    find(QString::fromLatin1(c.typed));
    EXPECT_EQ(form.display.caption(QStringLiteral("Edit1")) == QString::fromLatin1(kNotFoundText), c.row < 0)
        << c.typed;
    if (c.row > 0) {
      EXPECT_EQ(form.grid.currentRow(), c.row) << c.typed;
    }
  }
}

// The packaged country file and the shipped table: real calls reach their entity's row.
TEST(CallsignLookup, RealCallsInTheShippedTable) {
  CallsignLookup lookup;
  QString error;
  ASSERT_TRUE(lookup.load(QString::fromLatin1(kPackagedCtyPath), &error)) << error.toStdString();
  const struct {
    const char* call;
    const char* entity;
  } cases[] = {
      {"PA3XYZ", "Netherlands"},    {"VK2ABC", "Australia"},     {"PA/G4ABC", "Netherlands"},
      {"G4ABC/P", "England"},       {"KH6ABC", "Hawaii"},        {"ZL1ABC", "New Zealand"},
      {"ja1xyz", "Japan"},          {"W1AW/4", "United States"}, {"VP2EAB", "Anguilla"},
  };
  GridModel grid;
  ASSERT_TRUE(GridIniLoad(grid, kShippedTable).ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const DxccEntity* e = lookup.resolve(QString::fromLatin1(c.call));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->name.startsWith(QString::fromLatin1(c.entity))) << e->name.toStdString();
    int row = -1;
    for (int r = 1; r < grid.rowTotal() && row < 0; ++r)
      if (grid.shownText(kColLocation, r) == e->name) row = r;
    EXPECT_GT(row, 0);
  }
  EXPECT_EQ(lookup.resolve(QStringLiteral("DL1ABC/MM")), nullptr);
}

TEST_F(StationFormTest, SaveWritesTheTableOrShowsWhyNot) {
  skyfollow::test::TempWorkDir dir;
  useTable();
  putRow(kUserFirstRow, QStringLiteral("Home|PA3XYZ|1|JO22ab|3|52|0|0|N|5|0|0|E"));
  form.fire(QStringLiteral("SaveINI"), UiEvent::Click);
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{kStationSavedText});
  GridModel back;
  ASSERT_TRUE(GridIniLoad(back, dir.filePath(kStationFileName)).ok());
  EXPECT_EQ(back.shownText(1, kUserFirstRow), QStringLiteral("PA3XYZ"));

  // A folder in the file's place: the error is shown, no confirmation.
  const QByteArray before = dir.read(kStationFileName);
  QFile::remove(dir.filePath(kStationFileName));
  ASSERT_TRUE(QDir(dir.path()).mkdir(kStationFileName));
  boxes.clear();
  form.fire(QStringLiteral("SaveINI"), UiEvent::Click);
  EXPECT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.texts(Kind::Information).isEmpty());
  EXPECT_FALSE(before.isEmpty());
}

TEST_F(StationFormTest, UnsavedEditsSurviveTheReloadUntilSavedOrDeclined) {
  skyfollow::test::TempWorkDir dir;
  ASSERT_TRUE(QFile::copy(kShippedTable, dir.filePath(kStationFileName)));
  form.ReloadTable();
  EXPECT_TRUE(form.grid.visible());
  EXPECT_EQ(form.grid.currentRow(), 1);
  EXPECT_FALSE(form.hasUnsavedChanges());
  const QString caption = form.display.caption(QStringLiteral("Form2"));
  EXPECT_EQ(caption, QString::fromLatin1(kStationWindowCaption));
  EXPECT_TRUE(form.SaveOnExit());
  EXPECT_TRUE(boxes.calls.empty());  // nothing to ask

  // The user types a station; the next activation keeps it and the caption
  // says so. The find sees the new text at once.
  form.FindQuery = QStringLiteral("MY SHACK");
  EXPECT_EQ(form.FastFind(), -1);
  select(kUserFirstRow);
  ASSERT_TRUE(form.grid.setData(form.grid.index(kUserFirstRow, 0), QStringLiteral("My Shack")));
  EXPECT_TRUE(form.hasUnsavedChanges());
  form.FindQuery = QStringLiteral("MY SHACK");
  EXPECT_EQ(form.FastFind(), kUserFirstRow);
  EXPECT_NE(form.display.caption(QStringLiteral("Form2")), caption);
  form.ReloadTable();
  EXPECT_EQ(form.grid.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  EXPECT_EQ(form.grid.currentRow(), 1);
  EXPECT_FALSE(form.grid.editing());

  // Declined at exit: the file stays as it was.
  boxes.confirmAnswer = false;
  EXPECT_TRUE(form.SaveOnExit());
  EXPECT_EQ(boxes.texts(Kind::Confirm), QStringList{kSaveOnExitQuestion});
  GridModel onDisk;
  ASSERT_TRUE(GridIniLoad(onDisk, dir.filePath(kStationFileName)).ok());
  EXPECT_TRUE(onDisk.shownText(0, kUserFirstRow).isEmpty());

  // Yes saves; from then on the activation reads the file again.
  boxes.confirmAnswer = true;
  EXPECT_TRUE(form.SaveOnExit());
  EXPECT_FALSE(form.hasUnsavedChanges());
  EXPECT_EQ(form.display.caption(QStringLiteral("Form2")), caption);
  ASSERT_TRUE(GridIniLoad(onDisk, dir.filePath(kStationFileName)).ok());
  EXPECT_EQ(onDisk.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  onDisk.setText(0, kUserFirstRow, QStringLiteral("Changed outside"));
  ASSERT_TRUE(GridIniSave(onDisk, dir.filePath(kStationFileName)).ok());
  form.ReloadTable();
  EXPECT_EQ(form.grid.shownText(0, kUserFirstRow), QStringLiteral("Changed outside"));
}

}  // namespace
