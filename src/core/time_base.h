#pragma once
// TimeBase: the current UTC instant from the computer clock, its time-zone
// bias and daylight bias, plus the test time offset.
//
//   u = local clock + bias + TestOffsetMin minutes
//   u = u + daylight bias minutes while daylight-saving time is in force
//
// Sets UtcNow to u and DaylightSaving to the clock's daylight state, and
// returns u (days since 1899-12-30, the program's date-time).

#include "core/date_time.h"

namespace skyfollow {

class Clock;
struct TrackingState;

DateTime TimeBase(TrackingState& state, const Clock& clock);

// The present UTC instant from the clock alone (no test offset), for what
// must carry the real time before any cycle has run.
DateTime presentUtc(const Clock& clock);

}  // namespace skyfollow
