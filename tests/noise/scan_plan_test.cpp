// The points a Y-factor run, a cross-scan and a raster visit, and the check
// that refuses a run which would take the antenna where it must not go.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "noise/scan_plan.h"

namespace skyfollow::noise {

void PrintTo(const PlannedPoint& p, std::ostream* os) {
  *os << "{role " << int(p.role) << ", az " << p.azSkyOffDeg << ", el " << p.elOffDeg << "}";
}
bool operator==(const PlannedPoint& a, const PlannedPoint& b) {
  return a.role == b.role && std::abs(a.azSkyOffDeg - b.azSkyOffDeg) < 1e-12 &&
         std::abs(a.elOffDeg - b.elOffDeg) < 1e-12;
}

namespace {

constexpr SampleRole S = SampleRole::OnSource, C = SampleRole::ColdSky, A = SampleRole::AzScan,
                     E = SampleRole::ElScan, R = SampleRole::Raster;

ScanSettings settings(int points, double spanBw, int yCycles = 1) {
  ScanSettings s;
  s.beamwidthDeg = 1.5;
  s.spanBeamwidths = spanBw;
  s.pointsPerLeg = points;
  s.coldSkyAzBeamwidths = 10;
  s.yCycles = yCycles;
  return s;
}

TEST(ScanPlan, PointsInTheirOrder) {
  struct Case {
    const char* name;
    RunKind kind;
    ScanSettings settings;
    std::vector<PlannedPoint> expected;
  } cases[] = {
      {"Y-factor: source, cold sky 10 beamwidths off, source", RunKind::YFactor, settings(5, 2),
       {{S, 0, 0}, {C, 15, 0}, {S, 0, 0}}},
      {"Y-factor, two cycles sharing the source legs", RunKind::YFactor, settings(5, 2, 2),
       {{S, 0, 0}, {C, 15, 0}, {S, 0, 0}, {C, 15, 0}, {S, 0, 0}}},
      {"cross-scan: azimuth leg, then elevation leg", RunKind::CrossScan, settings(5, 2),
       {{A, -3, 0}, {A, -1.5, 0}, {A, 0, 0}, {A, 1.5, 0}, {A, 3, 0},
        {E, 0, -3}, {E, 0, -1.5}, {E, 0, 0}, {E, 0, 1.5}, {E, 0, 3}}},
      {"raster: serpentine rows from below", RunKind::Raster, settings(3, 1),
       {{R, -1.5, -1.5}, {R, 0, -1.5}, {R, 1.5, -1.5},
        {R, 1.5, 0}, {R, 0, 0}, {R, -1.5, 0},
        {R, -1.5, 1.5}, {R, 0, 1.5}, {R, 1.5, 1.5}}},
  };
  for (const Case& c : cases) EXPECT_EQ(planRun(c.kind, c.settings), c.expected) << c.name;

  // An odd leg has a point exactly on the source, whatever the step.
  const auto odd = planRun(RunKind::CrossScan, settings(41, 0.7));
  EXPECT_EQ(odd[20].azSkyOffDeg, 0.0);
  EXPECT_EQ(odd[41 + 20].elOffDeg, 0.0);
}

TEST(ScanPlan, RefusesPointsWhereTheAntennaMustNotGo) {
  using horizon::HorizonPoint;
  using horizon::HorizonProfile;
  using horizon::HorizonSettings;
  auto limits = [](double minEl, double maxEl, bool azLimited = false, double from = 0, double to = 360) {
    HorizonSettings h;
    h.limits = {minEl, maxEl, azLimited, from, to};
    return h;
  };
  HorizonSettings hill;
  hill.profile = HorizonProfile({{0, 0}, {95, 38}, {105, 38}, {200, 0}});

  // Cross-scan of +-3 degrees; at elevation 40 an azimuth step of 3 degrees
  // on the sky is 3.92 degrees of azimuth.
  const auto cross = planRun(RunKind::CrossScan, settings(5, 2));
  const std::vector<PlannedPoint> upOnly = {{E, 0, 0}, {E, 0, 3}};
  struct Case {
    const char* name;
    const std::vector<PlannedPoint>& plan;
    double az0, el0, az1, el1;
    HorizonSettings horizon;
    const char* refusal;  // a part of the sentence; empty: the run may start
  } cases[] = {
      {"free sky", cross, 100, 40, 101, 41, {}, ""},
      {"low source", cross, 100, 2, 100, 2, {},
       "The scan would take the antenna below the horizon (elevation -1.0 degrees)."},
      {"setting during the run: the end position counts", cross, 100, 10, 110, 2.5, {},
       "below the horizon (elevation -0.5 degrees)"},
      {"behind the profile", cross, 100, 40, 100, 40, hill,
       "behind the horizon profile (azimuth 100.0, elevation 37.0 degrees; the horizon there stands at 38.0 degrees)"},
      {"above the profile", cross, 100, 42, 100, 42, hill, ""},
      {"below the lowest elevation", cross, 100, 40, 100, 40, limits(38, 90),
       "below the mount's lowest elevation of 38.0 degrees (elevation 37.0 degrees)"},
      {"above the highest elevation", cross, 100, 40, 100, 40, limits(0, 42),
       "above the mount's highest elevation of 42.0 degrees (elevation 43.0 degrees)"},
      {"outside the sector", cross, 100, 40, 100, 40, limits(-90, 90, true, 98, 270),
       "outside the mount's azimuth sector from 98.0 to 270.0 degrees (azimuth 96.1 degrees)"},
      {"across south, the rotator's stop", cross, 178, 40, 178, 40, {}, "across south"},
      {"south inside a sector is no stop", cross, 178, 40, 178, 40, limits(-90, 90, true, 90, 300), ""},
      {"across north is fine", cross, 358, 40, 358, 40, {}, ""},
      {"azimuth steps near the zenith", cross, 100, 86, 100, 84, {}, "too near the zenith (elevation 86.0 degrees)"},
      {"past the zenith", upOnly, 100, 88, 100, 88, {}, "past the zenith (elevation 91.0 degrees)"},
  };
  for (const Case& c : cases) {
    const QString why = refusalOf(c.plan, c.az0, c.el0, c.az1, c.el1, c.horizon);
    if (*c.refusal == 0)
      EXPECT_TRUE(why.isEmpty()) << c.name << ": " << why.toStdString();
    else
      EXPECT_TRUE(why.contains(QLatin1StringView(c.refusal))) << c.name << ": " << why.toStdString();
  }
}

TEST(ScanPlan, RunLengthCountsTravelSettleAndIntegration) {
  ScanSettings s = settings(3, 1);
  s.settleS = 1;
  s.integrationS = 2;
  const auto plan = planRun(RunKind::CrossScan, s);  // 6 points, 7 moves of 1.5 degrees
  const double fast = runSeconds(plan, s, 1e6, 1e6);
  EXPECT_NEAR(fast, 6 * 3 + 7 * 0.5, 1e-3);
  EXPECT_NEAR(runSeconds(plan, s, 0.5, 1e6) - fast, 4 * 1.5 / 0.5, 1e-3)
      << "four azimuth moves of 1.5 degrees: out, two steps, back to the elevation leg";
}

}  // namespace
}  // namespace skyfollow::noise
