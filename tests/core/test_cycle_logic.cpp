// The tracking cycle on a fake ephemeris and a fixed clock: the figures it
// writes, the branches for a body below the horizon, the Sun and object
// tracking, the DX computation and the small switches around it.
#include <gtest/gtest.h>

#include <array>

#include "core/date_time.h"
#include "cycle_fixture.h"

namespace skyfollow::test {
namespace {

// One expected caption: the display field's name and the exact text it must hold.
struct Expect {
  const char* field;
  const char* text;
};

// Compares each named field's caption with its expected text; the trace names the field, so a
// failure points at the one caption that differs.
void expectCaptions(const DisplayModel& d, std::initializer_list<Expect> rows) {
  for (const Expect& e : rows) {
    SCOPED_TRACE(e.field);
    EXPECT_EQ(d.caption(QString::fromLatin1(e.field)).toStdString(), e.text);
  }
}

// Every test starts from the fixture's clock, stations and ephemeris results, so home local time
// is 20:05:03, UTC 10:05:03 and DX local 05:05:03.
class CycleTest : public CycleFixture {};

// With the Moon above both horizons every branch writes, so this one cycle pins the text of every
// figure.
TEST_F(CycleTest, MoonUpAtBothStationsWritesEveryFigure) {
  eph.rtAscHHMMSS = QStringLiteral("12:34:56.78");
  eph.decTopo = 12.3456;
  eph.gha = 123.456;
  eph.distance = 384400.4;
  eph.db = -271.504;
  eph.angularDiam = 0.5234;
  eph.libration = 12.6;
  eph.moonIllum = 67.4;
  eph.moonPhase = 0.25;
  eph.quarter = QStringLiteral("Waning Gibb");
  eph.dxDistanceKm = 15234.56;
  eph.dxBearingDeg = 65.44;
  // A 18 kHz transmit offset plus the home Doppler of 1234 Hz gives Panel46 19.234; minus it gives
  // Panel50 16.766.
  s.TxFreqKHz = 18.0L;
  cycle();

  // Worked values from the fixture: Panel902 is the mean of 1234 and 1000 Hz, 1117; Panel1001
  // folds the polarities 10 and 200 to -10; the loss drops the sign of -271.504; R.A. loses its
  // fraction.
  expectCaptions(d, {
      {"Panel1701", "1296 MHz"},
      {"Panel19", "0 Hrs"},
      {"Panel1", "10:05:03"},
      {"Label2", "UTC 9 December  2014"},
      {"Panel7", "123.46"},
      {"Panel8", "30.00"},
      {"Panel901", "1234 Hz"},
      {"Panel9", "1234 Hz"},
      {"Panel49", "Doppler Shift  "},
      {"Panel1703", "R.A. 12:34:56"},
      {"Panel1702", "Dec 12.35\u00B0"},
      {"Panel1704", "GHA 123.46\u00B0"},
      {"Panel6", "20:05:03"},
      {"Label601", "9 December  2014"},
      {"Panel3", "VK2ZAB"},
      {"Panel4", "Parkes  QF46  350m ASL"},
      {"Panel101", "Moon"},
      {"Panel10", "Distance 384,400 kms"},
      {"Panel41", "Loss 271.50 dB"},
      {"Panel55", "Diameter 0.523\u00B0"},
      {"Panel57", "Libration 13 Hz"},
      {"Panel58", "Illumination 67%"},
      {"Panel59", "Phase    0.25"},
      {"Panel60", "Waning Gibb "},
      {"Panel61", "Phase angle 90\u00B0"},
      {"Panel1901", "15234.6 kms"},
      {"Panel1902", "65.4\u00B0"},
      {"Panel14", "05:05:03"},
      {"Label1401", "9 December  2014"},
      {"panel12", "W1XYZ"},
      {"Panel13", "Boston FN42  20m ASL"},
      {"Panel15", "200.50"},
      {"Panel16", "20.00"},
      {"Panel903", "1000 Hz"},
      {"Panel902", "1117 Hz"},
      {"Panel1001", "-10"},
      {"Panel5", "Refraction Off"},
      {"Panel45", "18.0"},
      {"Panel46", "19.234"},
      {"Panel50", "16.766"},
  });
  // The DX panel is shown and the track-offset preview is hidden, because the preview is off by
  // default.
  EXPECT_TRUE(d.visible(QStringLiteral("Panel20")));
  EXPECT_FALSE(d.visible(QStringLiteral("Panel52")));
  EXPECT_DOUBLE_EQ(static_cast<double>(s.AzSource), 123.456);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.ElSource), 30.0);
  // The cycle keeps the same folded offset that Panel1001 shows.
  EXPECT_DOUBLE_EQ(static_cast<double>(form.cycle.SpatialOffset()), -10.0);

