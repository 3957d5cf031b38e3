#include "planner/window_finder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skyfollow::planner {
namespace {

struct Transition {
  std::int64_t second;  // first second of the new state
  bool entering;        // true: inside from here on
};

// The first second in (lo, hi] whose state differs from lo's, given that hi's
// state differs from lo's and the state changes once in between.
std::int64_t bisect(const SecondFunction& f, double threshold, std::int64_t lo, std::int64_t hi,
                    bool loInside) {
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if ((f(mid) >= threshold) == loInside) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

// The second of the largest value of sign * f in [lo, hi], for a function with
// one extremum there (ternary search on whole seconds).
std::pair<std::int64_t, double> extremum(const SecondFunction& f, std::int64_t lo, std::int64_t hi,
                                         double sign) {
  while (hi - lo > 2) {
    const std::int64_t m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (sign * f(m1) < sign * f(m2)) {
      lo = m1 + 1;
    } else {
      hi = m2;
    }
  }
  std::int64_t best = lo;
  double bestValue = sign * f(lo);
  for (std::int64_t s = lo + 1; s <= hi; ++s) {
    const double v = sign * f(s);
    if (v > bestValue) {
      best = s;
      bestValue = v;
    }
  }
  return {best, bestValue * sign};
}

}  // namespace

std::pair<std::int64_t, double> findMaximum(const SecondFunction& f, std::int64_t lo,
                                            std::int64_t hi) {
  return extremum(f, lo, std::max(lo, hi), 1.0);
}

std::vector<SecondInterval> findIntervalsAbove(const SecondFunction& f, const SampledCurve& curve,
                                               double threshold, double grazeMargin) {
  const auto& t = curve.seconds;
  const auto& v = curve.values;
  std::vector<SecondInterval> out;
  const std::size_t n = std::min(t.size(), v.size());
  if (n == 0) return out;
  const std::int64_t spanEnd = t[n - 1];
  auto inside = [threshold](double value) { return value >= threshold; };

  std::vector<Transition> transitions;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const bool a = inside(v[i]), b = inside(v[i + 1]);
    if (a != b) {
      transitions.push_back({bisect(f, threshold, t[i], t[i + 1], a), b});
    }
  }
  // Grazes: a sampled local maximum just below the threshold (or a local
  // minimum just above it) may hide a crossing and a return between samples.
  for (std::size_t j = 0; j < n; ++j) {
    if (!std::isfinite(v[j])) continue;
    const bool in = inside(v[j]);
    const double sign = in ? -1.0 : 1.0;  // search a dip when inside, a peak when outside
    if (sign * (threshold - v[j]) > grazeMargin) continue;
    const std::size_t l = j > 0 ? j - 1 : j, r = j + 1 < n ? j + 1 : j;
    if (l == r || inside(v[l]) != in || inside(v[r]) != in) continue;
    if (sign * v[l] > sign * v[j] || sign * v[r] > sign * v[j]) continue;
    const auto [s, value] = extremum(f, t[l], t[r], sign);
    if (inside(value) == in) continue;
    const std::int64_t first = bisect(f, threshold, t[l], s, in);
    const std::int64_t back = bisect(f, threshold, s, t[r], !in);
    transitions.push_back({first, !in});
    transitions.push_back({back, in});
  }
  std::sort(transitions.begin(), transitions.end(),
            [](const Transition& x, const Transition& y) { return x.second < y.second; });

  bool state = inside(v[0]);
  std::int64_t begin = 0;
  for (const Transition& tr : transitions) {
    if (tr.entering == state) continue;  // a duplicate from two overlapping graze searches
    if (tr.entering) {
      begin = tr.second;
    } else if (tr.second > begin) {
      out.push_back({begin, tr.second});
    }
    state = tr.entering;
  }
  if (state && spanEnd > begin) out.push_back({begin, spanEnd});
  return out;
}

std::vector<SecondInterval> intersectIntervals(const std::vector<SecondInterval>& a,
                                               const std::vector<SecondInterval>& b) {
  std::vector<SecondInterval> out;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::int64_t begin = std::max(a[i].begin, b[j].begin);
    const std::int64_t end = std::min(a[i].end, b[j].end);
    if (end > begin) out.push_back({begin, end});
    if (a[i].end < b[j].end) {
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

}  // namespace skyfollow::planner
