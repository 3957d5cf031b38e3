// libFuzzer target for the command line of skyfollow-objects: any arguments
// are parsed or refused with a message; parsed ones give the twenty rows of
// CSV, header included.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "objects/objects_cli.h"
#include "objects/tracking_objects.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments separated by NUL bytes.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size && args.size() < 16; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  const ObjectsCliParse parse = parseObjectsCli(args);
  if (!parse.Error.empty() || parse.Options.ShowHelp || !parse.Options.Utc) return 0;
  const ObjectsCliOptions& o = parse.Options;
  TrackingObjectsInput input;
  input.Utc = *o.Utc;
  input.HomeLatDeg = o.LatDeg;
  input.HomeLonDeg = o.LonDeg;
  input.UserRaHours = o.UserRaHours;
  input.UserDecDeg = o.UserDecDeg;
  const std::string csv = objectsCsv(computeTrackingObjects(input), o.Dms);
  size_t lines = 0;
  for (const char c : csv) lines += c == '\n';
  if (lines != 21) std::abort();
  return 0;
}