  // One home and one DX computation, with their stations and the cycle's UTC.
  ASSERT_EQ(eph.calls.size(), 2u);
  // The home computation runs before the DX one; the fixture's ephemeris tells them apart only by
  // the DX latitude of 42.5.
  const auto& home = eph.calls[0];
  const auto& dx = eph.calls[1];
  EXPECT_EQ((std::array{home.year, home.month, home.day, home.hour, home.minute, home.second}),
            (std::array{2014, 12, 9, 10, 5, 3}));
  // Both computations get the cycle's UTC, not local time: 10:05:03 on 9 December.
  EXPECT_DOUBLE_EQ(home.latDeg, static_cast<double>(kDefaultHomeLat));
  EXPECT_DOUBLE_EQ(home.lonDeg, static_cast<double>(kDefaultHomeLon));
  EXPECT_DOUBLE_EQ(home.heightM, 350.0);
  // Body 0 is the Moon, refraction 0 is off, and 1296 MHz matches Panel1701.
  EXPECT_EQ(home.body, 0);
  EXPECT_EQ(home.refraction, 0);
  EXPECT_DOUBLE_EQ(home.freqMHz, 1296.0);
  EXPECT_EQ((std::array{dx.hour, dx.minute, dx.second}), (std::array{10, 5, 3}));
  EXPECT_DOUBLE_EQ(dx.latDeg, 42.5);
  EXPECT_DOUBLE_EQ(dx.lonDeg, -71.0);
  EXPECT_DOUBLE_EQ(dx.heightM, 20.0);
}

// The home location is cut to 17 characters and the grid to 6, so "QF46XXYY" shows as QF46XX. A
// fractional height keeps one decimal, 350.5m, while the default 350 shows none. The 16-character
// DX location is kept whole.
TEST_F(CycleTest, LocationLinesAreCutToTheirColumns) {
  s.HomeLocation = QStringLiteral("ABCDEFGHIJKLMNOPQRS");  // longer than its column
  s.HomeGrid = QStringLiteral("QF46XXYY");
  s.HomeHeight = 350.5L;
  s.DxLocation = QStringLiteral("Somewhere Longer");
  s.DxGrid = QStringLiteral("FN42AB");
  cycle();
  expectCaptions(d, {{"Panel4", "ABCDEFGHIJKLMNOPQQF46XX  350.5m ASL"},
                     {"Panel13", "Somewhere LongerFN42AB  20m ASL"}});
}

// An elevation of exactly 0 counts as below the horizon, the same as -5.
TEST_F(CycleTest, MoonAtOrBelowHomeHorizonBlanksHomeDoppler) {
  for (double el : {0.0, -5.0}) {
    SCOPED_TRACE(el);
    eph.home.el = el;
    s.TxFreqKHz = 18.0L;
    cycle();
    expectCaptions(d, {{"Panel901", ""}, {"Panel9", ""}, {"Panel49", ""}, {"Panel902", ""},
                       // The frequency figures still use this computation's Doppler.
                       {"Panel46", "19.234"}, {"Panel50", "16.766"},
                       {"Panel903", "1000 Hz"}, {"Panel1001", "-10"}});
  }
}

// With only the DX Moon down, the DX Doppler and offset are blanked, but Panel902 still shows the
// rounded mean of the two Dopplers.
TEST_F(CycleTest, DxMoonDownWhileHomeUpBlanksDxFigures) {
  eph.dx.el = -1.0;
  const struct {
    double home, dx;
    const char* mean;
  } rows[] = {{1235, 1000, "1118 Hz"},  // 1117.5: ties go to the even neighbour
              {1233, 1000, "1116 Hz"},  // 1116.5
              {-300, -201, "-250 Hz"}}; // -250.5
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mean);
    eph.home.doppler = r.home;
    eph.dx.doppler = r.dx;
    cycle();
    expectCaptions(d, {{"Panel903", ""}, {"Panel1001", ""}, {"Panel902", r.mean}});
  }
}

