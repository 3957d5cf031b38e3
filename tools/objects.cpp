// skyfollow-objects: the tracking-objects grid for one UTC instant and home
// station, printed as CSV (see objectsCliUsage for the arguments).
#include <QDateTime>
#include <cstdio>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "objects/objects_cli.h"
#include "objects/precise_positions.h"
#include "objects/tracking_objects.h"

int main(int argc, char** argv) {
  using namespace skyfollow;
  // Arguments skip argv[0], the program name, so the parser sees only what the user typed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ObjectsCliParse parsed = parseObjectsCli(args);
  // A parse error takes precedence over help: the message and the usage go to stderr with exit
  // status 2, before anything is computed.
  if (!parsed.Error.empty()) {
    std::fprintf(stderr, "skyfollow-objects: %s\n\n%s", parsed.Error.c_str(),
                 objectsCliUsage().c_str());
    return 2;
  }
  const ObjectsCliOptions& o = parsed.Options;
  if (o.ShowHelp) {
    std::fputs(objectsCliUsage().c_str(), stdout);
    return 0;
  }

  TrackingObjectsInput in;
  // Without an explicit instant, the current UTC clock is read once, so every field comes from the
  // same moment, milliseconds included.
  if (o.Utc) {
    in.Utc = *o.Utc;
  } else {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    in.Utc = TimeFields{static_cast<std::uint16_t>(now.date().year()),
                        static_cast<std::uint16_t>(now.date().month()),
                        static_cast<std::uint16_t>(now.date().day()),
                        static_cast<std::uint16_t>(now.time().hour()),
                        static_cast<std::uint16_t>(now.time().minute()),
                        static_cast<std::uint16_t>(now.time().second()),
                        static_cast<std::uint16_t>(now.time().msec())};
  }
  in.HomeLatDeg = o.LatDeg;
  in.HomeLonDeg = o.LonDeg;
  in.UserRaHours = o.UserRaHours;
  in.UserDecDeg = o.UserDecDeg;

  std::string csv;
  // Classic mode needs only the input, while the other path computes precise places first and
  // passes them to computeTrackingObjects.
  if (o.Classic) {
    csv = objectsCsv(computeTrackingObjects(in), o.Dms);
  } else {
    const TimeFields& t = in.Utc;
    const DateTime utc = encodeDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.MSec);
    PrecisePositions precise;
    const auto& places = precise.compute(utc, static_cast<double>(o.HeightM), in);
    // A single invalid place fails the whole run with status 1 and leaves stdout empty, instead of
    // printing a partial grid.
    for (const PrecisePlace& p : places) {
      if (!p.valid) {
        std::fputs("skyfollow-objects: the precise positions could not be computed\n", stderr);
        return 1;
      }
    }
    csv = objectsCsv(computeTrackingObjects(in, places), o.Dms, true);
  }
  std::fputs(csv.c_str(), stdout);
  // Flush before asking: a full disk or closed pipe shows only once the buffer is written.
  return std::fflush(stdout) != 0 || std::ferror(stdout) ? 1 : 0;
}
