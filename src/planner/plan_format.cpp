/*
 * Renders a computed plan as text: the windows as CSV rows, the request and its windows as a
 * single-line JSON object, and the sampled curves as CSV. Figures go through csvNumber or
 * jsonNumber, which give an empty field or null when a value is not finite. Times go through
 * isoUtc or isoLocal. Window and sample times are stored as seconds from the request's start, so
 * every formatter adds request.startUtcS before converting. windowsCsvHeader and windowCsvLine
 * must list their columns in the same order.
 */
#include "planner/plan_format.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <cmath>

namespace skyfollow::planner {
namespace {

// JSON has no spelling for NaN or infinity, so a non-finite value becomes the literal null. The
// 'f' format of QString::number always writes "." whatever the locale.
QString jsonNumber(double value, int decimals) {
  return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("null");
}

QString jsonString(const QString& s) {
  QString out = QStringLiteral("\"");
  for (const QChar c : s) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c.unicode() < 0x20) {
      out += QString::asprintf("\\u%04x", c.unicode());
    } else {
      out += c;
    }
  }
  return out + u'"';
}

// A fractional zone rounds to whole seconds: 5.5 hours gives 19800. A non-finite zone falls back
// to UTC (0).
std::int64_t zoneSeconds(double zoneHours) {
  return std::isfinite(zoneHours) ? std::llround(zoneHours * 3600.0) : 0;
}

QString stationJson(const PlanStation& s) {
  return QStringLiteral(
             "{\"call\":%1,\"lat_deg\":%2,\"lon_deg\":%3,\"height_m\":%4,\"time_zone_h\":%5}")
      .arg(jsonString(s.call), jsonNumber(s.latDeg, 6), jsonNumber(s.lonDeg, 6),
           jsonNumber(s.heightM, 1), jsonNumber(s.timeZoneHours, 2));
}

}  // namespace

