#pragma once
// ScanSample: one settled point of a pointing scan or of a Y-factor run.
//
// Offsets are those of the antenna from the source, measured, not commanded:
// the mean over the integration of (indicator - source). Azimuth offsets are
// given both in azimuth degrees (what the rotator and "Az Off Set" count)
// and on the sky (azimuth degrees times cos(elevation)), which is what a
// beam's shape is measured in.

#include <cstdint>
#include <vector>

namespace skyfollow::noise {

enum class SampleRole : std::uint8_t {
  OnSource,  // Y-factor run: on the source
  ColdSky,   // Y-factor run: on cold sky
  AzScan,    // cross-scan: the azimuth leg (elevation offset nominally 0)
  ElScan,    // cross-scan: the elevation leg (azimuth offset nominally 0)
  Raster,    // raster: a point of the grid
};

struct ScanSample {
  SampleRole role = SampleRole::AzScan;
  std::int64_t utcMs = 0;    // end of the integration
  double azOffDeg = 0;       // indicator - source, azimuth degrees
  double azSkyOffDeg = 0;    // the same times cos(elevation of the source)
  double elOffDeg = 0;       // indicator - source, elevation degrees
  double sourceAzDeg = 0;    // the source's mean position during the integration
  double sourceElDeg = 0;
  double linear = 0;         // mean power of the good readings (relative)
  double dB = 0;
  double scatterDb = 0;      // standard deviation of the readings' dB (0 for one reading)
  int readings = 0;          // good readings that went into it
};

using ScanSamples = std::vector<ScanSample>;

}  // namespace skyfollow::noise