// The click runs a cycle by itself: two ephemeris calls with no cycle() call here, both for body
// 1, the Sun.
TEST_F(CycleTest, SunHidesMoonFiguresAndBlanksDopplerAndDxGeometry) {
  fire("Panel101", UiEvent::Click);
  ASSERT_TRUE(s.SunSelected);
  expectCaptions(d, {{"Panel101", "Sun"}, {"Panel901", ""}, {"Panel9", ""}, {"Panel902", ""},
                     {"Panel903", ""}, {"Panel1901", ""}, {"Panel1902", ""}, {"Panel1001", ""},
                     {"Panel49", "Doppler Shift  "}, {"Panel15", "200.50"}, {"Panel16", "20.00"}});
  for (const char* f : {"Panel10", "Panel41", "Panel55", "Panel57", "Panel58", "Panel59", "Panel60", "Panel61"})
    EXPECT_FALSE(d.visible(QString::fromLatin1(f))) << f;
  ASSERT_EQ(eph.calls.size(), 2u);
  EXPECT_EQ(eph.calls[0].body, 1);
  EXPECT_EQ(eph.calls[1].body, 1);

  // A second click toggles back to the Moon, and the Moon-only fields become visible again.
  fire("Panel101", UiEvent::Click);  // back to the Moon: the fields return
  EXPECT_EQ(cap("Panel101"), "Moon");
  EXPECT_TRUE(d.visible(QStringLiteral("Panel61")));
}

// The difference home minus DX is folded into (-90, 90] by steps of 180. For example 5 - 275.5 =
// -270.5 becomes -90.5 and then 89.5; -90 maps to 90; and -180 maps to 0.
TEST_F(CycleTest, SpatialOffsetFoldsIntoHalfOpenQuadrantPair) {
  const struct {
    double home, dx, expected;
  } rows[] = {{10, 200, -10}, {300, 10, -70}, {100, 10, 90}, {10, 100, 90},
              {0, 0, 0},      {10, 190, 0},   {200, 10, 10}, {5, 275.5, 89.5}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.home << " - " << r.dx);
    // The static fold and a full cycle must agree on every row.
    EXPECT_DOUBLE_EQ(static_cast<double>(CycleLogic::foldSpatialOffset(r.home, r.dx)), r.expected);
    eph.home.polarity = r.home;
    eph.dx.polarity = r.dx;
    cycle();
    EXPECT_DOUBLE_EQ(static_cast<double>(form.cycle.SpatialOffset()), r.expected);
  }
  // The last row's 89.5 is shown rounded to the whole degree.
  EXPECT_EQ(cap("Panel1001"), "90");
}

// The preview adds the offset to the local minute without carrying into the hour: 50 + 15 is
// passed as minute 65 and 10 - 20 as -10, with the hour left at 10 UTC.
TEST_F(CycleTest, TrackOffsetPreviewPassesTheSignedMinute) {
  const struct {
    int minute, offset, passed;
  } rows[] = {{50, 15, 65}, {10, -20, -10}};
  fire("Panel54", UiEvent::Click);
  ASSERT_TRUE(s.TrackOffsetOn);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.passed);
    clock.setLocal(2014, 12, 9, 20, r.minute, 0);
    s.TrackOffsetMin = r.offset;
    eph.calls.clear();
    cycle();
    // The preview computation runs first, then the unshifted home and DX computations.
    ASSERT_EQ(eph.calls.size(), 3u);  // preview, home, DX
    EXPECT_EQ(eph.calls[0].minute, r.passed);
    EXPECT_EQ(eph.calls[0].hour, 10);
    EXPECT_EQ(eph.calls[1].minute, r.minute);
    EXPECT_TRUE(d.visible(QStringLiteral("Panel52")));
    // The fake ephemeris answers the preview like a home computation, so the preview shows the
    // home azimuth and elevation.
    EXPECT_EQ(cap("Panel52"), "123.46");
    EXPECT_EQ(cap("Panel53"), "30.00");
  }
  fire("Panel54", UiEvent::Click);
  cycle();
  EXPECT_FALSE(d.visible(QStringLiteral("Panel52")));
  EXPECT_FALSE(d.visible(QStringLiteral("Panel53")));
}

