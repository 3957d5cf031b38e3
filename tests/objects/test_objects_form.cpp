// The tracking-objects window's logic: selection rules, the tick's outputs to
// the main window, the user cells and their key filter, the colour of rows
// below the horizon, the hand-over of the periodic timers and the
// classic/precise switch.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/display_model.h"
#include "core/services.h"
#include "core/tracking_state.h"
#include "objects/object_astronomy.h"
#include "objects/objects_form.h"
#include "objects/objects_settings.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

constexpr long double kDeg() { return 3.14159265358979323846264338327950288L / 180; }

class ObjectsFormTest : public testing::Test {
 protected:
  ObjectsFormTest() {
    QLocale::setDefault(QLocale::c());
    state.HomeLat = 52;
    state.HomeLon = 0;
    state.HomeTimeZone = 10;
    state.Resolution = 2;
    clock.setLocal(2014, 12, 9, 10, 5, 3);  // UTC: the zone has no bias
    form.setPrecisePositions(false);
  }

  std::string main(const char* name) const {
    return mainDisplay.caption(QString::fromLatin1(name)).toStdString();
  }
  std::string cell(int col, int row) const { return form.grid.text(col, row); }
  void click(int col, int row) {
    form.grid.setCurrentCell(col, row);
    form.ProfGrid1Click();
  }
  // Types a value into a user cell (3 R A, 4 declination) and runs a tick.
  void typeUser(int col, const std::string& text) {
    form.setUserCellText(col, QString::fromStdString(text));
    form.Timer1Timer();
  }
  // A right ascension that puts the user position on the meridian of
  // longitude 0 at the clock's instant, so its elevation is 90 - (52 - dec).
  std::string meridianRa() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.18Lf", SiderealTime(2014, 12, 9, 10 + 5 / 60.0L + 3 / 3600.0L));
    return buf;
  }

  TrackingState state;
  DisplayModel mainDisplay;
  test::FixedClock clock;
  FlagTimers timers;
  int decisions = 0;
  int saves = 0;
  ObjectsForm form{ObjectsFormPeers{state, mainDisplay, clock, timers, [this] { ++decisions; },
                                    [this] { ++saves; }}};
};

TEST_F(ObjectsFormTest, ClickSelectsOpensUserCellOrOnlyRecolours) {
  struct Case {
    int col, row;
    bool selects;       // SelectedRow, ObjectTracking, Panel101, window hidden
    bool editing;       // the user cell opens for typing
    std::uint32_t selectionColor;
    const char* name;
  } cases[] = {
      {0, 14, false, false, gridcolors::ButtonFace, ""},
      {3, 14, false, false, gridcolors::ButtonFace, ""},
      {3, 13, false, true, gridcolors::SkyBlue, ""},
      {4, 13, false, true, gridcolors::SkyBlue, ""},
      {0, 13, true, false, gridcolors::SkyBlue, "User RA/Dec"},
      {1, 13, true, false, gridcolors::SkyBlue, "User RA/Dec"},
      {2, 13, true, false, gridcolors::SkyBlue, "User RA/Dec"},
      {5, 13, true, false, gridcolors::SkyBlue, "User RA/Dec"},
      {0, 2, true, false, gridcolors::SkyBlue, "Cassiopeia A"},
      {4, 16, true, false, gridcolors::SkyBlue, "Venus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell (" << c.col << ", " << c.row << ")");
    form.SelectedRow = 7;
    state.ObjectTracking = false;
    form.display.setVisible("Form7", true);
    mainDisplay.setCaption("Panel101", "Moon");
    mainDisplay.setVisible("Panel20", true);
    form.FormActivate();
    click(c.col, c.row);

    EXPECT_EQ(form.grid.selectionColor(), c.selectionColor);
    EXPECT_EQ(form.grid.editing(), c.editing);
    EXPECT_EQ(form.SelectedRow, c.selects ? c.row : 7);
    EXPECT_EQ(state.ObjectTracking, c.selects);
    EXPECT_EQ(main("Panel101"), c.selects ? c.name : "Moon");
    EXPECT_EQ(form.display.visible("Form7"), !c.selects);
    EXPECT_EQ(mainDisplay.visible("Panel20"), !c.selects);
    if (c.selects) {
      for (const char* p : {"Panel5", "ColorButton6", "Panel10", "Panel41", "Panel55", "Panel57",
                            "Panel58", "Panel59", "Panel60", "Panel61"})
        EXPECT_FALSE(mainDisplay.visible(p)) << p;
    }
  }
}

