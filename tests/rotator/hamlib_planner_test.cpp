// From motor flags to Hamlib calls: each row is a sequence of requests and the
// calls each one must produce ("" = nothing sent).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tracking_state.h"
#include "rotator/hamlib_planner.h"

namespace skyfollow::test {
namespace {

// Renders the planner's steps as one string so a whole sequence fits in one expectation: "S" for a
// stop, "P" with azimuth and elevation to one decimal, "M" with the direction number, separated by
// spaces. An empty step list gives "", which the sequences use for "nothing sent".
std::string text(const std::vector<HamlibStep>& steps) {
  std::string out;
  for (const HamlibStep& s : steps) {
    if (!out.empty()) out += ' ';
    switch (s.kind) {
      case HamlibStep::Kind::Stop: out += "S"; break;
      case HamlibStep::Kind::SetPosition: {
        char buf[48];
        // One decimal is all the expectations check, so target changes below 0.05 degree cannot
        // show in the expected text.
        std::snprintf(buf, sizeof buf, "P%.1f,%.1f", s.azDeg, s.elDeg);
        out += buf;
        break;
      }
      case HamlibStep::Kind::Move:
        out += 'M';
        out += std::to_string(s.direction);
        break;
    }
  }
  return out;
}

// Flags as letters: c CW, w CCW, u up, d down; 'A' makes it automatic.
RotatorRequest req(const char* flags, double azT = 0, double elT = 0) {
  // Each flag letter is looked for anywhere in the string, so order and repeats do not matter. ""
  // clears every flag and leaves both targets at 0.
  RotatorRequest r;
  const std::string f(flags);
  r.cw = f.find('c') != std::string::npos;
  r.ccw = f.find('w') != std::string::npos;
  r.up = f.find('u') != std::string::npos;
  r.down = f.find('d') != std::string::npos;
  r.automatic = f.find('A') != std::string::npos;
  r.azTargetDeg = azT;
  r.elTargetDeg = elT;
  return r;
}

// One request and the rendered calls the planner must answer it with.
struct Step {
  RotatorRequest request;
  const char* calls;
};
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};
// Lets gtest name a failing instance by its sequence name instead of dumping the struct's bytes.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class HamlibPlannerSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(HamlibPlannerSequence, SendsOnlyWhatChanges) {
  HamlibPlanner planner;
  // The axis with no flag is held at this position. For example, "uA" with target 200.2/31 gives
  // P100.0,31.0, and "cA" at 359.98 gives P360.0,20.0.
  const RotatorReport antenna{100, 20};  // where the antenna stands
  int i = 0;
  for (const Step& s : GetParam().steps) {
    // One planner serves the whole sequence, so each expectation depends on the requests before
    // it; the step index locates the failure.
    EXPECT_EQ(text(planner.next(s.request, antenna)), s.calls) << "step " << i;
    ++i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, HamlibPlannerSequence,
    ::testing::Values(
        Sequence{"idle_stops_once", {{req(""), "S"}, {req(""), ""}}},
        Sequence{"auto_track_targets_flagged_axes",
                 {{req("cuA", 200, 30), "P200.0,30.0"},
                  {req("cuA", 200.05, 30.05), ""},          // under the resend step
                  {req("cuA", 200.2, 30), "P200.2,30.0"},  // the object moved on
                  {req("uA", 200.2, 31), "P100.0,31.0"},   // azimuth arrived: held where it stands
                  {req("A", 200.2, 31), "S"}}},
        Sequence{"azimuth_wraps_the_short_way",
                 {{req("cA", 359.98, 0), "P360.0,20.0"}, {req("cA", 0.02, 0), ""}, {req("cA", -10, 0), "P350.0,20.0"}}},
        Sequence{"arrows_move_per_axis",
                 {{req("c"), "M16"},
                  {req("c"), ""},
                  {req("cu"), "M2"},     // elevation added, azimuth keeps running
                  {req("u"), "S M2"},    // azimuth dropped: stop, elevation again
                  {req("d"), "S M4"},    // reversed
                  {req("w"), "S M8"},
                  {req(""), "S"}}},
        Sequence{"arrows_then_auto_track_and_back",
                 {{req("w"), "M8"}, {req("wA", 50, 10), "S P50.0,20.0"}, {req("w"), "S M8"}}},
        Sequence{"park_is_a_position", {{req("cdA", 0, 0), "P0.0,0.0"}, {req(""), "S"}}}));

// reset() forgets what was sent: an identical request that was just swallowed is sent again
// afterwards.
TEST(HamlibPlanner, ResetSendsTheRequestAgain) {
  HamlibPlanner planner;
  const RotatorReport antenna{0, 0};
  planner.next(req("cA", 10, 0), antenna);
  EXPECT_EQ(text(planner.next(req("cA", 10, 0), antenna)), "");
  planner.reset();
  EXPECT_EQ(text(planner.next(req("cA", 10, 0), antenna)), "P10.0,0.0");
}

// A motor flag alone gives a non-automatic request. AutoControlOn takes the targets from
// AzTarget/ElTarget, and HeadingOn switches them to HeadingAz/HeadingEl.
TEST(RotatorRequest, TargetFollowsTheRunningDecision) {
  TrackingState s;
  s.AzTarget = 12;
  s.ElTarget = 34;
  s.HeadingAz = 56;
  s.HeadingEl = 7;
  s.MotorCW = true;
  EXPECT_FALSE(rotatorRequestOf(s).automatic);  // the arrows
  s.AutoControlOn = true;
  RotatorRequest r = rotatorRequestOf(s);
  EXPECT_TRUE(r.automatic);
  EXPECT_EQ(r.azTargetDeg, 12);
  EXPECT_EQ(r.elTargetDeg, 34);
  s.HeadingOn = true;
  r = rotatorRequestOf(s);
  EXPECT_EQ(r.azTargetDeg, 56);
  EXPECT_EQ(r.elTargetDeg, 7);
}

}  // namespace
}  // namespace skyfollow::test