// Each spin click moves the test offset by one hour: one up gives +1, and three downs from there
// give -2. UTC and both station clocks shift with it.
TEST_F(CycleTest, TestOffsetMovesUtcAndBothLocalTimes) {
  fire("SpinButton1", UiEvent::UpClick);
  cycle();
  expectCaptions(d, {{"Panel19", "1 Hrs"}, {"Panel1", "11:05:03"}, {"Panel6", "21:05:03"},
                     {"Panel14", "06:05:03"}, {"Label2", "UTC 9 December  2014  TEST +1 Hrs"}});
  // The shifted hour also reaches the ephemeris.
  EXPECT_EQ(eph.calls.back().hour, 11);
  fire("SpinButton1", UiEvent::DownClick);
  fire("SpinButton1", UiEvent::DownClick);
  fire("SpinButton1", UiEvent::DownClick);
  cycle();
  expectCaptions(d, {{"Panel19", "-2 Hrs"}, {"Panel1", "08:05:03"}, {"Label2", "UTC 9 December  2014  TEST -2 Hrs"}});
  s.TestOffsetMin = -30;  // the display is in hours, fractions included
  cycle();
  EXPECT_EQ(cap("Panel19"), "-0.5 Hrs");
  EXPECT_EQ(cap("Label2"), "UTC 9 December  2014  TEST -0.5 Hrs");
  s.TestOffsetMin = 0;  // real time again: no marker
  cycle();
  EXPECT_EQ(cap("Label2"), "UTC 9 December  2014");
}

// A clock reading of 21:05:03 with summer time in force still gives UTC 10:05:03. Turning summer
// time off with the same reading makes UTC 11:05:03.
TEST_F(CycleTest, DaylightSavingShiftsUtcAndLocalTimes) {
  // Summer time in force: the clock reads one hour more, UTC is unchanged,
  // and each station's local time gains the hour.
  clock.setLocal(2014, 12, 9, 21, 5, 3);
  clock.setZone(ZoneInfo{-600, -60, true});
  cycle();
  EXPECT_TRUE(s.DaylightSaving);
  expectCaptions(d, {{"Panel1", "10:05:03"}, {"Panel6", "21:05:03"}, {"Panel14", "06:05:03"}});
  clock.setZone(ZoneInfo{-600, -60, false});
  cycle();
  EXPECT_FALSE(s.DaylightSaving);
  EXPECT_EQ(cap("Panel1"), "11:05:03");
}

// The station dates roll over with their local times, one day forward and one day back.
TEST_F(CycleTest, LocalTimeCrossesMidnightAndUsesHalfHourZones) {
  s.HomeTimeZone = 14.0L;   // 10:05 UTC + 14 h = 00:05 next day
  s.DxTimeZone = -10.5L;    // 10:05 UTC - 10.5 h = 23:35 previous day
  cycle();
  expectCaptions(d, {{"Panel6", "00:05:03"}, {"Label601", "10 December  2014"},
                     {"Panel14", "23:35:03"}, {"Label1401", "8 December  2014"}});
}

// Radio items 0, 1 and 2 give 0, 1 and 2 decimals for both the home azimuth and the DX elevation.
TEST_F(CycleTest, ResolutionSetsSourceDecimals) {
  const struct {
    int item;
    const char* az;
    const char* dxEl;
  } rows[] = {{0, "123", "20"}, {1, "123.5", "20.0"}, {2, "123.46", "20.00"}};
  eph.home.az = 123.456;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    d.setItemIndex(QStringLiteral("RadioGroup2"), r.item);
    fire("RadioGroup2", UiEvent::Click);
    EXPECT_EQ(s.Resolution, r.item);
    cycle();
    EXPECT_EQ(cap("Panel7"), r.az);
    EXPECT_EQ(cap("Panel16"), r.dxEl);
  }
  // An index of -1 means no item is chosen, and the previous resolution of 2 stays in force.
  d.setItemIndex(QStringLiteral("RadioGroup2"), -1);  // no selection: unchanged
  fire("RadioGroup2", UiEvent::Click);
  EXPECT_EQ(s.Resolution, 2);
}

