#include "core/time_base.h"

#include "core/services.h"
#include "core/tracking_state.h"

namespace skyfollow {

DateTime TimeBase(TrackingState& state, const Clock& clock) {
  const ZoneInfo zone = clock.zoneInfo();
  DateTime u = addMinutes(clock.localNow(), static_cast<double>(zone.biasMinutes) + state.TestOffsetMin);
  if (zone.daylightActive) u = addMinutes(u, zone.daylightBiasMinutes);
  state.DaylightSaving = zone.daylightActive;
  state.UtcNow = u;
  return u;
}

DateTime presentUtc(const Clock& clock) {
  const ZoneInfo zone = clock.zoneInfo();
  DateTime u = addMinutes(clock.localNow(), zone.biasMinutes);
  if (zone.daylightActive) u = addMinutes(u, zone.daylightBiasMinutes);
  return u;
}

}  // namespace skyfollow