TEST_F(ObjectsFormTest, SelectedRowFeedsTheSourceAndTheMainPanels) {
  form.FormActivate();
  form.ColorButton1Click();  // hh:mm:ss display
  click(0, 1);               // Sagittarius A
  mainDisplay.setCaption("Panel1703", "old");
  form.Timer1Timer();
  const TrackingObjectRow& sgr = *form.lastTick().findGridRow(1);
  EXPECT_EQ(state.AzSource, sgr.AzDeg);
  EXPECT_EQ(state.ElSource, sgr.ElDeg);
  EXPECT_EQ(main("Panel7"), QString("%1").arg(static_cast<double>(sgr.AzDeg), 0, 'f', 2).toStdString());
  EXPECT_EQ(main("Panel1703"), "RA 17:45:36 ");
  EXPECT_EQ(main("Panel1702"), "Dec -29:00:28 \u00b0");
  EXPECT_EQ(main("Panel1704"), "GHA " + sgr.Dms.Gha + "\u00b0");
  EXPECT_EQ(cell(3, 1), "17:45:36 ");
  EXPECT_EQ(decisions, 1);

  // The user position refreshes the source, Panel1704, Panel7 and Panel8;
  // the R A and Dec panels of the previous object do not belong to it and
  // are emptied.
  form.FormActivate();
  typeUser(3, "2");
  typeUser(4, "10");
  mainDisplay.setCaption("Panel1703", "RA before");
  mainDisplay.setCaption("Panel1702", "Dec before");
  click(1, 13);
  form.Timer1Timer();
  const TrackingObjectRow& user = *form.lastTick().findGridRow(13);
  const HorizonPosition h =
      EquatorialToHorizon(30 * kDeg(), 10 * kDeg(), form.lastTick().GstHours, 52, 0);
  EXPECT_EQ(state.AzSource, RoundDeg2(h.AzRad));
  EXPECT_EQ(state.ElSource, RoundDeg2(h.ElRad));
  EXPECT_EQ(user.AzDeg, RoundDeg2(h.AzRad));
  EXPECT_EQ(main("Panel1703"), "");
  EXPECT_EQ(main("Panel1702"), "");
  EXPECT_EQ(main("Panel1704"), "GHA " + user.Decimal.Gha + "\u00b0");
  EXPECT_EQ(main("Panel8"), QString("%1").arg(static_cast<double>(user.ElDeg), 0, 'f', 2).toStdString());
  EXPECT_EQ(cell(3, 13), "2");  // the typed values stay as typed
  EXPECT_EQ(cell(4, 13), "10");
}

TEST_F(ObjectsFormTest, DateLinesAndTheMainClockWhileTracking) {
  state.HomeTimeZone = 10;
  clock.setZone(ZoneInfo{0, -60, true});  // daylight-saving time in force
  clock.setLocal(2014, 12, 9, 8, 5, 3);   // 07:05:03 UTC
  form.FormActivate();
  mainDisplay.setCaption("Panel9", "12 Hz");
  mainDisplay.setCaption("Panel1", "old");
  timers.setEnabled(TimerId::Timer1, true);
  form.Timer1Timer();
  EXPECT_EQ(form.display.caption("Panel1").toStdString(), "UTC ...  9 December 2014 ... 0705:03");
  EXPECT_EQ(form.display.caption("Panel2").toStdString(), "Local ...  9 December 2014 ... 1805:03");
  // Not tracking an object while the main cycle runs: the main clock is its own.
  EXPECT_EQ(main("Panel1"), "old");
  EXPECT_EQ(main("Panel9"), "12 Hz");
  // With the cycle standing still the clocks run on with this tick.
  timers.setEnabled(TimerId::Timer1, false);
  timers.setEnabled(TimerId::ObjectsTimer, true);
  form.Timer1Timer();
  EXPECT_EQ(main("Panel1"), "07:05:03");
  EXPECT_EQ(main("Label2"), "UTC 9 December  2014");
  EXPECT_EQ(main("Label601"), "9 December  2014");
  EXPECT_EQ(main("Panel9"), "12 Hz");

  click(0, 3);
  form.Timer1Timer();
  EXPECT_EQ(main("Panel1"), "07:05:03");
  EXPECT_EQ(main("Panel6"), "18:05:03");
  EXPECT_EQ(main("Panel9"), "");
  EXPECT_EQ(main("Panel49"), "");
}

