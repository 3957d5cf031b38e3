#pragma once
// The reference the planner's windows are held against: every second of the
// span judged on its own, with no sampling and no bisection.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "planner/window_finder.h"

namespace skyfollow::planner::test {

// Intervals of [0, spanEnd) where f >= threshold. `maxRatePerS` bounds |df/dt|
// (0: none): while f is farther from the threshold than the function can move
// before the next judged second, seconds are skipped, which cannot miss a
// change of state. Without a bound every second is judged.
inline std::vector<SecondInterval> scanIntervalsAbove(const std::function<double(std::int64_t)>& f,
                                                      std::int64_t spanEnd, double threshold,
                                                      double maxRatePerS = 0) {
  std::vector<SecondInterval> out;
  bool inside = false;
  std::int64_t begin = 0;
  std::int64_t s = 0;
  while (s < spanEnd) {
    const double v = f(s);
    const bool in = v >= threshold;
    if (in && !inside) begin = s;
    if (!in && inside) out.push_back({begin, s});
    inside = in;
    std::int64_t step = 1;
    if (maxRatePerS > 0 && v == v) {
      // |f(s + k) - f(s)| <= rate k < |v - threshold| for every k below the
      // margin: those seconds share the state of s and need no judging.
      const double margin = std::fabs(v - threshold) / maxRatePerS;
      step = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(margin)) - 1);
    }
    s += step;
  }
  if (inside) out.push_back({begin, spanEnd});
  return out;
}

}  // namespace skyfollow::planner::test
