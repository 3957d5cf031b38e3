#include "horizon/sky_tracks.h"

#include "core/precise_ephemeris.h"

namespace skyfollow::horizon {

DayTracks dayTracks(PreciseEphemeris& eph, double latDeg, double lonDeg, double heightM,
                    std::int64_t dayStartUtcS, std::int64_t stepS) {
  constexpr double kJdOfUnixEpoch = 2440587.5;
  DayTracks out;
  if (stepS <= 0) return out;
  for (std::int64_t s = 0; s <= 86400; s += stepS) {
    const std::int64_t t = dayStartUtcS + s;
    const double jd1 = kJdOfUnixEpoch + static_cast<double>(t / 86400);
    const double jd2 = static_cast<double>(t % 86400) / 86400.0;
    const EphemerisState& moon = eph.computeAt(jd1, jd2, heightM, latDeg, lonDeg, false, Body::Moon, 1296);
    out.moon.push_back({moon.azDeg, moon.elDeg});
    const EphemerisState& sun = eph.computeAt(jd1, jd2, heightM, latDeg, lonDeg, false, Body::Sun, 1296);
    out.sun.push_back({sun.azDeg, sun.elDeg});
  }
  return out;
}

}  // namespace skyfollow::horizon
