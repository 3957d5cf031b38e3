#pragma once
// ScanPlan: the offsets a pointing scan or a Y-factor run visits, and the
// check that refuses a run which would drive the antenna below the horizon,
// behind the horizon profile or past a mount limit before it starts.
//
// Offsets are from the tracked source: azimuth on the sky (the rotator turns
// azSky / cos(elevation) degrees of azimuth), elevation in degrees.

#include <QString>
#include <cstdint>
#include <vector>

#include "horizon/horizon_settings.h"
#include "noise/scan_sample.h"

namespace skyfollow::noise {

enum class RunKind : std::uint8_t { YFactor, CrossScan, Raster };

struct ScanSettings {
  double beamwidthDeg = 1.5;        // the dish's -3 dB beamwidth (the scan's unit)
  double spanBeamwidths = 2.0;      // a cross-scan or raster runs over +-span beamwidths
  int pointsPerLeg = 13;            // points of a cross-scan leg, or per raster row/column (odd: one on the source)
  double integrationS = 1.0;        // per point, 0.1 .. 5 s
  double settleS = 1.0;             // the indicator must stand still this long before integrating
  double coldSkyAzBeamwidths = 10;  // Y-factor: cold sky this many beamwidths off in azimuth (on the sky)
  int yCycles = 1;                  // Y-factor: source, cold, source repeated; 1 = S C S
};

struct PlannedPoint {
  SampleRole role = SampleRole::AzScan;
  double azSkyOffDeg = 0;
  double elOffDeg = 0;
};

std::vector<PlannedPoint> planRun(RunKind kind, const ScanSettings& settings);

// Above this elevation of the source a step in azimuth on the sky needs too
// many degrees of azimuth (1 / cos(elevation)); runs with such steps are refused.
inline constexpr double kMaxScanElevationDeg = 85.0;

// Empty when the run may start; else one sentence saying which point would
// go where it must not ("The scan would take the antenna below the horizon
// (elevation -1.2 degrees)."). sourceAz/El: where the source stands at the
// run's start and at its end (the source moves meanwhile; the check uses
// both positions). Checked at each point: below 0 degrees, past the zenith,
// behind the horizon profile, beyond the mount's elevation limits or outside
// its azimuth sector; without a sector, a step that would carry the antenna
// across south (the rotator's stop, which the tracking never crosses); and a
// source above kMaxScanElevationDeg when the plan steps in azimuth.
QString refusalOf(const std::vector<PlannedPoint>& plan, double sourceAzStartDeg, double sourceElStartDeg,
                  double sourceAzEndDeg, double sourceElEndDeg, const horizon::HorizonSettings& horizon);

// Rough length of a run in seconds (moves at the given speeds, settle, integration).
double runSeconds(const std::vector<PlannedPoint>& plan, const ScanSettings& settings, double azSpeedDegPerS,
                  double elSpeedDegPerS);

}  // namespace skyfollow::noise
