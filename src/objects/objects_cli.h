#pragma once
// The command line of skyfollow-objects: the twenty objects of the tracking
// grid for one UTC instant and station, as CSV.
//
//   skyfollow-objects --lat DEG --lon DEG [--utc 2024-01-01T00:00:00Z] [--dms]
//                     [--user-ra HOURS] [--user-dec DEG] [--height M] [--classic]
//
// By default the figures are the precise ones (apparent places of date, the
// precise planets) in full double precision; --classic prints the classic
// figures the grid shows with the precise switch off.

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "objects/tracking_objects.h"

namespace skyfollow {

struct ObjectsCliOptions {
  bool ShowHelp = false;
  long double LatDeg = 0;
  long double LonDeg = 0;
  std::optional<TimeFields> Utc;  // empty: the current time
  bool Dms = false;
  long double UserRaHours = 0;
  long double UserDecDeg = 0;
  long double HeightM = 0;  // station height above the ellipsoid (precise figures)
  bool Classic = false;
};

struct ObjectsCliParse {
  ObjectsCliOptions Options;
  std::string Error;  // empty when the arguments are usable
};

// The usage text, ending with a newline.
std::string objectsCliUsage();

// Parses the arguments after the program name. "--name value" and
// "--name=value" are both accepted. The UTC instant is ISO 8601; a time without
// a zone is taken as UTC, one with an offset is converted to UTC.
ObjectsCliParse parseObjectsCli(const std::vector<std::string>& args);

// The CSV: a header line, then one line per object in grid order. Numbers are
// written in full (shortest text that reads back to the same long double);
// with dms the sexagesimal cell texts follow as quoted extra columns. With
// doubles the numbers are written as the shortest text of their double value
// (the precise figures are computed in double).
std::string objectsCsv(const TrackingObjectsTick& tick, bool dms, bool doubles = false);

}  // namespace skyfollow
