// The mount's limits in the decisions and in the whole loop with the
// controller model of skyfollow-interface-sim: targets beyond a limit are held
// inside it, the antenna never goes past it, and the operator is told once.

#include <QStringList>
#include <cmath>

#include "app/main_form.h"
#include "rotator/tracking_decision.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/simulated_controller_world.h"

#include <gtest/gtest.h>

namespace skyfollow::test {
namespace {

horizon::MountLimits lowest(double minEl) {
  horizon::MountLimits m;
  m.minElDeg = minEl;
  return m;
}

horizon::MountLimits sector(double from, double to) {
  horizon::MountLimits m;
  m.azLimited = true;
  m.azFromDeg = from;
  m.azToDeg = to;
  return m;
}

TrackingState tracking(ext azInd, ext elInd, ext azSource, ext elSource) {
  TrackingState s;
  s.AutoControlOn = true;
  s.TrackMode = 1;
  s.AzBW = s.ElBW = 0.1L;
  s.AzInd = azInd;
  s.ElInd = elInd;
  s.AzSource = azSource;
  s.ElSource = elSource;
  return s;
}

TEST(MountLimitDecisions, TargetsBeyondALimitAreHeldOneWindowInside) {
  struct Case {
    const char* name;
    TrackingState s;
    horizon::MountLimits m;
    double azTarget, elTarget;
    AzMove az;
    ElMove el;
    bool elHeld, azHeld;
  } cases[] = {
      {"no limits: as before", tracking(100, 30, 120, 5), {}, 120, 5, AzMove::Cw, ElMove::Down, false, false},
      {"Moon under the lowest elevation", tracking(100, 30, 120, 5), lowest(10), 120, 10.1, AzMove::Cw,
       ElMove::Down, true, false},
      {"waiting at the limit: motors off", tracking(120, 10.1L, 120, 5), lowest(10), 120, 10.1, AzMove::Stop,
       ElMove::Stop, true, false},
      {"Moon above the limit: followed", tracking(120, 10.1L, 120, 12), lowest(10), 120, 12, AzMove::Stop,
       ElMove::Up, false, false},
      // The halves would turn from 200 to 100 through north; the sector
      // 90..270 has no north, so the antenna turns through south.
      {"sector without north", tracking(200, 30, 100, 30), sector(90, 270), 100, 30, AzMove::Ccw, ElMove::Stop,
       false, false},
      {"target outside the sector, past its end", tracking(200, 30, 300, 30), sector(90, 270), 269.9, 30,
       AzMove::Cw, ElMove::Stop, false, true},
      {"target outside the sector, short of its start", tracking(200, 30, 60, 30), sector(90, 270), 90.1, 30,
       AzMove::Ccw, ElMove::Stop, false, true},
  };
  for (const Case& c : cases) {
    const DecisionResult r = decideTracking(c.s, c.m);
    EXPECT_NEAR(static_cast<double>(r.azTarget), c.azTarget, 1e-9) << c.name;
    EXPECT_NEAR(static_cast<double>(r.elTarget), c.elTarget, 1e-9) << c.name;
    EXPECT_EQ(r.az, c.az) << c.name;
    EXPECT_EQ(r.el, c.el) << c.name;
    EXPECT_EQ(r.elHeld, c.elHeld) << c.name;
    EXPECT_EQ(r.azHeld, c.azHeld) << c.name;
  }
}

TEST(MountLimitDecisions, ParkAndHeadingTargetsAreHeldToo) {
  TrackingState s = tracking(100, 30, 120, 40);
  s.ParkOn = true;
  s.ParkAz = 25;
  s.ParkEl = 90;
  horizon::MountLimits m;
  m.maxElDeg = 85;
  DecisionResult r = decideTracking(s, m);
  EXPECT_NEAR(static_cast<double>(r.elTarget), 84.9, 1e-9);
  EXPECT_TRUE(r.elHeld);

  s.ParkOn = false;
  s.HeadingOn = true;
  s.HeadingAz = 150;
  s.HeadingEl = 2;
  r = decideHeading(s, lowest(10));
  EXPECT_NEAR(static_cast<double>(r.elTarget), 10.1, 1e-9);
  EXPECT_EQ(r.el, ElMove::Down);
  s.ElInd = 10.1L;
  EXPECT_EQ(decideHeading(s, lowest(10)).el, ElMove::Stop);
}

// The whole loop: the Moon rising at Dwingeloo through a mount limited to
// 10 degrees, the simulator's antenna starting high above it.
class MountLimitLoopTest : public ::testing::Test, public SimulatedControllerWorld {
 protected:
  MountLimitLoopTest() : SimulatedControllerWorld(52.8123, 6.3961, 15) {
    options.azStartDeg = 90;
    options.elStartDeg = 25;
    sim = ControllerSim(options);
    horizon::HorizonSettings h;
    h.limits = lowest(10);
    form.applyHorizon(h);
    previousHandler_ = qInstallMessageHandler(&MountLimitLoopTest::collect);
    logged().clear();
  }
  ~MountLimitLoopTest() override { qInstallMessageHandler(previousHandler_); }

