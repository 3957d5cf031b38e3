#pragma once
// The command line of skyfollow-plan, kept here so tests can reach it.
//
//   skyfollow-plan --home LAT LON [--home-height M] [--home-tz HOURS] [--home-call TEXT]
//                  [--dx LAT LON [--dx-height M] [--dx-call TEXT]]
//                  [--start 2026-12-13T00:00:00Z | now] [--span HOURS] [--min-el DEG]
//                  [--band MHZ] [--step SECONDS] [--refraction] [--format csv|json] [--curves]
//                  [--horizon FILE]
//
// Degrees north and east positive. Defaults: start now, 48 hours, 5 degrees,
// 1296 MHz, one-minute grid, CSV. --curves prints the sampled curves (CSV)
// instead of the windows. --horizon reads the home station's horizon profile
// (a CSV file of azimuth,elevation lines, horizon/horizon_profile.h): the home
// windows open when the Moon clears it; refused lines are reported on the
// error stream and left out. Exit status 0, 2 for a wrong command line or
// request, 1 when the output could not be written.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>

#include "planner/eme_plan.h"

class QTextStream;

namespace skyfollow::planner {

struct PlanCommand {
  PlanRequest request;
  bool json = false;
  bool curves = false;
  bool help = false;
  QString horizonFile;  // empty: the flat horizon
};

// Parses the arguments (without the program name); nowUtcS serves "now" and
// a missing --start (rounded down to the minute). The error names the option.
std::variant<PlanCommand, QString> parsePlanArgs(const QStringList& args, std::int64_t nowUtcS);

QString planUsage();

// Runs a whole command line; returns the exit status.
int runPlanCommand(const QStringList& args, std::int64_t nowUtcS, QTextStream& out,
                   QTextStream& err);

}  // namespace skyfollow::planner
