#pragma once
// NoiseReading: one integration of the receiver's noise, as every noise
// source delivers it and the meter, the measurements and the scans use it.
//
// Levels are relative: the receiver's audio (AGC off) or its S-meter says
// nothing absolute, so only ratios of two readings (Y, a scan's profile) mean
// something. `linear` is the mean power in the source's own units; `dB` is
// 10*log10(linear).

#include <QString>
#include <cstdint>

namespace skyfollow::noise {

enum class ReadingQuality : std::uint8_t {
  Good,
  Silent,   // no signal at all (a muted input, an unplugged cable): no measurement
  Clipped,  // samples at full scale during the integration: no measurement
};

struct NoiseReading {
  std::int64_t utcMs = 0;     // end of the integration, milliseconds since 1970 (UTC)
  double integrationS = 0;    // length of the integration
  double linear = 0;          // mean power, linear, relative
  double dB = 0;              // 10*log10(linear)
  ReadingQuality quality = ReadingQuality::Good;
  bool good() const { return quality == ReadingQuality::Good; }
};

// "Silent" / "Clipped" / "" for a good reading; how the window and the log show it.
QString qualityText(ReadingQuality q);

}  // namespace skyfollow::noise