QString csvNumber(double value, int decimals) {
  return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

// Qt::UTC keeps the machine's own time zone out of the conversion.
QString isoUtc(std::int64_t unixS) {
  return QDateTime::fromSecsSinceEpoch(unixS, Qt::UTC)
             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         u'Z';
}

// Shifts the instant by the offset and formats it as UTC, so the digits are the local wall clock.
// The suffix is built from the absolute offset with the sign in front. Example: zone -3.5 hours
// gives z = -12600 and a = 12600; 12600 / 3600 = 3 and (12600 / 60) % 60 = 30, so the suffix is
// "-03:30".
QString isoLocal(std::int64_t unixS, double zoneHours) {
  const std::int64_t z = zoneSeconds(zoneHours);
  const std::int64_t a = z < 0 ? -z : z;
  return QDateTime::fromSecsSinceEpoch(unixS + z, Qt::UTC)
             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QString::asprintf("%c%02lld:%02lld", z < 0 ? '-' : '+', static_cast<long long>(a / 3600),
                           static_cast<long long>((a / 60) % 60));
}

QString windowsCsvHeader() {
  return QStringLiteral(
      "start_utc,end_utc,start_local,end_local,duration_s,peak_el_home_deg,peak_home_utc,"
      "peak_el_dx_deg,peak_dx_utc,spatial_min_deg,spatial_max_deg,doppler_home_min_hz,"
      "doppler_home_max_hz,doppler_home_dx_min_hz,doppler_home_dx_max_hz,path_loss_db,"
      "degradation_db,open_at_start,open_at_end");
}

// Without a DX station, peak_dx_utc is written as an empty field. The other DX figures come out
// empty only when they are non-finite. The two open flags are written as 1 or 0.
QString windowCsvLine(const PlanResult& p, const PlanWindow& w) {
  const std::int64_t t0 = p.request.startUtcS;
  const double zone = p.request.home.timeZoneHours;
  const bool dx = p.request.dx.has_value();
  QStringList f;
  f << isoUtc(t0 + w.span.begin) << isoUtc(t0 + w.span.end) << isoLocal(t0 + w.span.begin, zone)
    << isoLocal(t0 + w.span.end, zone) << QString::number(w.span.length())
    << csvNumber(w.peakElHomeDeg, 2) << isoUtc(t0 + w.peakHomeS) << csvNumber(w.peakElDxDeg, 2)
    << (dx ? isoUtc(t0 + w.peakDxS) : QString()) << csvNumber(w.spatialMinDeg, 1)
    << csvNumber(w.spatialMaxDeg, 1) << csvNumber(w.dopplerHomeMinHz, 0)
    << csvNumber(w.dopplerHomeMaxHz, 0) << csvNumber(w.dopplerHomeDxMinHz, 0)
    << csvNumber(w.dopplerHomeDxMaxHz, 0) << csvNumber(w.pathLossDb, 2)
    << csvNumber(w.degradationDb, 2) << QString::number(w.openAtStart ? 1 : 0)
    << QString::number(w.openAtEnd ? 1 : 0);
  return f.join(u',');
}

QString windowsCsv(const PlanResult& p) {
  QString out = windowsCsvHeader() + u'\n';
  for (const PlanWindow& w : p.windows) out += windowCsvLine(p, w) + u'\n';
  return out;
}

// Each window object is split into three literals, each using only placeholders %1 to %9, and then
// concatenated. peak_dx_utc is a quoted string when there is a DX station and a bare null when
// there is not.
QString windowsJson(const PlanResult& p) {
  const PlanRequest& r = p.request;
  const std::int64_t t0 = r.startUtcS;
  QStringList windows;
  for (const PlanWindow& w : p.windows) {
    windows << QStringLiteral(
                   "{\"start_utc\":\"%1\",\"end_utc\":\"%2\",\"start_local\":\"%3\",\"end_local\":"
                   "\"%4\",\"duration_s\":%5,\"peak_el_home_deg\":%6,\"peak_home_utc\":\"%7\","
                   "\"peak_el_dx_deg\":%8,\"peak_dx_utc\":%9,")
                       .arg(isoUtc(t0 + w.span.begin), isoUtc(t0 + w.span.end),
                            isoLocal(t0 + w.span.begin, r.home.timeZoneHours),
                            isoLocal(t0 + w.span.end, r.home.timeZoneHours),
                            QString::number(w.span.length()), jsonNumber(w.peakElHomeDeg, 2),
                            isoUtc(t0 + w.peakHomeS), jsonNumber(w.peakElDxDeg, 2),
                            r.dx ? jsonString(isoUtc(t0 + w.peakDxS)) : QStringLiteral("null")) +
                   QStringLiteral(
                       "\"spatial_min_deg\":%1,\"spatial_max_deg\":%2,\"doppler_home_min_hz\":%3,"
                       "\"doppler_home_max_hz\":%4,\"doppler_home_dx_min_hz\":%5,"
                       "\"doppler_home_dx_max_hz\":%6,\"path_loss_db\":%7,\"degradation_db\":%8,"
                       "\"open_at_start\":%9,")
                       .arg(jsonNumber(w.spatialMinDeg, 1), jsonNumber(w.spatialMaxDeg, 1),
                            jsonNumber(w.dopplerHomeMinHz, 0), jsonNumber(w.dopplerHomeMaxHz, 0),
                            jsonNumber(w.dopplerHomeDxMinHz, 0),
                            jsonNumber(w.dopplerHomeDxMaxHz, 0), jsonNumber(w.pathLossDb, 2),
                            jsonNumber(w.degradationDb, 2),
                            w.openAtStart ? QStringLiteral("true") : QStringLiteral("false")) +
                   QStringLiteral("\"open_at_end\":%1}").arg(w.openAtEnd ? "true" : "false");
  }
  // Echoes the request around the windows. The home station and the dx station (null when absent)
  // come first, then the start, span, elevation limit, band, refraction flag and the result's
  // ephemeris text. The window objects are joined by commas inside the array.
  return QStringLiteral(
             "{\"home\":%1,\"dx\":%2,\"start_utc\":\"%3\",\"span_s\":%4,\"min_el_deg\":%5,"
             "\"band_mhz\":%6,\"refraction\":%7,\"ephemeris\":%8,\"windows\":[%9]}")
      .arg(stationJson(r.home), r.dx ? stationJson(*r.dx) : QStringLiteral("null"), isoUtc(t0),
           QString::number(r.spanS), jsonNumber(r.minElevationDeg, 2), jsonNumber(r.freqMHz, 3),
           r.refraction ? QStringLiteral("true") : QStringLiteral("false"), jsonString(p.ephemeris),
           windows.join(u','));
}

// Two extra columns appear only when the home horizon is not flat. Each row then appends the Moon
// azimuth and the profile's elevation, so the header and the rows keep the same column count.
QString curvesCsv(const PlanResult& p) {
  QString out = QStringLiteral(
      "utc,moon_el_home_deg,moon_el_dx_deg,sun_el_home_deg,doppler_home_hz,doppler_home_dx_hz,"
      "path_loss_db,degradation_db,sun_moon_deg,spatial_offset_deg");
  // With a horizon profile: the profile's elevation along the Moon's azimuth.
  const bool horizon = !p.request.homeHorizon.isFlat();
  out += horizon ? QStringLiteral(",moon_az_home_deg,horizon_home_deg\n") : QStringLiteral("\n");
  for (const PlanSample& s : p.samples) {
    QStringList f;
    f << isoUtc(p.request.startUtcS + s.second) << csvNumber(s.moonElHomeDeg, 3)
      << csvNumber(s.moonElDxDeg, 3) << csvNumber(s.sunElHomeDeg, 3)
      << csvNumber(s.dopplerHomeHz, 1) << csvNumber(s.dopplerHomeDxHz, 1)
      << csvNumber(s.pathLossDb, 2) << csvNumber(s.degradationDb, 3) << csvNumber(s.sunMoonDeg, 2)
      << csvNumber(s.spatialOffsetDeg, 1);
    if (horizon) f << csvNumber(s.moonAzHomeDeg, 3) << csvNumber(s.horizonHomeDeg, 3);
    out += f.join(u',') + u'\n';
  }
  return out;
}

}  // namespace skyfollow::planner
