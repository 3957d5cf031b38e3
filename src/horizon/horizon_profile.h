#pragma once
// HorizonProfile: what the home station can see of the sky. A list of
// (azimuth, elevation) points, azimuth 0 <= az < 360 ascending and unique;
// between two points the elevation runs linearly in azimuth, and from the
// last point on to the first one through north. No point is the flat 0 degree
// horizon; a single point is a constant elevation all round.
//
// The profile file (CSV) holds one point a line, "azimuth,elevation" in
// degrees (a semicolon, a tab or spaces separate as well); blank lines and
// lines starting with '#' are skipped. Reading never throws: bad lines are
// refused one by one with their line number, the good ones are sorted, and of
// two lines with the same azimuth the later one is kept.
//
//     # azimuth, elevation
//     0, 2.5
//     95, 12
//     140, 4

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace skyfollow::horizon {

struct HorizonPoint {
  double azDeg = 0;  // 0 <= az < 360
  double elDeg = 0;  // kMinElevationDeg .. kMaxElevationDeg
  bool operator==(const HorizonPoint&) const = default;
};

// Bounds of a profile point's elevation and of a profile file.
inline constexpr double kMinElevationDeg = -5.0;
inline constexpr double kMaxElevationDeg = 90.0;
inline constexpr int kMaxPoints = 3600;
inline constexpr qsizetype kMaxFileBytes = 1 << 20;

class HorizonProfile {
 public:
  HorizonProfile() = default;
  // Points in any order; they are checked, sorted and de-duplicated as the
  // file reader does (refused points are dropped).
  explicit HorizonProfile(std::vector<HorizonPoint> points);

  const std::vector<HorizonPoint>& points() const { return points_; }
  bool isFlat() const { return points_.empty(); }

  // The profile's elevation at an azimuth (any value; taken modulo 360).
  double elevationAt(double azDeg) const;

  // max(floorDeg, profile): the same kind of profile, with the points where
  // the profile crosses the floor added, so that it stays exact between its
  // points. The flat profile gives a constant floor.
  HorizonProfile raisedTo(double floorDeg) const;

  bool operator==(const HorizonProfile&) const = default;

 private:
  std::vector<HorizonPoint> points_;
};

struct ProfileReadResult {
  HorizonProfile profile;
  QStringList problems;  // "line N: why", in line order
};

// Reads a profile file's bytes (size bounded by kMaxFileBytes, points by kMaxPoints).
ProfileReadResult parseProfileCsv(const QByteArray& bytes);

// The CSV text of a profile, one "az,el" line a point, under a header comment.
QByteArray profileCsv(const HorizonProfile& profile);

// A number as written to the files: the shortest text that reads back the same.
QByteArray shortest(double value);

// Reads or writes a profile file; the error (empty on success) says why not.
ProfileReadResult readProfileFile(const QString& path, QString& error);
bool writeProfileFile(const QString& path, const HorizonProfile& profile, QString& error);

}  // namespace skyfollow::horizon