TEST_F(ObjectsFormTest, UserCellsAdmitSouthernAndFractionalValues) {
  form.FormActivate();
  struct Case {
    const char* typed;
    double expectedDec;  // the previous good value stays for a cell without a number
  } cases[] = {
      {"10", 10}, {"-12.5", -12.5}, {"", -12.5}, {"-", -12.5}, {"  7.25 ", 7.25},
      {"95", 7.25}, {"1.2.3", 7.25}, {"-0.75", -0.75},
  };
  for (const Case& c : cases) {
    typeUser(4, c.typed);
    EXPECT_DOUBLE_EQ(static_cast<double>(state.UserDec), c.expectedDec) << '"' << c.typed << '"';
  }
  typeUser(3, "2");
  EXPECT_EQ(state.UserRA, 2);

  // The key filter: digits, Backspace, a leading minus, one separator.
  struct Key {
    const char* text;
    int caret;
    char16_t key;
    bool accepted;
  } keys[] = {
      {"", 0, u'5', true},     {"12", 2, 0x08, true},   {"", 0, u'-', true},
      {"12", 0, u'-', true},   {"12", 1, u'-', false},  {"-12", 0, u'-', false},
      {"12", 2, u'.', true},   {"1.2", 3, u'.', false}, {"12", 2, u'a', false},
      {"12", 2, u'+', false},  {"12", 2, u' ', false},
  };
  for (const Key& k : keys) {
    EXPECT_EQ(form.ProfGrid1KeyPress(QString::fromLatin1(k.text), k.caret, QChar(k.key)), k.accepted)
        << '"' << k.text << "\" key " << static_cast<int>(k.key);
  }
}

TEST_F(ObjectsFormTest, CellColourFollowsTheElevation) {
  form.FormActivate();
  typeUser(3, meridianRa());
  struct Case {
    const char* dec;         // elevation 90 - (52 - dec) on the meridian
    const char* elevation;   // column 2 of row 13
    bool silver;
  } cases[] = {
      {"-37.99", " 0.01", false},
      {"-38.01", " 0.00", false},  // -0.01 is cut to 0: not below the horizon
      {"-38.02", "-0.01", true},
      {"-50", "-11.99", true},     // negative angles are cut, not rounded
      {"-30", " 8.00", false},     // risen again: the silver goes
  };
  for (const Case& c : cases) {
    typeUser(4, c.dec);
    EXPECT_EQ(cell(2, 13), c.elevation) << c.dec;
    for (int col = 1; col <= 5; ++col) {
      EXPECT_EQ(form.grid.color(col, 13), c.silver ? gridcolors::Silver : gridcolors::MoneyGreen)
          << c.dec << " column " << col;
    }
  }
}

TEST_F(ObjectsFormTest, TimersHandOverBetweenTheWindowAndTheCycle) {
  timers.setEnabled(TimerId::Timer1, true);
  form.Open();
  EXPECT_TRUE(form.display.visible("Form7"));
  EXPECT_FALSE(timers.isEnabled(TimerId::Timer1));
  EXPECT_TRUE(timers.isEnabled(TimerId::ObjectsTimer));

  // Closed after a choice made earlier: back to the Moon, no tab selected,
  // the main window's panels as the cycle wants them.
  form.FormActivate();
  click(0, 2);
  form.Open();
  form.FormActivate();
  state.SunSelected = true;
  mainDisplay.setItemIndex("TabSet1", 0);
  form.FormClose();
  EXPECT_FALSE(timers.isEnabled(TimerId::ObjectsTimer));
  EXPECT_TRUE(timers.isEnabled(TimerId::Timer1));
  EXPECT_FALSE(state.SunSelected);
  EXPECT_FALSE(state.ObjectTracking);
  EXPECT_EQ(mainDisplay.itemIndex("TabSet1"), -1);
  EXPECT_FALSE(form.display.visible("Form7"));
  for (const char* p : {"Panel20", "ColorButton6", "Panel5"}) EXPECT_TRUE(mainDisplay.visible(p)) << p;
}

