// Window edges of synthetic curves: the sampled-then-refined search against a
// plain scan of every second, including peaks and dips that cross the
// threshold between two samples.
#include <gtest/gtest.h>

#include <cmath>

#include "planner/window_finder.h"
#include "scan_reference.h"

namespace skyfollow::planner {
namespace {

SampledCurve sample(const SecondFunction& f, std::int64_t spanEnd, std::int64_t step) {
  SampledCurve c;
  for (std::int64_t s = 0;; s = std::min(s + step, spanEnd)) {
    c.seconds.push_back(s);
    c.values.push_back(f(s));
    if (s == spanEnd) break;
  }
  return c;
}

std::string show(const std::vector<SecondInterval>& v) {
  std::string out;
  for (const auto& i : v) {
    out += '[';
    out += std::to_string(i.begin);
    out += ',';
    out += std::to_string(i.end);
    out += ") ";
  }
  return out;
}

TEST(WindowFinder, EdgesMatchASecondBySecondScan) {
  constexpr double kTwoPi = 6.283185307179586;
  // A day-long "elevation" sine (amplitude 30, period 86400 s) shifted so its
  // peaks and troughs sit where the cases need them.
  auto sine = [=](double offset, double phaseS) {
    return
        [=](std::int64_t s) { return offset + 30.0 * std::sin(kTwoPi * (s + phaseS) / 86400.0); };
  };
  struct Case {
    const char* name;
    SecondFunction f;
    std::int64_t span;
    double threshold;
  } cases[] = {
      {"ordinary rises and sets", sine(0, 0), 3 * 86400, 5.0},
      {"open at both ends", sine(20, 0), 86400 / 2, 5.0},
      {"never reached", sine(-30, 0), 2 * 86400, 5.0},
      // Peak 5.000005 at second 21630 (between minute samples 21600 and 21660):
      // above the threshold for about 16 seconds only.
      {"peak between samples", sine(-24.999995, -30), 2 * 86400, 5.0},
      // Trough 4.999995 between samples while above elsewhere: a short gap.
      {"dip between samples", sine(34.999995, -30 + 43200), 2 * 86400, 5.0},
      {"peak just short of the threshold", sine(-25.000005, -30), 2 * 86400, 5.0},
      {"span not a multiple of the step", sine(0, 1234), 100000 + 17, 5.0},
  };
  for (const Case& c : cases) {
    const auto expected = test::scanIntervalsAbove(c.f, c.span, c.threshold);
    const auto found = findIntervalsAbove(c.f, sample(c.f, c.span, 60), c.threshold);
    EXPECT_EQ(found, expected) << c.name << "\n found    " << show(found) << "\n expected "
                               << show(expected);
  }
}

TEST(WindowFinder, IntersectionKeepsOnlyCommonSeconds) {
  using V = std::vector<SecondInterval>;
  EXPECT_EQ(intersectIntervals(V{{0, 10}, {20, 30}, {40, 50}}, V{{5, 25}, {30, 45}}),
            (V{{5, 10}, {20, 25}, {40, 45}}));
  EXPECT_EQ(intersectIntervals(V{{0, 10}}, V{{10, 20}}), V{});  // touching is not overlapping
  EXPECT_EQ(intersectIntervals(V{}, V{{0, 5}}), V{});
}

TEST(WindowFinder, MaximumFoundToTheSecond) {
  auto f = [](std::int64_t s) { return -std::pow((s - 1234.4) / 100.0, 2); };
  EXPECT_EQ(findMaximum(f, 1000, 1500).first, 1234);
  EXPECT_EQ(findMaximum(f, 1300, 1500).first, 1300);  // rising to the end: the end
}

}  // namespace
}  // namespace skyfollow::planner
