/*
 * The command-line front end of the planner. parsePlanArgs turns the argument list into a
 * PlanCommand holding a PlanRequest and validates it with checkPlanRequest. runPlanCommand then
 * reads an optional horizon file, runs an EmePlanner on its own PreciseEphemeris, and writes the
 * windows as CSV or JSON, or the curves as CSV. The exit code is 0 on success, 2 for bad
 * arguments, a bad file or a failed plan, and 1 when writing the output fails.
 */
#include "planner/plan_cli.h"

#include <QDateTime>
#include <QTextStream>
#include <QTimeZone>

#include "core/precise_ephemeris.h"
#include "planner/eme_planner.h"
#include "planner/plan_format.h"

namespace skyfollow::planner {
namespace {

// Text that does not parse, and results such as infinity, are both rejected.
bool toNumber(const QString& text, double& value) {
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value);
}

}  // namespace

QString planUsage() {
  return QStringLiteral(
      "usage: skyfollow-plan --home LAT LON [--home-height M] [--home-tz HOURS] [--home-call "
      "TEXT]\n"
      "                      [--dx LAT LON [--dx-height M] [--dx-call TEXT]]\n"
      "                      [--start YYYY-MM-DDTHH:MM:SSZ|now] [--span HOURS] [--min-el DEG]\n"
      "                      [--band MHZ] [--step SECONDS] [--refraction] [--format csv|json]\n"
      "                      [--curves] [--horizon FILE]\n"
      "  Mutual Moon windows (both stations at or above the minimum elevation) to the second.\n"
      "  Degrees north and east positive. Defaults: now, 48 h, 5 deg, 1296 MHz, 60 s, csv.\n"
      "  --curves prints the sampled curves instead of the windows.\n"
      "  --horizon FILE: the home horizon profile (CSV lines azimuth,elevation); home windows\n"
      "  open when the Moon clears it and the minimum elevation.\n");
}

