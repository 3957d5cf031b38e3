// The whole loop as an operator runs it with the simulator: the main form on
// its default settings, the interface link on a serial port whose far end is
// the controller model of skyfollow-interface-sim with its default geometry
// (azimuth free through north, stop at south), speeds and packet rate, the
// Moon from the precise ephemeris, and an accelerated clock (hours of sky in
// seconds). Auto Track is switched on before the Moon's transit and the
// antenna must follow it through the transit without touching a stop, turn
// green and hold the window without hunting.

#include <cmath>

#include "support/simulated_controller_world.h"

#include <gtest/gtest.h>

namespace skyfollow::test {
namespace {

struct Station {
  const char* name;
  double latDeg, lonDeg, heightM;
  bool southTransit;  // the Moon culminates in the south (else in the north)
};

// Azimuth difference b - a folded into -180..180.
double azDiff(double a, double b) { return std::remainder(b - a, 360.0); }

class ControllerLoopTest : public ::testing::TestWithParam<Station>, public SimulatedControllerWorld {
 protected:
  ControllerLoopTest() : SimulatedControllerWorld(GetParam().latDeg, GetParam().lonDeg, GetParam().heightM) {}

  // The first transit in March 2026 with the Moon culminating between 25
  // and 70 degrees and above 8 degrees from 90 minutes before it.
  DateTime findTransit() {
    const bool south = GetParam().southTransit;
    const double step = 5.0 / 1440;
    DateTime t = encodeDateTime(2026, 3, 1);
    moonAt(t);
    double prevAz = moon.GetAzimuth();
    for (; t < encodeDateTime(2026, 4, 1); t += step) {
      moonAt(t + step);
      const double az = moon.GetAzimuth(), el = moon.GetElevation();
      const bool crossed = south ? (prevAz < 180 && az >= 180) : (prevAz < 90 && az > 270);
      prevAz = az;
      if (!crossed || el < 25 || el > 70) continue;
      moonAt(t - 90.0 / 1440);
      if (moon.GetElevation() > 8) return t;
    }
    ADD_FAILURE() << "no transit found";
    return t;
  }

  // Counts the azimuth motor's reversals.
  void stepped() override {
    const int dir = sim.motorBits() & 2 ? 1 : sim.motorBits() & 4 ? -1 : 0;
    if (dir != 0 && lastDir_ != 0 && dir != lastDir_) ++reversals_;
    if (dir != 0) lastDir_ = dir;
  }

  int lastDir_ = 0;
  int reversals_ = 0;  // azimuth motor direction changes
};

TEST_P(ControllerLoopTest, AutoTrackFollowsTheMoonThroughItsTransit) {
  const DateTime transit = findTransit();
  start_ = transit - 90.0 / 1440;
  clock.setLocal(start_);

  // Start-up: the handshake with the controller, the antenna at rest at 180 / 0.
  ASSERT_TRUE(form.run([this] { form.link.restart(); }));
  runFor(5);
  ASSERT_TRUE(sim.remote());
  ASSERT_EQ(s.ClockSetPending, false);
  ASSERT_EQ(s.AzInd, 180);

  form.fire("AutoControl", UiEvent::Click);
  ASSERT_TRUE(s.AutoControlOn) << d.caption("AutoControl").toStdString();

  // Through the transit and on for an hour after it: never at a stop.
  double nearestNorth = 180;
  while (seconds_ < 90 * 60 + 60 * 60) {
    step();
    nearestNorth = std::min(nearestNorth, std::fabs(azDiff(0, sim.azDeg())));
  }
  EXPECT_EQ(sim.azStopHits(), 0);
  EXPECT_EQ(sim.elStopHits(), 0);
  EXPECT_EQ(sim.badLines(), 0);
  EXPECT_LT(nearestNorth, 1) << "the antenna turned through north";
  EXPECT_EQ(d.color("AutoControl"), colors::Green);
  EXPECT_TRUE(s.AutoControlOn);

  // The last half hour: within the window (plus the reading's tenth) at
  // every cycle, with the motors never reversing.
  const int reversalsBefore = reversals_;
  double worstAz = 0, worstEl = 0;
  for (int i = 0; i < 30 * 60 * 2; ++i) {
    runFor(0.5);
    worstAz = std::max(worstAz, std::fabs(azDiff(static_cast<double>(s.AzInd), static_cast<double>(s.AzTarget))));
    worstEl = std::max(worstEl, std::fabs(static_cast<double>(s.ElTarget - s.ElInd)));
  }
  EXPECT_LE(worstAz, 0.1 + 0.1 + 1e-9);
  EXPECT_LE(worstEl, 0.1 + 0.1 + 1e-9);
  EXPECT_EQ(reversals_ - reversalsBefore, 0) << "hunting about the target";
  EXPECT_EQ(sim.azStopHits(), 0);
  EXPECT_TRUE(boxes.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Stations, ControllerLoopTest,
                         ::testing::Values(Station{"Dwingeloo", 52.8123, 6.3961, 15, true},
                                           Station{"Parkes", -32.998, 148.262, 350, false}),
                         [](const ::testing::TestParamInfo<Station>& info) { return info.param.name; });

}  // namespace
}  // namespace skyfollow::test
