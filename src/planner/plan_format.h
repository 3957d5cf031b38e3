#pragma once
// Text forms of a plan: the windows as CSV or JSON, the sampled curves as CSV.
// Numbers use "." whatever the locale; a figure that does not apply is an
// empty CSV field or JSON null. Times are ISO 8601: UTC with "Z", home local
// time with the home station's offset ("+10:00").
//
// Window CSV columns (one header line, one line per window):
//   start_utc,end_utc,start_local,end_local,duration_s,
//   peak_el_home_deg,peak_home_utc,peak_el_dx_deg,peak_dx_utc,
//   spatial_min_deg,spatial_max_deg,doppler_home_min_hz,doppler_home_max_hz,
//   doppler_home_dx_min_hz,doppler_home_dx_max_hz,path_loss_db,degradation_db,
//   open_at_start,open_at_end
// end_utc is the first second the window is closed. JSON gives the request
// and the same fields per window under "windows".

#include <QString>
#include <cstdint>

#include "planner/eme_plan.h"

namespace skyfollow::planner {

QString windowsCsvHeader();
QString windowCsvLine(const PlanResult& plan, const PlanWindow& window);
QString windowsCsv(const PlanResult& plan);   // header and every window, "\n"-ended lines
QString windowsJson(const PlanResult& plan);  // one JSON object, one line
QString curvesCsv(const PlanResult& plan);    // utc and the curves of every sample

// "2026-12-13T04:05:06Z" of Unix seconds.
QString isoUtc(std::int64_t unixS);
// Local time at a fixed offset: "2026-12-13T14:05:06+10:00".
QString isoLocal(std::int64_t unixS, double zoneHours);
// A number with d decimals and ".", empty when not finite.
QString csvNumber(double value, int decimals);

}  // namespace skyfollow::planner