TEST_F(ObjectsFormTest, HiddenByTheMainWindow) {
  struct Case {
    int selectedBefore;  // 0: nothing chosen yet
    bool objectsTimer;   // the cycle is back
    bool objectTracking;
  } cases[] = {{0, false, false}, {5, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selectedBefore);
    form.SelectedRow = c.selectedBefore;
    form.Open();
    form.FormActivate();
    form.HiddenByMainWindow();
    EXPECT_EQ(timers.isEnabled(TimerId::ObjectsTimer), c.objectsTimer);
    EXPECT_NE(timers.isEnabled(TimerId::Timer1), c.objectsTimer);
    EXPECT_EQ(state.ObjectTracking, c.objectTracking);
  }
  // Hidden by a choice: tracking goes on.
  form.Open();
  form.FormActivate();
  click(0, 4);
  form.HiddenByMainWindow();
  EXPECT_TRUE(timers.isEnabled(TimerId::ObjectsTimer));
  EXPECT_TRUE(state.ObjectTracking);
}

TEST_F(ObjectsFormTest, ReopeningKeepsTheChosenObjectFeedingTheSource) {
  form.FormActivate();
  click(0, 18);  // Jupiter
  form.Open();
  form.FormActivate();
  EXPECT_FALSE(state.ObjectTracking);
  EXPECT_EQ(form.SelectedRow, 18);
  state.AzSource = -1;
  form.Timer1Timer();
  EXPECT_EQ(state.AzSource, form.lastTick().findGridRow(18)->AzDeg);
}

TEST_F(ObjectsFormTest, DisplayModeAndActivation) {
  EXPECT_EQ(form.display.caption("ColorButton1").toStdString(), "Decimal Hours Selected");
  form.FormActivate();
  form.Timer1Timer();
  EXPECT_EQ(cell(3, 1), "17.76");
  form.ColorButton1Click();
  EXPECT_EQ(form.display.caption("ColorButton1").toStdString(), "Deg Min Secs  selected");
  form.Timer1Timer();
  EXPECT_EQ(cell(3, 1), "17:45:36 ");
  form.FormActivate();  // every activation goes back to decimals
  EXPECT_FALSE(form.DmsDisplay);
  EXPECT_EQ(form.display.caption("ColorButton1").toStdString(), "Decimal Hours selected");

  state.UserRA = 2.5;
  state.UserDec = -10;
  form.FormActivate();
  EXPECT_EQ(cell(3, 13), "2.50");
  EXPECT_EQ(cell(4, 13), "-10.00");
  EXPECT_EQ(cell(0, 21), "Neptune");
  EXPECT_EQ(cell(4, 0), "Declination");
  EXPECT_EQ(form.grid.color(0, 1), 0x00FFFFu);
  EXPECT_EQ(form.grid.color(2, 14), gridcolors::ButtonFace);

  form.SaveHomeDataClick();
  EXPECT_EQ(saves, 1);
}

TEST_F(ObjectsFormTest, ClassicAndPreciseSwitch) {
  test::TempWorkDir dir;
  form.FormActivate();
  form.Timer1Timer();
  // Classic: exactly the figures of the classic computation.
  TrackingObjectsInput in;
  in.Utc = TimeFields{2014, 12, 9, 10, 5, 3, 0};
  in.HomeLatDeg = 52;
  in.HomeLonDeg = 0;
  const TrackingObjectsTick classic = computeTrackingObjects(in);
  for (std::size_t i = 0; i < classic.Rows.size(); ++i) {
    EXPECT_EQ(form.lastTick().Rows[i].AzDeg, classic.Rows[i].AzDeg) << i;
    EXPECT_EQ(form.lastTick().Rows[i].Decimal.Elevation, classic.Rows[i].Decimal.Elevation) << i;
  }

  // Precise: Cassiopeia A moves by precession since J2000 (about 0.2 degree
  // in declination by 2014), saved for the next start.
  form.PreciseButtonClick();
  EXPECT_TRUE(form.precisePositions());
  EXPECT_EQ(form.display.caption("PreciseButton").toStdString(), "Precise Positions On");
  form.Timer1Timer();
  const TrackingObjectRow& cas = *form.lastTick().findGridRow(2);
  EXPECT_NEAR(static_cast<double>(cas.DecDeg), 58.81177 + 0.089, 0.02);
  EXPECT_GT(std::abs(static_cast<double>(cas.RaHours - classic.Rows[1].RaHours)), 0.008);
  EXPECT_TRUE(readPrecisePositions(dir.path()));
  form.PreciseButtonClick();
  EXPECT_FALSE(readPrecisePositions(dir.path()));
  form.setPrecisePositions(true);
  form.loadSettings();
  EXPECT_FALSE(form.precisePositions());
}

}  // namespace
}  // namespace skyfollow