// While object tracking is on, the cycle skips the home computation, so the home Doppler is 0. The
// frequency figures are then the bare Tx and Rx offsets, and the source captions set here survive
// the cycle.
TEST_F(CycleTest, ObjectTrackingLeavesSourceAndMoonFiguresAlone) {
  s.ObjectTracking = true;
  s.AzSource = 77.0L;
  s.ElSource = 11.0L;
  s.TxFreqKHz = 25.0L;
  s.RxFreqKHz = -30.5L;
  d.setCaption(QStringLiteral("Panel7"), QStringLiteral("77.00"));
  d.setCaption(QStringLiteral("Panel101"), QStringLiteral("3C274"));
  cycle();
  EXPECT_EQ(eph.calls.size(), 1u);  // the DX computation only
  EXPECT_DOUBLE_EQ(static_cast<double>(form.cycle.HomeDoppler()), 0.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.AzSource), 77.0);
  expectCaptions(d, {{"Panel7", "77.00"}, {"Panel101", "3C274"}, {"Panel46", "25.000"}, {"Panel50", "-30.500"}});

  // The source name hands tracking back to the main window, on the Moon
  // whichever body was shown before, from a chosen object or from the open
  // objects window alike; from then on it toggles Moon and Sun again.
  for (bool objectTracking : {true, false}) {
    SCOPED_TRACE(objectTracking);
    s.ObjectTracking = objectTracking;
    s.SunSelected = !objectTracking;
    timers.setEnabled(TimerId::Timer1, false);
    // Objects mode is simulated by hand: the main timer off, the objects timer on, and two
    // controls hidden, so the click must restore each of them.
    timers.setEnabled(TimerId::ObjectsTimer, true);
    d.setVisible(QStringLiteral("ColorButton6"), false);
    d.setVisible(QStringLiteral("Panel5"), false);
    fire("Panel101", UiEvent::Click);
    EXPECT_FALSE(s.ObjectTracking);
    EXPECT_FALSE(s.SunSelected);
    EXPECT_TRUE(timers.isEnabled(TimerId::Timer1));
    EXPECT_FALSE(timers.isEnabled(TimerId::ObjectsTimer));
    EXPECT_TRUE(d.visible(QStringLiteral("ColorButton6")));
    EXPECT_TRUE(d.visible(QStringLiteral("Panel20")));
    EXPECT_TRUE(d.visible(QStringLiteral("Panel5")));
    EXPECT_EQ(cap("Panel101"), "Moon");
  }
  fire("Panel101", UiEvent::Click);
  EXPECT_EQ(cap("Panel101"), "Sun");
}

// A double click on Panel11 hides the DX panel. The next cycle then makes only the home
// computation and empties every DX caption.
TEST_F(CycleTest, DxPanelFollowsDxShown) {
  cycle();
  fire("Panel11", UiEvent::DblClick);
  EXPECT_FALSE(s.DxShown);
  eph.calls.clear();
  cycle();
  EXPECT_FALSE(d.visible(QStringLiteral("Panel20")));
  EXPECT_EQ(eph.calls.size(), 1u);
  for (const char* f : {"Panel14", "Label1401", "panel12", "Panel13", "Panel15", "Panel16", "Panel902",
                        "Panel903", "Panel1001", "Panel1901", "Panel1902"})
    EXPECT_EQ(cap(f), "") << f;
  fire("Panel11", UiEvent::DblClick);
  cycle();
  EXPECT_TRUE(d.visible(QStringLiteral("Panel20")));
  // Showing the DX panel again and running a cycle refills its captions.
  EXPECT_EQ(cap("panel12"), "W1XYZ");
}

// Timer3 running, the port open and simulation on are reported in the engineering panels.
TEST_F(CycleTest, EngineeringDataAndSwitches) {
  timers.setEnabled(TimerId::Timer3, true);
  port.open();
  s.SimulateOn = true;
  s.AzInd = 120.0L;
  s.ElInd = 31.25L;
  cycle();
  // Panel28 shows 123.46 - 120.0 = 3.46, and Panel29 shows 30.00 - 31.25 = -1.25.
  cycle();  // Panel28/29 show the source position of the cycle before
  expectCaptions(d, {{"Panel22", "Timer3 Active"}, {"Panel25", "Timer4 Not Active"},
                     {"Panel27", "Comport active"}, {"Panel31", "simulate on"},
                     {"Panel28", "source .. 123.460   Ind .. 120.0   Diff .. 3.46"},
                     {"Panel29", "source .. 30.00   Ind .. 31.3   Diff .. -1.25"},
                     {"Panel36", "ElInd Off Set .. 0.00   ElBW .. 0.10"},
                     {"Panel37", "AzInd Off Set .. 0.00   AzBW .. 0.10"}});
  EXPECT_FALSE(d.visible(QStringLiteral("Panel37")));
  // Panel30 toggles the engineering panels, which start hidden, both ways.
  fire("Panel30", UiEvent::Click);
  for (const char* f : {"Panel22", "Panel25", "Panel27", "Panel28", "Panel29", "Panel31", "Panel36",
                        "Panel37", "Panel39", "Panel40"})
    EXPECT_TRUE(d.visible(QString::fromLatin1(f))) << f;
  fire("Panel30", UiEvent::Click);
  EXPECT_FALSE(d.visible(QStringLiteral("Panel39")));

  // Clicking Panel5 only sets the switch; the caption and the ephemeris refraction flag change on
  // the next cycle.
  fire("Panel5", UiEvent::Click);
  EXPECT_EQ(cap("Panel5"), "Refraction Off");  // follows in the next cycle
  cycle();
  EXPECT_EQ(cap("Panel5"), "Refraction On");
  EXPECT_EQ(eph.calls.back().refraction, 1);
}

