// The tracking controller's decisions: object tracking by halves of the
// circle, park and heading moves, elevation, arrival, the Auto Track switch,
// the settings, Simulate, and the once-only report of a missing arrow picture.

#include <QDir>
#include <functional>
#include <QFile>
#include <QTemporaryDir>

#include "controller_fixture.h"
#include "rotator/arrow_pictures.h"

namespace skyfollow::test {
namespace {

enum class Az { Off, Cw, Ccw };

const char* name(Az a) { return a == Az::Cw ? "CW" : a == Az::Ccw ? "CCW" : "off"; }

struct TrackCase {
  const char* what;
  ext antennaAz, objectAz;
  Az before;              // azimuth motor running before the decision
  Az after;               // azimuth motor running after it
  const char* azVerdict;  // Panel39 afterwards; "-" = left as it was
  int row;                // table row that applied (0 = inside the window)
  bool arrived = false;   // AutoControl turns green
  int mode = 1;
  ext window = 0.1L;
  bool parking = false;
  ext parkAz = 0;
  bool offsetOn = false;
  ext offset = 0;
};

class TrackingDecisionTest : public ControllerFixture {
 protected:
  void setAz(Az a) {
    s.MotorCW = a == Az::Cw;
    s.MotorCCW = a == Az::Ccw;
  }
  Az az() const { return s.MotorCW ? Az::Cw : s.MotorCCW ? Az::Ccw : Az::Off; }
};

TEST_F(TrackingDecisionTest, AzimuthTable) {
  const TrackCase cases[] = {
      {"same half, object ahead", 100, 120, Az::Off, Az::Cw, "-", 4},
      {"same half, object behind", 100, 80, Az::Off, Az::Ccw, "-", 3},
      {"antenna west, object east: CW through north", 200, 100, Az::Off, Az::Cw, "greater", 2},
      {"antenna east, object west: CCW through north", 100, 200, Az::Off, Az::Ccw, "-", 7},
      {"antenna 300, object 20", 300, 20, Az::Off, Az::Cw, "greater", 2},
      {"antenna 20, object 300", 20, 300, Az::Off, Az::Ccw, "-", 7},
      {"west half, object higher", 250, 300, Az::Off, Az::Cw, "less", 5},
      {"west half, object lower", 300, 250, Az::Ccw, Az::Ccw, "greater", 6},
      {"object at 0: motors keep running", 100, 0, Az::Ccw, Az::Ccw, "-", 8},
      {"object at 180: motors keep running", 100, 180, Az::Cw, Az::Cw, "-", 8},
      {"object at 359.95: motors keep running", 100, 359.95L, Az::Cw, Az::Cw, "-", 8},
      // An antenna on a boundary still moves towards a target outside the
      // window: at north the short way, at 180 (the stop) away from it.
      {"antenna exactly 0, object 10", 0, 10, Az::Off, Az::Cw, "-", 4},
      {"antenna exactly 0, object 350", 0, 350, Az::Off, Az::Ccw, "greater", 6},
      {"antenna 359.9, object 5", 359.9L, 5, Az::Off, Az::Cw, "-", 4},
      {"antenna 359.95, object 300", 359.95L, 300, Az::Off, Az::Ccw, "greater", 6},
      {"antenna 359.95, object 359.88 inside the window", 359.95L, 359.88L, Az::Ccw, Az::Off, "equal", 0, true},
      {"antenna exactly 180, object 100", 180, 100, Az::Off, Az::Ccw, "-", 3},
      {"antenna exactly 180, object 250: through north", 180, 250, Az::Off, Az::Ccw, "-", 7},
      {"antenna exactly 180, object 180.05", 180, 180.05L, Az::Cw, Az::Off, "equal", 0, true},
      {"object 100.05 inside the window", 100, 100.05L, Az::Cw, Az::Off, "equal", 0, true},
      {"object 100.15 outside the window", 100, 100.15L, Az::Off, Az::Cw, "-", 4},
      // Exactly on the edge (0.5 is exact in binary): motors stop, no arrival.
      {"object on the window edge", 100, 100.5L, Az::Cw, Az::Off, "equal", 0, false, 1, 0.5L},
      // A lead carrying an east-half target past 180: the only way to row 1.
      {"ahead lead past 180", 180.02L, 179.99L, Az::Off, Az::Ccw, "less", 1, false, 0, 0.05L},
      {"offset on: antenna 98 + 2 is on target", 98, 100, Az::Cw, Az::Off, "equal", 0, true, 1, 0.1L,
       false, 0, true, 2},
      {"offset stored but off: not on target", 98, 100, Az::Off, Az::Cw, "-", 4, false, 1, 0.1L,
       false, 0, false, 2},
      {"park to 25 from 200: CW through north", 200, 150, Az::Off, Az::Cw, "greater", 6, false, 1,
       0.1L, true, 25},
      // A park position in the same half is reached directly, one in the
      // other half through north, never through the stop at south.
      {"park to 200 from 250: directly", 250, 10, Az::Off, Az::Ccw, "greater", 6, false, 1, 0.1L, true, 200},
      {"park to 200 from 100: through north", 100, 10, Az::Off, Az::Ccw, "-", 4, false, 1, 0.1L, true, 200},
      {"park to 25 from exactly 180", 180, 10, Az::Off, Az::Ccw, "-", 3, false, 1, 0.1L, true, 25},
      {"park to 300 from exactly 0", 0, 10, Az::Off, Az::Ccw, "greater", 6, false, 1, 0.1L, true, 300},
      {"park across north continues in the east half", 0.1L, 300, Az::Cw, Az::Cw, "-", 4, false, 1,
       0.1L, true, 25},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.what);
    applyStartDefaults(s);
    place(c.antennaAz, c.objectAz);
    s.TrackMode = c.mode;
    s.AzBW = c.window;
    s.AutoControlOn = true;
    s.ParkOn = c.parking;
    s.ParkAz = c.parkAz;
    s.ParkEl = 30;
    s.AzOffSetOn = c.offsetOn;
    s.AzOffSet = c.offset;
    setAz(c.before);
    d.setCaption("Panel39", "-");
    d.setColor("AutoControl", colors::Red);

    form.controller.TrackingDecision();

    EXPECT_EQ(form.controller.lastTracking().azRow, c.row);
    EXPECT_STREQ(name(az()), name(c.after));
    EXPECT_EQ(d.caption("Panel39"), QString::fromLatin1(c.azVerdict));
    if (!c.parking) {
      EXPECT_EQ(d.color("AutoControl"), c.arrived ? colors::Green : colors::Red);
    }
    // The arrow pictures follow the flags whenever they changed.
    if (c.after != c.before) {
      EXPECT_EQ(d.picture(arrows::CwButton), c.after == Az::Cw ? arrows::CwOn : arrows::CwOff);
      EXPECT_EQ(d.picture(arrows::CcwButton), c.after == Az::Ccw ? arrows::CcwOn : arrows::CcwOff);
    }
  }
}

TEST_F(TrackingDecisionTest, ElevationTable) {
  struct Case {
    const char* what;
    ext antennaEl, objectEl;
    bool upBefore;
    bool up, down;
    const char* verdict;
  } cases[] = {
      {"object below the horizon drives down", 0, -5, false, false, true, "greater"},
      {"object higher", 30, 30.5L, false, true, false, "less"},
      {"object lower, up running", 30, 29.5L, true, false, true, "greater"},
      {"inside the window stops", 30, 30.05L, true, false, false, "equal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(100, 100, c.antennaEl, c.objectEl);
    s.AutoControlOn = true;
    form.controller.AllMotorsOff();
    if (c.upBefore) form.controller.setUp();
    form.controller.TrackingDecision();
    EXPECT_EQ(s.MotorUp, c.up);
    EXPECT_EQ(s.MotorDown, c.down);
    EXPECT_EQ(d.caption("Panel40"), QString::fromLatin1(c.verdict));
    EXPECT_EQ(d.picture(arrows::UpButton), c.up ? arrows::UpOn : arrows::UpOff);
  }
}

TEST_F(TrackingDecisionTest, TargetsByStoppingPointAndOffsets) {
  struct Case {
    int mode;
    ext azTarget, elTarget;
  } cases[] = {{0, 100.1L, 30.1L}, {1, 100, 30}, {2, 99.9L, 29.9L}, {7, 11, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    s.AzTarget = 11;  // an unknown mode keeps the previous targets
    s.ElTarget = 22;
    place(50, 100, 10, 30);
    s.TrackMode = c.mode;
    s.AutoControlOn = false;
    form.controller.TrackingDecision();
    EXPECT_EQ(s.AzTarget, c.azTarget);
    EXPECT_EQ(s.ElTarget, c.elTarget);
    EXPECT_FALSE(s.MotorCW || s.MotorCCW || s.MotorUp || s.MotorDown) << "Auto Track off moves nothing";
  }
  s.AzOffSet = 2;
  s.ElOffSet = -1;
  s.ElOffSetOn = true;
  form.controller.TrackingDecision();
  EXPECT_EQ(s.AzIndOffSet, 0);
  EXPECT_EQ(s.ElIndOffSet, -1);
}

// A pointing scan's step moves the target made from the object (whatever
// the stopping point), a step across north turns through north, parking and
// a kept target ignore it, and the mount's limits still hold the result.
TEST(ScanOffsetDecisions, StepMovesTheTarget) {
  struct Case {
    const char* name;
    ext antennaAz, antennaEl, sourceAz, sourceEl, scanAz, scanEl;
    int mode;
    bool parking;
    horizon::MountLimits limits;
    double azTarget, elTarget;
    AzMove az;
    ElMove el;
  } cases[] = {
      {"no step: the object", 100, 30, 100, 30, 0, 0, 1, false, {}, 100, 30, AzMove::Stop, ElMove::Stop},
      {"step right and up", 100, 30, 100, 30, 2, 1, 1, false, {}, 102, 31, AzMove::Cw, ElMove::Up},
      {"step left and down, lead ahead", 100, 30, 100, 30, -2, -1, 0, false, {}, 98.1, 29.1, AzMove::Ccw,
       ElMove::Down},
      {"step across north from the west", 355, 30, 355, 30, 10, 0, 1, false, {}, 5, 30, AzMove::Cw, ElMove::Stop},
      {"back from across north", 5, 30, 355, 30, 0.5, 0, 1, false, {}, 355.5, 30, AzMove::Ccw, ElMove::Stop},
      {"step across north from the east", 5, 30, 5, 30, -10, 0, 1, false, {}, 355, 30, AzMove::Ccw, ElMove::Stop},
      {"parking ignores the step", 100, 30, 100, 30, 2, 1, 1, true, {}, 25, 80, AzMove::Ccw, ElMove::Up},
      {"a kept target is not stepped again", 100, 30, 100, 30, 2, 1, 7, false, {}, 11, 22, AzMove::Ccw,
       ElMove::Down},
      {"a step below the lowest elevation is held", 100, 12, 100, 12, 0, -5, 1, false,
       horizon::MountLimits{10, 90, false, 0, 360}, 100, 10.1, AzMove::Stop, ElMove::Down},
      {"a step out of the sector is held", 100, 30, 100, 30, -20, 0, 1, false,
       horizon::MountLimits{-90, 90, true, 90, 270}, 90.1, 30, AzMove::Ccw, ElMove::Stop},
  };
  for (const Case& c : cases) {
    TrackingState s;
    s.AutoControlOn = true;
    s.AzBW = s.ElBW = 0.1L;
    s.AzLead = s.ElLead = 0.1L;
    s.TrackMode = c.mode;
    s.AzTarget = 11;
    s.ElTarget = 22;
    s.AzInd = c.antennaAz;
    s.ElInd = c.antennaEl;
    s.AzSource = c.sourceAz;
    s.ElSource = c.sourceEl;
    s.ScanAzOffDeg = c.scanAz;
    s.ScanElOffDeg = c.scanEl;
    s.ParkOn = c.parking;
    s.ParkAz = 25;
    s.ParkEl = 80;
    const DecisionResult r = decideTracking(s, c.limits);
    EXPECT_NEAR(static_cast<double>(r.azTarget), c.azTarget, 1e-9) << c.name;
    EXPECT_NEAR(static_cast<double>(r.elTarget), c.elTarget, 1e-9) << c.name;
    EXPECT_EQ(r.az, c.az) << c.name;
    EXPECT_EQ(r.el, c.el) << c.name;
  }
}

TEST_F(TrackingDecisionTest, ParkMoveAndArrival) {
  eph.azimuth = 123.25;
  eph.elevation = 12.5;
  s.ParkAz = 25;
  s.ParkEl = 90;
  form.fire("Panel38", UiEvent::Click);  // Park
  ASSERT_TRUE(s.ParkOn && s.AutoControlOn);

  place(200, 150, 40, 20);
  form.controller.TrackingDecision();
  EXPECT_EQ(s.AzSource, 200) << "command lines carry the antenna's own position while parking";
  EXPECT_EQ(s.ElSource, 40);
  EXPECT_TRUE(s.MotorCW);
  EXPECT_TRUE(s.MotorUp);
  EXPECT_EQ(d.color("Panel38"), colors::Red);
  EXPECT_EQ(d.color("AutoControl"), colors::Blue);

  place(25.02L, 150, 89.97L, 20);
  form.controller.TrackingDecision();
  EXPECT_FALSE(s.ParkOn);
  EXPECT_FALSE(s.AutoControlOn);
  EXPECT_FALSE(s.MotorCW || s.MotorCCW || s.MotorUp || s.MotorDown);
  EXPECT_EQ(d.color("Panel38"), colors::Green);
  EXPECT_EQ(d.color("AutoControl"), colors::Blue);
  EXPECT_EQ(s.AzSource, 123.25) << "the latest ephemeris computation until the next cycle";
  EXPECT_EQ(s.ElSource, 12.5);
}

TEST_F(TrackingDecisionTest, HeadingTable) {
  struct Case {
    const char* what;
    ext antennaAz, headingAz;
    Az before, after;
    const char* verdict;
    int row;
  } cases[] = {
      {"heading 60 from 45", 45, 60, Az::Off, Az::Ccw, "less2", 4},
      {"heading 60 from 45, CW already running", 45, 60, Az::Cw, Az::Cw, "less2", 4},
      {"heading 30 from 45", 45, 30, Az::Off, Az::Ccw, "greater2", 3},
      {"heading 250 from 175", 175, 250, Az::Off, Az::Cw, "less3", 7},
      {"heading 250 from 120", 120, 250, Az::Off, Az::Ccw, "less2a", 6},
      {"heading 100 from 120", 120, 100, Az::Off, Az::Ccw, "greater2a", 5},
      {"heading 45 from 250", 250, 45, Az::Off, Az::Ccw, "greater3", 8},
      {"heading inside the window", 250, 250.05L, Az::Cw, Az::Off, "equal", 0},
      {"antenna exactly 0, heading 250", 0, 250, Az::Off, Az::Ccw, "greater3", 8},
      {"antenna 359.95, heading 10", 359.95L, 10, Az::Off, Az::Ccw, "less2", 4},
      {"antenna 359.95, heading 10, CW running", 359.95L, 10, Az::Cw, Az::Cw, "less2", 4},
      {"antenna exactly 0, heading 359.95", 0, 359.95L, Az::Ccw, Az::Off, "equal", 0},
      {"antenna exactly 180, heading 100", 180, 100, Az::Off, Az::Ccw, "greater3", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.antennaAz, 150, 20, 50);
    s.HeadingOn = true;
    s.HeadingAz = c.headingAz;
    s.HeadingEl = 20;
    s.AutoControlOn = false;  // the heading move does not look at Auto Track
    s.MotorCW = c.before == Az::Cw;
    s.MotorCCW = c.before == Az::Ccw;
    d.setCaption("Panel39", "-");
    form.controller.HeadingDecision();
    EXPECT_EQ(form.controller.lastHeading().azRow, c.row);
    const Az after = s.MotorCW ? Az::Cw : s.MotorCCW ? Az::Ccw : Az::Off;
    EXPECT_STREQ(name(after), name(c.after));
    EXPECT_EQ(d.caption("Panel39"), QString::fromLatin1(c.verdict));
  }

  // Off: nothing happens.
  s.HeadingOn = false;
  s.MotorCW = s.MotorCCW = false;
  s.HeadingAz = 300;
  form.controller.HeadingDecision();
  EXPECT_FALSE(s.MotorCW || s.MotorCCW);
}

TEST_F(TrackingDecisionTest, HeadingArrivalEndsTheMove) {
  eph.azimuth = 77;
  eph.elevation = 7;
  form.fire("Heading", UiEvent::Click);
  ASSERT_TRUE(timers.isEnabled(TimerId::Timer5));
  EXPECT_EQ(d.color("Heading"), colors::Red);
  s.HeadingAz = 250;
  s.HeadingEl = 20;
  s.AutoControlOn = true;
  place(250.02L, 150, 20.01L, 50);
  form.controller.Timer5Timer();
  EXPECT_FALSE(s.HeadingOn);
  EXPECT_FALSE(s.AutoControlOn);
  EXPECT_FALSE(timers.isEnabled(TimerId::Timer5));
  EXPECT_EQ(d.color("Heading"), colors::Green);
  EXPECT_EQ(d.color("AutoControl"), colors::Blue);
  EXPECT_EQ(s.AzSource, 77);
  EXPECT_EQ(s.ElSource, 7);
}

TEST_F(TrackingDecisionTest, AutoTrackSwitch) {
  EXPECT_EQ(d.caption("AutoControl"), "Auto Track Off");
  EXPECT_EQ(d.color("AutoControl"), colors::Blue);
  EXPECT_EQ(d.fontColor("AutoControl"), colors::White);

  // Refused below the horizon; the next click switches off, the one after tests again.
  s.ElSource = -0.01L;
  s.MotorUp = true;
  form.fire("AutoControl", UiEvent::Click);
  EXPECT_FALSE(s.AutoControlOn);
  EXPECT_EQ(d.caption("AutoControl"), "Below Horiz");
  EXPECT_EQ(d.color("AutoControl"), colors::Yellow);
  EXPECT_EQ(d.fontColor("AutoControl"), colors::Black);
  EXPECT_FALSE(s.MotorUp);
  form.fire("AutoControl", UiEvent::Click);
  EXPECT_EQ(d.caption("AutoControl"), "Auto Track is Off");
  EXPECT_EQ(d.color("AutoControl"), colors::Blue);
  EXPECT_EQ(d.fontColor("AutoControl"), colors::White);
  form.fire("AutoControl", UiEvent::Click);
  EXPECT_EQ(d.caption("AutoControl"), "Below Horiz");

  // Above the horizon: on (red, Park panel blue), then off with all motors.
  form.fire("AutoControl", UiEvent::Click);
  s.ElSource = 10;
  d.setColor("Panel38", colors::Green);
  form.fire("AutoControl", UiEvent::Click);
  EXPECT_TRUE(s.AutoControlOn);
  EXPECT_EQ(d.caption("AutoControl"), "Auto Track is On");
  EXPECT_EQ(d.color("AutoControl"), colors::Red);
  EXPECT_EQ(d.color("Panel38"), colors::Blue);
  s.MotorCW = true;
  s.ElSource = -3;  // a click with the object below the horizon shows the refusal too
  form.fire("AutoControl", UiEvent::Click);
  EXPECT_FALSE(s.AutoControlOn);
  EXPECT_EQ(d.caption("AutoControl"), "Below Horiz");
  EXPECT_FALSE(s.MotorCW);
}

TEST_F(TrackingDecisionTest, AutoTrackColourFollowsANewTarget) {
  // One decision after another, the antenna placed by hand: green on target
  // stays green through the object's drift, a new target well away turns it
  // red at once.
  struct Step {
    const char* what;
    ext antennaAz, objectAz, antennaEl, objectEl;
    Rgb colour;
  } steps[] = {
      {"arrived", 100, 100.05L, 30, 30, colors::Green},
      {"the object drifts just out of the window", 100, 100.3L, 30, 30, colors::Green},
      {"another object 80 degrees away", 100, 20, 30, 30, colors::Red},
      {"on the way to it", 60, 20, 30, 30, colors::Red},
      {"arrived at the new object", 20, 20.02L, 30, 30, colors::Green},
      {"another object 10 degrees higher", 20, 20, 30, 40, colors::Red},
      {"arrived again", 20, 20, 40, 40, colors::Green},
  };
  s.AutoControlOn = true;
  d.setColor("AutoControl", colors::Red);
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    place(st.antennaAz, st.objectAz, st.antennaEl, st.objectEl);
    form.controller.TrackingDecision();
    EXPECT_EQ(d.color("AutoControl"), st.colour);
    EXPECT_EQ(d.caption("AutoControl"), "Auto Track Off");  // the caption is the switch's
  }
}

TEST_F(TrackingDecisionTest, AutoTrackOnBelowTheHorizonSaysSo) {
  const QString below = QString::fromLatin1(kAutoTrackBelowHorizon);
  place(100, 100, 30, 10);
  form.fire("AutoControl", UiEvent::Click);
  ASSERT_TRUE(s.AutoControlOn);

  // The object sets: Auto Track stays on and drives the antenna down (the
  // rule is unchanged), and the switch shows it in its own look and words.
  place(100, 100, 30, -2);
  form.controller.TrackingDecision();
  EXPECT_TRUE(s.AutoControlOn);
  EXPECT_TRUE(s.MotorDown);
  EXPECT_EQ(d.caption("AutoControl"), below);
  EXPECT_EQ(d.color("AutoControl"), colors::Purple);
  EXPECT_EQ(d.fontColor("AutoControl"), colors::White);
  EXPECT_TRUE(d.description("AutoControl").contains("below the horizon"));
  // The antenna at its limit, the target still below: no change.
  place(100, 100, 0, -2);
  form.controller.TrackingDecision();
  EXPECT_EQ(d.caption("AutoControl"), below);

  // It rises again: the ordinary look, the antenna follows it up.
  place(100, 100, 0, 5);
  form.controller.TrackingDecision();
  EXPECT_EQ(d.caption("AutoControl"), "Auto Track is On");
  EXPECT_EQ(d.color("AutoControl"), colors::Red);
  EXPECT_EQ(d.description("AutoControl"), "");
  EXPECT_TRUE(s.MotorUp);

  // Every way out of Auto Track leaves the below-horizon look behind.
  struct Exit {
    const char* what;
    std::function<void()> act;
    const char* caption;
  } exits[] = {
      {"STOP", [&] { form.fire("STOP", UiEvent::Click); }, "Auto Track is Off"},
      {"a click while below", [&] { form.fire("AutoControl", UiEvent::Click); }, "Below Horiz"},
      {"a park move", [&] {
         s.ParkOn = true;
         s.ParkAz = 25;
         s.ParkEl = 90;
         form.controller.TrackingDecision();
       }, "Auto Track is On"},
  };
  for (const Exit& e : exits) {
    SCOPED_TRACE(e.what);
    s.AutoControlOn = true;
    s.ParkOn = false;
    place(100, 100, 0, -2);
    form.controller.TrackingDecision();
    ASSERT_EQ(d.caption("AutoControl"), below);
    e.act();
    EXPECT_EQ(d.caption("AutoControl"), e.caption);
    EXPECT_EQ(d.description("AutoControl"), "");
    EXPECT_NE(d.color("AutoControl"), colors::Purple);
  }
}

TEST_F(TrackingDecisionTest, SettingsAndSimulate) {
  const ext windows[] = {0.05L, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L};
  for (int i = 0; i < 6; ++i) {
    d.setItemIndex("RadioGroup3", i);
    form.fire("RadioGroup3", UiEvent::Click);
    d.setItemIndex("RadioGroup4", 5 - i);
    form.fire("RadioGroup4", UiEvent::Click);
    EXPECT_EQ(s.AzBW, windows[i]);
    EXPECT_EQ(s.ElBW, windows[5 - i]);
  }
  d.setItemIndex("RadioGroup1", 2);
  form.fire("RadioGroup1", UiEvent::Click);
  EXPECT_EQ(s.TrackMode, 2);

  port.open();
  form.fire("Panel26", UiEvent::Click);
  EXPECT_TRUE(s.SimulateOn);
  EXPECT_EQ(d.color("Panel26"), colors::Red);
  EXPECT_TRUE(timers.isEnabled(TimerId::Timer3) && timers.isEnabled(TimerId::Timer4));
  EXPECT_FALSE(port.isOpen());
  form.fire("Panel26", UiEvent::Click);
  EXPECT_FALSE(s.SimulateOn);
  EXPECT_EQ(d.color("Panel26"), colors::Teal);
  EXPECT_FALSE(timers.isEnabled(TimerId::Timer3) || timers.isEnabled(TimerId::Timer4));
  EXPECT_TRUE(port.isOpen());
}

// A missing picture is reported once per file and run, however often the
// periodic decisions change the motors; the button then shows the built-in one.
TEST_F(TrackingDecisionTest, MissingPictureReportedOnce) {
  form.controller.pictures.setFileCheck([](const QString& path) {
    return path.endsWith("Arrow1ROn.bmp") ? QString("No such file or directory") : QString();
  });
  s.AutoControlOn = true;
  for (int i = 0; i < 5; ++i) {
    place(100, 120);  // CW
    form.controller.TrackingDecision();
    EXPECT_TRUE(s.MotorCW);
    place(100, 80);   // CCW
    form.controller.TrackingDecision();
    EXPECT_TRUE(s.MotorCCW);
  }
  place(100, 120);
  form.controller.TrackingDecision();
  EXPECT_EQ(boxes.errors(),
            QStringList{"Cannot open file \"Arrow1ROn.bmp\". No such file or directory"});
  EXPECT_EQ(d.picture(arrows::CwButton), arrows::builtIn(arrows::CwOn));
  EXPECT_EQ(d.picture(arrows::CcwButton), arrows::CcwOff);
}

TEST_F(TrackingDecisionTest, PicturesFromTheWorkingFolder) {
  form.controller.pictures.setFileCheck(&ArrowPictures::openError);
  QTemporaryDir empty;
  s.WorkDir = empty.path();
  form.controller.setUp();
  ASSERT_EQ(boxes.errors().size(), 2);
  EXPECT_TRUE(boxes.errors()[0].startsWith("Cannot open file \"Arrow1UOn.bmp\". "));
  EXPECT_GT(boxes.errors()[0].size(), QString("Cannot open file \"Arrow1UOn.bmp\". ").size());

  // The shipped pictures are all there.
  boxes.clear();
  s.WorkDir = QString(SKYFOLLOW_SOURCE_DIR) + "/data";
  form.controller.AllMotorsOff();
  form.controller.setUp();
  form.controller.setDown();
  form.controller.setCw();
  form.controller.setCcw();
  EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
  EXPECT_EQ(d.picture(arrows::UpButton), arrows::UpOff);

  // Names match whatever their letter case.
  QTemporaryDir lower;
  ASSERT_TRUE(QFile::copy(QString(SKYFOLLOW_SOURCE_DIR) + "/data/Arrow1DOn.bmp", lower.path() + "/arrow1don.bmp"));
  ArrowPictures fresh(d, boxes);
  fresh.show(arrows::DownButton, arrows::DownOn, lower.path());
  EXPECT_TRUE(boxes.errors().isEmpty());
  EXPECT_EQ(d.picture(arrows::DownButton), arrows::DownOn);
}

}  // namespace
}  // namespace skyfollow::test