  static QStringList& logged() {
    static QStringList lines;
    return lines;
  }
  static void collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith(QStringLiteral("horizon:"))) logged() << text;
  }

  // Every line the program sends, judged where the antenna stands now.
  void lineSent() override {
    if ((sim.motorBits() & 16) && sim.elDeg() <= 10.0) ++downAtLimit_;
  }

  // The first moonrise in March 2026: the Moon between 1 and 2 degrees.
  DateTime findRise() {
    const double step = 2.0 / 1440;
    for (DateTime t = encodeDateTime(2026, 3, 1); t < encodeDateTime(2026, 4, 1); t += step) {
      moonAt(t);
      const double el = moon.GetElevation();
      moonAt(t - step);
      if (el > 1 && el < 2 && moon.GetElevation() < el) return t;
    }
    ADD_FAILURE() << "no moonrise";
    return 0;
  }

  void stepped() override { lowestEl_ = std::min(lowestEl_, sim.elDeg()); }

  QtMessageHandler previousHandler_ = nullptr;
  int downAtLimit_ = 0;
  double lowestEl_ = 90;
};

TEST_F(MountLimitLoopTest, AutoTrackWaitsAtTheLowestElevationAndNeverGoesBelowIt) {
  start_ = findRise();
  clock.setLocal(start_);
  ASSERT_TRUE(form.run([this] { form.link.restart(); }));
  for (int i = 0; i < 50; ++i) step();
  ASSERT_TRUE(sim.remote());

  form.fire("AutoControl", UiEvent::Click);
  ASSERT_TRUE(s.AutoControlOn) << d.caption("AutoControl").toStdString();

  // Down from 25 degrees to the limit, and waiting there.
  while (seconds_ < 20 * 60) step();
  EXPECT_NEAR(sim.elDeg(), 10.15, 0.1);
  EXPECT_LT(moon.GetElevation(), 10);
  EXPECT_TRUE(d.visible(TrackingController::kHorizonStatus));
  EXPECT_TRUE(d.caption(TrackingController::kHorizonStatus).contains("waits at the lowest elevation, 10.0"))
      << d.caption(TrackingController::kHorizonStatus).toStdString();

  // On until the Moon has risen well above it: followed from there.
  while (seconds_ < 150 * 60) step();
  ASSERT_GT(moon.GetElevation(), 13);
  EXPECT_NEAR(sim.elDeg(), moon.GetElevation(), 0.25);
  EXPECT_FALSE(d.visible(TrackingController::kHorizonStatus));

  EXPECT_EQ(downAtLimit_, 0) << "a motor line drove the antenna down at or below 10 degrees";
  EXPECT_GE(lowestEl_, 10.0);
  EXPECT_EQ(sim.elStopHits(), 0);
  EXPECT_EQ(logged().filter("waits").size(), 1) << logged().join('\n').toStdString();
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MountLimitLoopTest, AnArrowDrivingDownIsStoppedAtTheLimit) {
  start_ = findRise();
  clock.setLocal(start_);
  ASSERT_TRUE(form.run([this] { form.link.restart(); }));
  for (int i = 0; i < 50; ++i) step();
  form.manual.DownArrow();
  while (seconds_ < 3 * 60) step();
  EXPECT_FALSE(s.MotorDown);
  EXPECT_GE(lowestEl_, 9.8);  // the reading's tenth and up to a cycle's travel past it
  EXPECT_LT(sim.elDeg(), 10.3);
  EXPECT_TRUE(d.caption(TrackingController::kHorizonStatus).contains("stopped at a mount limit"));
}

}  // namespace
}  // namespace skyfollow::test
