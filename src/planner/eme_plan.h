#pragma once
// The EME plan: what the planner is asked (stations, span, minimum elevation,
// band) and what it answers (sampled curves and the mutual Moon windows).
//
// Times are whole seconds: the plan starts at a UTC instant given in seconds
// since 1970-01-01 (Unix time, leap seconds not counted) and every other time
// is a second offset from that start.

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "horizon/horizon_profile.h"
#include "planner/window_finder.h"

namespace skyfollow::planner {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Distance of the closest perigees (km): the path loss relative to perigee is
// 0 dB there. A Moon high in the sky at such a perigee is a few thousand km
// nearer the station and reads slightly below 0.
inline constexpr double kPerigeeKm = 356400.0;

struct PlanStation {
  QString call;              // call sign or name, for captions only
  double latDeg = 0;         // north positive
  double lonDeg = 0;         // east positive
  double heightM = 0;        // above sea level
  double timeZoneHours = 0;  // local time minus UTC
};

struct PlanRequest {
  PlanStation home;
  std::optional<PlanStation> dx;  // none: windows of the home station alone
  std::int64_t startUtcS = 0;     // Unix seconds
  std::int64_t spanS = 48 * 3600;
  double minElevationDeg = 5.0;
  double freqMHz = 1296.0;  // band for Doppler and path loss
  bool refraction = false;
  std::int64_t stepS = 60;  // curve sampling and edge search grid
  // What the home station sees of the sky: its windows open when the Moon
  // stands at or above both the minimum elevation and the profile at the
  // Moon's azimuth. The flat profile (the default) leaves the minimum alone.
  horizon::HorizonProfile homeHorizon;
};

// The curves at one sampled second. Figures that do not apply are NaN.
struct PlanSample {
  std::int64_t second = 0;
  double moonElHomeDeg = kNoValue;
  double moonElDxDeg = kNoValue;  // NaN without a DX station
  double moonAzHomeDeg = kNoValue;
  double horizonHomeDeg = kNoValue;  // the profile at the Moon's azimuth; NaN for the flat one
  double sunElHomeDeg = kNoValue;
  double dopplerHomeHz = kNoValue;     // own echo at home
  double dopplerHomeDxHz = kNoValue;   // DX signal heard at home: mean of the two echo shifts
  double pathLossDb = kNoValue;        // two-way (home-DX) path loss, dB, as a positive figure like the main window's "Loss"
  double degradationDb = kNoValue;     // path loss below its value at perigee, dB (>= ~0)
  double sunMoonDeg = kNoValue;        // Sun-Moon separation seen from home
  double spatialOffsetDeg = kNoValue;  // home minus DX polarisation angle, folded; in windows only
};

// One mutual window with the figures of the table.
struct PlanWindow {
  SecondInterval span;         // to the second
  bool openAtStart = false;    // already open at the plan's start
  bool openAtEnd = false;      // still open at the plan's end
  std::int64_t peakHomeS = 0;  // second of the highest home elevation in the window
  double peakElHomeDeg = kNoValue;
  std::int64_t peakDxS = 0;
  double peakElDxDeg = kNoValue;
  // Ranges over the window (the minute grid plus both edges). The spatial
  // offset is followed continuously: the range may run beyond +-90 degrees
  // (95 is the same polarisation as -85).
  double spatialMinDeg = kNoValue, spatialMaxDeg = kNoValue;
  double dopplerHomeMinHz = kNoValue, dopplerHomeMaxHz = kNoValue;
  double dopplerHomeDxMinHz = kNoValue, dopplerHomeDxMaxHz = kNoValue;
  std::int64_t middleS = 0;  // the second the path loss is given for
  double pathLossDb = kNoValue;
  double degradationDb = kNoValue;
};

struct PlanResult {
  PlanRequest request;
  bool ok = false;
  QString error;      // why there is no plan
  QString ephemeris;  // the ephemeris in use
  std::vector<PlanSample> samples;
  std::vector<SecondInterval> homeAbove;  // Moon above the minimum (and the profile) at home
  std::vector<SecondInterval> dxAbove;    // ... at the DX station
  std::vector<PlanWindow> windows;        // mutual (home alone: the home intervals)
};

}  // namespace skyfollow::planner
