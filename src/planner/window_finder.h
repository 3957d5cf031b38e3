#pragma once
// Where a smooth function of time (an elevation) stays at or above a
// threshold, to the second.
//
// The function is sampled on a coarse grid first; every sign change of
// (value - threshold) between two samples is then refined by bisection on
// whole seconds. A peak (or dip) that crosses the threshold between samples
// and so leaves both neighbouring samples on the same side is caught by
// searching the extremum around each sampled local maximum (minimum) that
// lies within `grazeMargin` of the threshold. For the Moon's elevation at a
// one-minute grid the curve bends less than 0.001 degree between samples, so a
// margin of 0.1 degree catches every graze.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace skyfollow::planner {

// Whole seconds from the start of a span; [begin, end): begin is the first
// second inside, end the first second outside. Membership is judged for the
// seconds 0 .. spanEnd - 1, so an interval still open at the end of the span
// ends at spanEnd.
struct SecondInterval {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t length() const { return end - begin; }
  bool operator==(const SecondInterval&) const = default;
};

// Value at a whole second from the start of the span.
using SecondFunction = std::function<double(std::int64_t)>;

struct SampledCurve {
  std::vector<std::int64_t> seconds;  // ascending, first 0, last the span's end
  std::vector<double> values;         // the function at those seconds
};

// The intervals of [0, spanEnd] (spanEnd = curve.seconds.back()) where f >= threshold.
std::vector<SecondInterval> findIntervalsAbove(const SecondFunction& f, const SampledCurve& curve,
                                               double threshold, double grazeMargin = 0.1);

// The second of the largest value of f in [lo, hi] and that value, for a
// function with a single maximum there (a Moon elevation over a window).
std::pair<std::int64_t, double> findMaximum(const SecondFunction& f, std::int64_t lo,
                                            std::int64_t hi);

// Seconds where both lists hold (both ascending and disjoint).
std::vector<SecondInterval> intersectIntervals(const std::vector<SecondInterval>& a,
                                               const std::vector<SecondInterval>& b);

}  // namespace skyfollow::planner
