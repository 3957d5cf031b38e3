#pragma once
// The Moon's and the Sun's tracks across the home station's sky over one UTC
// day, for drawing them over the horizon profile.

#include <cstdint>
#include <vector>

namespace skyfollow {
class PreciseEphemeris;
}

namespace skyfollow::horizon {

struct SkyPoint {
  double azDeg = 0;
  double elDeg = 0;
};

struct DayTracks {
  std::vector<SkyPoint> moon;  // every `stepS` from the day's start to its end
  std::vector<SkyPoint> sun;
};

// dayStartUtcS: Unix seconds of the day's 00:00 UTC; latitude and longitude
// in degrees (north, east positive), height in metres.
DayTracks dayTracks(PreciseEphemeris& ephemeris, double latDeg, double lonDeg, double heightM,
                    std::int64_t dayStartUtcS, std::int64_t stepS = 600);

}  // namespace skyfollow::horizon