std::variant<PlanCommand, QString> parsePlanArgs(const QStringList& args, std::int64_t nowUtcS) {
  PlanCommand c;
  PlanRequest& r = c.request;
  // The default start is now rounded down to a whole minute; the double modulo keeps this right
  // before the epoch. Example: now = -30 gives ((-30) + 60) % 60 = 30, so the start is -60.
  r.startUtcS = nowUtcS - ((nowUtcS % 60) + 60) % 60;
  bool homeGiven = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // need(n) is true when n more arguments follow the current one.
    auto need = [&](int n) -> bool { return i + n < args.size(); };
    // The next argument is consumed only when it exists; a failed parse ends the whole parse with
    // the error bad.
    auto number = [&](double& v) -> bool { return need(1) && toNumber(args[++i], v); };
    const QString bad = QStringLiteral("%1: missing or not a number").arg(a);
    if (a == u"--help" || a == u"-h") {
      c.help = true;
    } else if (a == u"--home" || a == u"--dx") {
      PlanStation s;
      if (!number(s.latDeg) || !number(s.lonDeg)) return bad;
      if (a == u"--home") {
        r.home.latDeg = s.latDeg;
        r.home.lonDeg = s.lonDeg;
        homeGiven = true;
      } else {
        // Any DX option creates the DX station, so --dx-height or --dx-call without --dx gives a
        // DX station at latitude and longitude 0.
        if (!r.dx) r.dx = PlanStation{};
        r.dx->latDeg = s.latDeg;
        r.dx->lonDeg = s.lonDeg;
      }
    } else if (a == u"--home-height") {
      if (!number(r.home.heightM)) return bad;
    } else if (a == u"--home-tz") {
      if (!number(r.home.timeZoneHours)) return bad;
    } else if (a == u"--home-call" || a == u"--dx-call") {
      if (!need(1)) return QStringLiteral("%1: missing text").arg(a);
      if (a == u"--home-call") {
        r.home.call = args[++i];
      } else {
        if (!r.dx) r.dx = PlanStation{};
        r.dx->call = args[++i];
      }
    } else if (a == u"--dx-height") {
      if (!r.dx) r.dx = PlanStation{};
      if (!number(r.dx->heightM)) return bad;
    } else if (a == u"--start") {
      if (!need(1)) return QStringLiteral("--start: missing time");
      const QString t = args[++i];
      if (t == u"now") {
        // An explicit "now" keeps the seconds, unlike the default start.
        r.startUtcS = nowUtcS;
        continue;
      }
      QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
      if (!dt.isValid()) return QStringLiteral("--start: not an ISO 8601 time: %1").arg(t);
      // A time without a zone is read as UTC rather than local time.
      if (dt.timeSpec() == Qt::LocalTime) dt.setTimeSpec(Qt::UTC);  // no zone: UTC
      r.startUtcS = dt.toSecsSinceEpoch();
    } else if (a == u"--span") {
      double h;
      if (!number(h)) return bad;
      // Hours are rounded to whole seconds; a zero, negative or overlong span is left for
      // checkPlanRequest to reject.
      r.spanS = std::llround(h * 3600.0);
    } else if (a == u"--min-el") {
      if (!number(r.minElevationDeg)) return bad;
    } else if (a == u"--band") {
      if (!number(r.freqMHz)) return bad;
    } else if (a == u"--step") {
      double s;
      if (!number(s)) return bad;
      r.stepS = std::llround(s);
    } else if (a == u"--refraction") {
      r.refraction = true;
    } else if (a == u"--format") {
      if (!need(1)) return QStringLiteral("--format: csv or json");
      const QString f = args[++i];
      if (f != u"csv" && f != u"json")
        return QStringLiteral("--format: csv or json, not %1").arg(f);
      c.json = f == u"json";
    } else if (a == u"--curves") {
      c.curves = true;
    } else if (a == u"--horizon") {
      if (!need(1)) return QStringLiteral("--horizon: missing file");
      c.horizonFile = args[++i];
    } else {
      return QStringLiteral("unknown argument: %1").arg(a);
    }
  }
  // Help returns before the required-argument check, so --help works on its own.
  if (c.help) return c;
  if (!homeGiven) return QStringLiteral("--home LAT LON is required");
  // Runs the same check compute runs, so range errors show up as usage errors with exit code 2.
  const QString problem = checkPlanRequest(r);
  if (!problem.isEmpty()) return problem;
  return c;
}

int runPlanCommand(const QStringList& args, std::int64_t nowUtcS, QTextStream& out,
                   QTextStream& err) {
  const auto parsed = parsePlanArgs(args, nowUtcS);
  if (const QString* e = std::get_if<QString>(&parsed)) {
    err << "skyfollow-plan: " << *e << "\n" << planUsage();
    err.flush();
    return 2;
  }
  const PlanCommand& c = std::get<PlanCommand>(parsed);
  if (c.help) {
    out << planUsage();
    out.flush();
    return 0;
  }
  PlanRequest request = c.request;
  if (!c.horizonFile.isEmpty()) {
    QString error;
    // An unreadable file stops the command. Problems inside a readable file are only reported, and
    // the profile as read is still used.
    const horizon::ProfileReadResult read = horizon::readProfileFile(c.horizonFile, error);
    if (!error.isEmpty()) {
      err << "skyfollow-plan: " << c.horizonFile << ": " << error << "\n";
      err.flush();
      return 2;
    }
    for (const QString& problem : read.problems) {
      err << "skyfollow-plan: " << c.horizonFile << ": " << problem << "\n";
    }
    err.flush();
    request.homeHorizon = read.profile;
  }
  PreciseEphemeris ephemeris;
  EmePlanner planner(ephemeris);
  const PlanResult plan = planner.compute(request);
  if (!plan.ok) {
    err << "skyfollow-plan: " << plan.error << "\n";
    err.flush();
    return 2;
  }
  if (c.curves) {
    out << curvesCsv(plan);
  } else if (c.json) {
    out << windowsJson(plan) << "\n";
  } else {
    out << windowsCsv(plan);
  }
  out.flush();
  // Reports exit code 1 when the output stream failed, for example on a closed pipe.
  return out.status() == QTextStream::Ok ? 0 : 1;
}

}  // namespace skyfollow::planner
