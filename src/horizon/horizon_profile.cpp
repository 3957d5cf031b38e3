/*
 * Holds a horizon as points of azimuth and lowest elevation, sorted by azimuth and unique, and
 * reads and writes it as two-column text. Construction checks the points, caps their count and
 * sorts them. elevationAt interpolates linearly between neighbours, joining the last and first
 * points through north. raisedTo lifts the profile to a floor and adds points where it crosses
 * that floor. The reader collects per-line problems instead of failing and keeps every point it
 * could read.
 */
#include "horizon/horizon_profile.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/atomic_file.h"

namespace skyfollow::horizon {
namespace {

// Checks a point; an azimuth of exactly 360 is north (0).
QString checkPoint(double az, double el, HorizonPoint& out) {
  if (!std::isfinite(az) || az < 0 || az > 360) return QStringLiteral("azimuth %1 is outside 0 to 360").arg(az);
  if (!std::isfinite(el) || el < kMinElevationDeg || el > kMaxElevationDeg) {
    return QStringLiteral("elevation %1 is outside %2 to %3").arg(el).arg(kMinElevationDeg).arg(kMaxElevationDeg);
  }
  // 360 maps to 0 so that north sorts first and 0 and 360 count as one azimuth.
  out = {az == 360 ? 0.0 : az, el};
  return {};
}

// Sorted by azimuth; of equal azimuths the later one (in `points`) is kept.
std::vector<HorizonPoint> sortedUnique(std::vector<HorizonPoint> points) {
  // stable_sort keeps equal azimuths in input order, which is what lets the loop below keep the
  // later one.
  std::stable_sort(points.begin(), points.end(),
                   [](const HorizonPoint& a, const HorizonPoint& b) { return a.azDeg < b.azDeg; });
  std::vector<HorizonPoint> out;
  for (const HorizonPoint& p : points) {
    if (!out.empty() && out.back().azDeg == p.azDeg) out.back() = p;
    else out.push_back(p);
  }
  return out;
}

}  // namespace

HorizonProfile::HorizonProfile(std::vector<HorizonPoint> points) {
  std::vector<HorizonPoint> good;
  for (const HorizonPoint& p : points) {
    HorizonPoint checked;
    if (checkPoint(p.azDeg, p.elDeg, checked).isEmpty()) good.push_back(checked);
  }
  // The cap applies to the checked points in input order, before sorting, so points past the limit
  // are dropped whatever their azimuth.
  if (good.size() > static_cast<std::size_t>(kMaxPoints)) good.resize(kMaxPoints);
  points_ = sortedUnique(std::move(good));
}

double HorizonProfile::elevationAt(double azDeg) const {
  const std::size_t n = points_.size();
  // With no points the horizon is flat at 0; with one point it is flat at that point's elevation.
  if (n == 0) return 0.0;
  if (n == 1) return points_[0].elDeg;
  double az = std::fmod(azDeg, 360.0);
  if (az < 0) az += 360.0;
  // fmod of an infinite or NaN azimuth gives NaN, which the test above does not catch.
  if (!std::isfinite(az)) return points_[0].elDeg;
  // The first point east of az (or at it); before the first or after the
  // last point the segment runs through north.
  const auto it = std::upper_bound(points_.begin(), points_.end(), az,
                                   [](double a, const HorizonPoint& p) { return a < p.azDeg; });
  HorizonPoint lo, hi;
  // Take points at 10° (elevation 2) and 350° (elevation 4). For az 355, upper_bound gives end, lo
  // is 350, hi is 370, and the result is 4 + (2-4)*5/20 = 3.5. For az 5 it gives begin, az becomes
  // 365, and the result is 4 - 2*15/20 = 2.5.
  if (it == points_.begin() || it == points_.end()) {
    lo = points_.back();
    hi = points_.front();
    hi.azDeg += 360.0;
    if (az < lo.azDeg) az += 360.0;
  } else {
    lo = *(it - 1);
    hi = *it;
  }
  const double width = hi.azDeg - lo.azDeg;
  if (!(width > 0)) return lo.elDeg;
  return lo.elDeg + (hi.elDeg - lo.elDeg) * (az - lo.azDeg) / width;
}

HorizonProfile HorizonProfile::raisedTo(double floorDeg) const {
  HorizonProfile out;
  const std::size_t n = points_.size();
  if (n == 0) {
    // An empty profile, which reads as flat at 0, becomes one point at the floor, never below 0.
    out.points_ = {{0.0, std::max(0.0, floorDeg)}};
    return out;
  }
  std::vector<HorizonPoint> pts;
  for (std::size_t i = 0; i < n; ++i) {
    const HorizonPoint a = points_[i];
    HorizonPoint b = points_[(i + 1) % n];
    if (i + 1 == n) b.azDeg += 360.0;
    pts.push_back({a.azDeg, std::max(a.elDeg, floorDeg)});
    // The product is negative exactly when the two ends of a segment lie on opposite sides of the
    // floor; only then is a crossing added.
    if ((a.elDeg - floorDeg) * (b.elDeg - floorDeg) < 0 && b.azDeg > a.azDeg) {
      // From 90° at elevation 2 to 100° at elevation 8, with a floor of 5, the crossing is at 90 +
      // 10*(5-2)/(8-2) = 95°. fmod brings a crossing on the wrap segment beyond 360 back into
      // range.
      const double az = a.azDeg + (b.azDeg - a.azDeg) * (floorDeg - a.elDeg) / (b.elDeg - a.elDeg);
      pts.push_back({std::fmod(az, 360.0), floorDeg});
    }
  }
  // The raised profile keeps every input point plus the crossings (it may
  // hold more than kMaxPoints): no check, only order.
  out.points_ = sortedUnique(std::move(pts));
  return out;
}

ProfileReadResult parseProfileCsv(const QByteArray& bytes) {
  ProfileReadResult r;
  QByteArray text = bytes;
  // The limit counts bytes before the byte-order mark is removed.
  if (text.size() > kMaxFileBytes) {
    r.problems << QStringLiteral("the file is larger than %1 bytes; the rest is not read").arg(kMaxFileBytes);
    text.truncate(kMaxFileBytes);
  }
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  // Any run of commas, semicolons, tabs or spaces splits fields, so "120, 3.5" and "120;3.5" both
  // read.
  static const QRegularExpression separators(QStringLiteral("[,;\\t ]+"));
  std::vector<HorizonPoint> points;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QString where = QStringLiteral("line %1: ").arg(i + 1);
    // The check runs only on a further data line after the limit, so a file of exactly kMaxPoints
    // points reports nothing.
    if (points.size() >= static_cast<std::size_t>(kMaxPoints)) {
      r.problems << where + QStringLiteral("more than %1 points; the rest is not read").arg(kMaxPoints);
      break;
    }
    const QStringList fields = line.split(separators, Qt::SkipEmptyParts);
    bool okAz = false, okEl = false;
    const double az = fields.size() == 2 ? fields[0].toDouble(&okAz) : 0;
    const double el = fields.size() == 2 ? fields[1].toDouble(&okEl) : 0;
    if (!okAz || !okEl) {
      r.problems << where + QStringLiteral("not an azimuth and an elevation");
      continue;
    }
    HorizonPoint p;
    const QString why = checkPoint(az, el, p);
    if (!why.isEmpty()) {
      r.problems << where + why;
      continue;
    }
    points.push_back(p);
  }
  const std::size_t before = points.size();
  r.profile = HorizonProfile(std::move(points));
  // The reader has already checked the points and stopped at the cap, so only repeated azimuths
  // can shrink the list, and the difference counts them.
  if (r.profile.points().size() < before) {
    r.problems << QStringLiteral("%1 repeated azimuths: the later lines are kept").arg(before - r.profile.points().size());
  }
  return r;
}

QByteArray shortest(double value) {
  // This is the shortest text that reads back as the same double, so a written profile reads back
  // unchanged.
  return QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

QByteArray profileCsv(const HorizonProfile& profile) {
  QByteArray out = "# azimuth,elevation (degrees)\n";
  for (const HorizonPoint& p : profile.points()) {
    out += shortest(p.azDeg) + ',' + shortest(p.elDeg) + '\n';
  }
  return out;
}

ProfileReadResult readProfileFile(const QString& path, QString& error) {
  error.clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = f.errorString();
    return {};
  }
  // One byte more than allowed tells a file that is too large.
  return parseProfileCsv(f.read(kMaxFileBytes + 1));
}

bool writeProfileFile(const QString& path, const HorizonProfile& profile, QString& error) {
  const auto failed = writeFileAtomically(path, profileCsv(profile));
  // writeFileAtomically returns a message only on failure, and error is cleared on success.
  error = failed.value_or(QString());
  return !failed;
}

}  // namespace skyfollow::horizon
