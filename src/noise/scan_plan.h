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

// Empty when the run may start; else one sentence saying which point would
// go where it must not ("The scan would take the antenna below the horizon
// (elevation -1.2 degrees)."). sourceAz/El: where the source stands now;
// driftMinutes: how long the run takes, during which the source moves
// (the check uses the source's positions at the start and the end).
QString refusalOf(const std::vector<PlannedPoint>& plan, double sourceAzStartDeg, double sourceElStartDeg,
                  double sourceAzEndDeg, double sourceElEndDeg, const horizon::HorizonSettings& horizon);

// Rough length of a run in seconds (moves at the given speeds, settle, integration).
double runSeconds(const std::vector<PlannedPoint>& plan, const ScanSettings& settings, double azSpeedDegPerS,
                  double elSpeedDegPerS);

}  // namespace skyfollow::noise