// The offset starts at 15 minutes and is off, so a spin click changes nothing. Once it is on, 15 +
// 1 - 18 gives -2, and negative minutes are allowed.
TEST_F(CycleTest, TrackOffsetSwitchAndMinutes) {
  EXPECT_EQ(cap("Panel54"), "Off");
  fire("SpinButton2", UiEvent::UpClick);  // ignored while off
  EXPECT_EQ(s.TrackOffsetMin, 15);
  fire("Panel54", UiEvent::Click);
  EXPECT_EQ(cap("Panel54"), "On");
  EXPECT_EQ(d.color(QStringLiteral("Panel54")), colors::Red);
  fire("SpinButton2", UiEvent::UpClick);
  EXPECT_EQ(cap("Panel56"), "16 min");
  for (int i = 0; i < 18; ++i) fire("SpinButton2", UiEvent::DownClick);
  EXPECT_EQ(s.TrackOffsetMin, -2);
  EXPECT_EQ(cap("Panel56"), "-2 min");
  fire("Panel54", UiEvent::Click);
  EXPECT_EQ(cap("Panel54"), "Off");
  EXPECT_EQ(d.color(QStringLiteral("Panel54")), Rgb::fromColorRef(16030987));
}

// Each Timer3 tick moves the azimuth indicator while a motor flag is set and wraps it across 0 and
// 360 in both directions. With no motor flag set the indicator stays put.
TEST_F(CycleTest, SimulationTicksMoveAndWrapTheIndicator) {
  const struct {
    double start;
    bool cw, ccw;
    const char* shown;
    double end;
  } az[] = {{359.9, true, false, "0.0", 0.0},
            {0.0, false, true, "359.8", 359.8},
            {180.0, true, false, "180.1", 180.1},
            {180.0, false, false, "180.0", 180.0}};
  for (const auto& r : az) {
    SCOPED_TRACE(r.shown);
    s.AzInd = r.start;
    s.MotorCW = r.cw;
    s.MotorCCW = r.ccw;
    const int before = eph.dataToDllCount;
    form.cycle.Timer3Timer();
    EXPECT_NEAR(static_cast<double>(s.AzInd), r.end, 1e-9);
    EXPECT_EQ(cap("AzDisplay"), r.shown);
    EXPECT_GT(eph.dataToDllCount, before);  // the tick runs a cycle
  }

  // Driving down from 0.05 stops at 0, clears the motor flag and switches its button picture off.
  s.ElInd = 0.05L;
  s.MotorDown = true;
  form.cycle.Timer4Timer();
  EXPECT_EQ(static_cast<double>(s.ElInd), 0.0);
  EXPECT_FALSE(s.MotorDown);
  EXPECT_EQ(d.picture(QStringLiteral("SpeedButton4")).toStdString(), "Arrow1DOff.bmp");
  EXPECT_EQ(cap("ElDisplay"), "0.0");

  // Driving up from 89.9 passes 90 without a stop, since there is no upper limit.
  s.ElInd = 89.9L;  // no upper limit
  s.MotorUp = true;
  form.cycle.Timer4Timer();
  EXPECT_EQ(cap("ElDisplay"), "90.0");
}

// These are the values the form holds before any cycle has run: placeholder indicator readings,
// the Moon, and resolution item 2.
TEST_F(CycleTest, DesignCaptionsBeforeTheFirstCycle) {
  expectCaptions(d, {{"AzDisplay", "123.4"}, {"ElDisplay", "56.7"}, {"Panel101", "Moon"},
                     {"Label18", "Transmit Frequency"}, {"Label19", "Rx echo heard here"},
                     {"Label20", "Receiver Frequency"}, {"Label21", "Tx this Freq to nett"}});
  EXPECT_EQ(d.itemIndex(QStringLiteral("RadioGroup2")), 2);
  EXPECT_EQ(d.fontColor(QStringLiteral("Panel45")), colors::Red);
  EXPECT_EQ(d.fontColor(QStringLiteral("Panel50")), colors::Green);
}

}  // namespace
}  // namespace skyfollow::test
