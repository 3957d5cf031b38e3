#include "objects/objects_cli.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <system_error>

namespace skyfollow {

namespace {

// A finite decimal number, the whole text consumed.
std::optional<long double> parseNumber(const std::string& text) {
  long double v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<TimeFields> parseUtc(const std::string& text) {
  QDateTime dt = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
  if (!dt.isValid()) return std::nullopt;
  if (dt.timeSpec() == Qt::LocalTime) {
    dt = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
  } else {
    dt = dt.toUTC();
  }
  const QDate d = dt.date();
  const QTime t = dt.time();
  if (d.year() < 1 || d.year() > 9999) return std::nullopt;
  TimeFields f;
  f.Year = static_cast<std::uint16_t>(d.year());
  f.Month = static_cast<std::uint16_t>(d.month());
  f.Day = static_cast<std::uint16_t>(d.day());
  f.Hour = static_cast<std::uint16_t>(t.hour());
  f.Minute = static_cast<std::uint16_t>(t.minute());
  f.Second = static_cast<std::uint16_t>(t.second());
  f.MSec = static_cast<std::uint16_t>(t.msec());
  return f;
}

void appendNumber(std::string& out, long double v, bool asDouble) {
  char buf[64];
  const auto [ptr, ec] = asDouble ? std::to_chars(buf, buf + sizeof buf, static_cast<double>(v))
                                  : std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? ptr : buf);
}

void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

std::string objectsCliUsage() {
  return "Usage: skyfollow-objects --lat DEG --lon DEG [--utc YYYY-MM-DDThh:mm:ssZ] [--dms]\n"
         "                         [--user-ra HOURS] [--user-dec DEG] [--height M] [--classic]\n"
         "Prints the twenty tracking objects (catalogue, user position, planets) for the\n"
         "home station and UTC instant as CSV:\n"
         "  row,name,azimuth,elevation,ra_hours,declination,gha,below_horizon\n"
         "Angles are degrees, right ascension in hours. By default the precise figures\n"
         "in full double precision: catalogue and user positions (J2000) carried to the\n"
         "apparent place of date, planets from the Swiss Ephemeris, topocentric.\n"
         "  --classic        the classic figures instead, as the grid holds them with\n"
         "                   precise positions off (azimuth, elevation and hour angle\n"
         "                   kept to two decimals, no precession)\n"
         "  --height M       station height in metres (default 0; precise figures only)\n"
         "  --lat DEG        home latitude, degrees north positive (-90..90)\n"
         "  --lon DEG        home longitude, degrees east positive (-180..180)\n"
         "  --utc INSTANT    ISO 8601 instant; no zone means UTC; default now\n"
         "  --dms            add the sexagesimal cell texts: ra_dms,declination_dms,gha_dms\n"
         "  --user-ra HOURS  user right ascension for row 13 (0..24, default 0)\n"
         "  --user-dec DEG   user declination for row 13 (-90..90, default 0)\n"
         "  --help           this text\n";
}

ObjectsCliParse parseObjectsCli(const std::vector<std::string>& args) {
  ObjectsCliParse result;
  ObjectsCliOptions& o = result.Options;
  bool haveLat = false;
  bool haveLon = false;

  auto fail = [&result](std::string message) {
    result.Error = std::move(message);
    return result;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };

    if (name == "--help" || name == "-h") {
      o.ShowHelp = true;
      return result;
    }
    if (name == "--dms" || name == "--classic") {
      if (value) return fail(name + " takes no value");
      (name == "--dms" ? o.Dms : o.Classic) = true;
      continue;
    }
    struct Range {
      const char* name;
      long double* target;
      long double lo, hi;
      bool* seen;
    };
    const Range ranges[] = {
        {"--lat", &o.LatDeg, -90, 90, &haveLat},
        {"--lon", &o.LonDeg, -180, 180, &haveLon},
        {"--user-ra", &o.UserRaHours, 0, 24, nullptr},
        {"--user-dec", &o.UserDecDeg, -90, 90, nullptr},
        {"--height", &o.HeightM, -1000, 100000, nullptr},
    };
    bool matched = false;
    for (const Range& r : ranges) {
      if (name != r.name) continue;
      matched = true;
      const std::optional<std::string> text = takeValue();
      if (!text) return fail(name + " needs a value");
      const std::optional<long double> v = parseNumber(*text);
      if (!v) return fail(name + ": not a number: \"" + *text + "\"");
      if (*v < r.lo || *v > r.hi) return fail(name + ": out of range: " + *text);
      *r.target = *v;
      if (r.seen) *r.seen = true;
    }
    if (matched) continue;
    if (name == "--utc") {
      const std::optional<std::string> text = takeValue();
      if (!text) return fail("--utc needs a value");
      o.Utc = parseUtc(*text);
      if (!o.Utc) return fail("--utc: not an ISO 8601 instant: \"" + *text + "\"");
      continue;
    }
    return fail("unknown argument: \"" + args[i] + "\"");
  }
  if (!haveLat) return fail("--lat is required");
  if (!haveLon) return fail("--lon is required");
  return result;
}

std::string objectsCsv(const TrackingObjectsTick& tick, bool dms, bool doubles) {
  std::string out = "row,name,azimuth,elevation,ra_hours,declination,gha,below_horizon";
  if (dms) out += ",ra_dms,declination_dms,gha_dms";
  out += '\n';
  for (const TrackingObjectRow& row : tick.Rows) {
    out += std::to_string(row.GridRow);
    out += ',';
    out += row.Name;
    for (long double v : {row.AzDeg, row.ElDeg, row.RaHours, row.DecDeg, row.GhaDeg}) {
      out += ',';
      appendNumber(out, v, doubles);
    }
    out += row.BelowHorizon ? ",1" : ",0";
    if (dms) {
      for (const std::string* text : {&row.Dms.Ra, &row.Dms.Declination, &row.Dms.Gha}) {
        out += ',';
        appendQuoted(out, *text);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace skyfollow
