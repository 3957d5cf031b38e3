#pragma once
// EmePlanner: the mutual Moon windows of a home and a DX station over a span,
// with the curves an EME operator plans with, from the precise ephemeris.
//
// The Moon's elevation at each station is sampled on the request's grid (one
// minute by default), each crossing of the minimum elevation is refined to the
// second (window_finder.h), and the mutual windows are the seconds where both
// stations see the Moon at or above the minimum. Per window it gives the peak
// elevations (to the second), the ranges of spatial offset and Doppler, and
// the path loss at the window's middle.
//
// Figures (all at the band frequency, Moon only):
// - home echo Doppler: GetDoppler at home; home-DX Doppler: the mean of the
//   home and DX echo shifts (the DX signal heard at home, as the main window
//   shows it);
// - path loss: the mean of the two stations' two-way losses, which is the
//   radar equation of the home-DX path (1 / (d_home^2 d_dx^2)); relative to
//   perigee: 20 log10(d_home / 356400 km) + 20 log10(d_dx / 356400 km);
//   home alone: the own echo's figures; given as a positive figure in dB,
//   as the main window's "Loss" shows it;
// - Sun-Moon separation: angle between the topocentric Sun and Moon at home;
// - spatial offset: home minus DX polarisation (parallactic) angle, folded as
//   the main window folds it, inside the mutual windows only.
//
// Cost: three ephemeris computations per sample (about 8 us), so 48 hours at
// one minute take about 25 ms; bench_planner measures it.
//
// With a horizon profile the home station's edges are where the Moon's
// clearance (its elevation minus the raised profile at its azimuth) changes
// sign. The clearance bends at the profile's points, so the seconds on both
// sides of each moment the Moon's azimuth passes a point are added to the
// grid wherever the Moon comes near the profile; between them the clearance
// is smooth and the edge search of window_finder.h finds every edge.
// Runs on any thread with its own PreciseEphemeris.

#include <atomic>

#include "planner/eme_plan.h"

namespace skyfollow {
class PreciseEphemeris;
}

namespace skyfollow::planner {

class EmePlanner {
 public:
  explicit EmePlanner(PreciseEphemeris& ephemeris) : eph_(ephemeris) {}

  // A request out of range gives ok = false and the reason in error. A set
  // cancel flag ends the computation early with error "cancelled".
  PlanResult compute(const PlanRequest& request, const std::atomic_bool* cancel = nullptr);

  // The figures at one second of the request's span (spatial offset included
  // whenever the DX station is given).
  PlanSample sampleAt(const PlanRequest& request, std::int64_t second);

  // Moon elevation at a station at one second of the span.
  double moonElevation(const PlanRequest& request, const PlanStation& station, std::int64_t second);
  // How far the Moon stands above the home station's horizon (the profile
  // raised to the minimum elevation) at one second, and its azimuth.
  double moonClearance(const PlanRequest& request, const horizon::HorizonProfile& raised,
                       std::int64_t second, double* azDeg = nullptr);

 private:
  // The home intervals with a horizon profile (see eme_planner.cpp).
  std::vector<SecondInterval> homeAboveProfile(const PlanRequest& request,
                                               const std::vector<PlanSample>& samples);
  PlanWindow describeWindow(const PlanRequest& request, const SecondInterval& span,
                            const std::vector<PlanSample>& samples);
  PreciseEphemeris& eph_;
};

// Why a request cannot be planned, or empty when it can.
QString checkPlanRequest(const PlanRequest& request);

// UTC two-part Julian date of a second of the plan.
void planJulianDate(std::int64_t startUtcS, std::int64_t second, double& jd1, double& jd2);

}  // namespace skyfollow::planner
