#include "noise/scan_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skyfollow::noise {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Offsets of an n-point leg from -span to +span (one point: the source).
std::vector<double> legOffsets(int n, double spanDeg) {
  std::vector<double> v;
  n = std::max(n, 1);
  v.reserve(static_cast<std::size_t>(n));
  if (n == 1) {
    v.push_back(0);
    return v;
  }
  const double step = 2 * spanDeg / (n - 1);
  for (int i = 0; i < n; ++i) v.push_back(2 * i == n - 1 ? 0.0 : -spanDeg + i * step);  // exactly 0 on the source
  return v;
}

QString deg(double v) { return QString::number(v, 'f', 1); }

// Where the antenna points for one planned point with the source at az/el.
struct AntennaPos {
  double azDeg, elDeg;
  double azUnwrappedDeg;  // source azimuth plus the azimuth offset, not folded into 0..360
};

AntennaPos antennaAt(const PlannedPoint& p, double srcAzDeg, double srcElDeg) {
  const double c = std::max(std::cos(srcElDeg * kDegToRad), std::cos(kMaxScanElevationDeg * kDegToRad));
  const double az = srcAzDeg + p.azSkyOffDeg / c;
  return {std::fmod(std::fmod(az, 360.0) + 360.0, 360.0), srcElDeg + p.elOffDeg, az};
}

// Why the antenna must not go to `a`, or empty.
QString problemAt(const AntennaPos& a, const horizon::HorizonSettings& h) {
  if (a.elDeg < 0)
    return QStringLiteral("The scan would take the antenna below the horizon (elevation %1 degrees).")
        .arg(deg(a.elDeg));
  if (a.elDeg > 90)
    return QStringLiteral("The scan would take the antenna past the zenith (elevation %1 degrees).").arg(deg(a.elDeg));
  if (!h.profile.isFlat()) {
    const double obstacle = h.profile.elevationAt(a.azDeg);
    if (a.elDeg < obstacle)
      return QStringLiteral(
                 "The scan would take the antenna behind the horizon profile (azimuth %1, elevation %2 degrees; "
                 "the horizon there stands at %3 degrees).")
          .arg(deg(a.azDeg), deg(a.elDeg), deg(obstacle));
  }
  const horizon::MountLimits& m = h.limits;
  if (!m.any()) return {};
  if (a.elDeg < m.minElDeg)
    return QStringLiteral(
               "The scan would take the antenna below the mount's lowest elevation of %1 degrees (elevation %2 "
               "degrees).")
        .arg(deg(m.minElDeg), deg(a.elDeg));
  if (a.elDeg > m.maxElDeg)
    return QStringLiteral(
               "The scan would take the antenna above the mount's highest elevation of %1 degrees (elevation %2 "
               "degrees).")
        .arg(deg(m.maxElDeg), deg(a.elDeg));
  if (m.azLimited && !m.inSector(a.azDeg))
    return QStringLiteral(
               "The scan would take the antenna outside the mount's azimuth sector from %1 to %2 degrees "
               "(azimuth %3 degrees).")
        .arg(deg(m.azFromDeg), deg(m.azToDeg), deg(a.azDeg));
  return {};
}

// True when turning from the source to the point (the short way) passes
// south, where the rotator has its stop when no sector is set.
bool crossesSouth(double srcAzDeg, double pointAzUnwrappedDeg) {
  const double d = pointAzUnwrappedDeg - srcAzDeg;
  const double toSouth = std::remainder(180.0 - srcAzDeg, 360.0);
  if (d == 0 || toSouth == 0) return false;
  return (d > 0) == (toSouth > 0) && std::fabs(d) >= std::fabs(toSouth);
}

}  // namespace

std::vector<PlannedPoint> planRun(RunKind kind, const ScanSettings& settings) {
  std::vector<PlannedPoint> plan;
  const double spanDeg = settings.spanBeamwidths * settings.beamwidthDeg;
  const int n = std::max(settings.pointsPerLeg, 1);
  switch (kind) {
    case RunKind::YFactor: {
      const double coldDeg = settings.coldSkyAzBeamwidths * settings.beamwidthDeg;
      plan.push_back({SampleRole::OnSource, 0, 0});
      for (int i = 0; i < std::max(settings.yCycles, 1); ++i) {
        plan.push_back({SampleRole::ColdSky, coldDeg, 0});
        plan.push_back({SampleRole::OnSource, 0, 0});
      }
      break;
    }
    case RunKind::CrossScan:
      for (double v : legOffsets(n, spanDeg)) plan.push_back({SampleRole::AzScan, v, 0});
      for (double v : legOffsets(n, spanDeg)) plan.push_back({SampleRole::ElScan, 0, v});
      break;
    case RunKind::Raster: {
      const std::vector<double> v = legOffsets(n, spanDeg);
      for (std::size_t row = 0; row < v.size(); ++row) {
        // Serpentine: every other row runs back, so the antenna never flies back along a row.
        for (std::size_t k = 0; k < v.size(); ++k) {
          const std::size_t col = row % 2 ? v.size() - 1 - k : k;
          plan.push_back({SampleRole::Raster, v[col], v[row]});
        }
      }
      break;
    }
  }
  return plan;
}

QString refusalOf(const std::vector<PlannedPoint>& plan, double sourceAzStartDeg, double sourceElStartDeg,
                  double sourceAzEndDeg, double sourceElEndDeg, const horizon::HorizonSettings& horizon) {
  const double starts[2][2] = {{sourceAzStartDeg, sourceElStartDeg}, {sourceAzEndDeg, sourceElEndDeg}};
  for (const auto& src : starts) {
    const bool azimuthSteps =
        std::any_of(plan.begin(), plan.end(), [](const PlannedPoint& p) { return p.azSkyOffDeg != 0; });
    if (azimuthSteps && src[1] > kMaxScanElevationDeg)
      return QStringLiteral(
                 "The source stands too near the zenith (elevation %1 degrees) for steps in azimuth; wait until it "
                 "is below %2 degrees.")
          .arg(deg(src[1]), deg(kMaxScanElevationDeg));
    for (const PlannedPoint& p : plan) {
      const AntennaPos a = antennaAt(p, src[0], src[1]);
      const QString why = problemAt(a, horizon);
      if (!why.isEmpty()) return why;
      if (!horizon.limits.azLimited && crossesSouth(src[0], a.azUnwrappedDeg))
        return QStringLiteral(
                   "The scan would carry the antenna across south (azimuth 180.0 degrees), where the rotator has "
                   "its stop (azimuth %1 degrees); wait until the source has moved away from south.")
            .arg(deg(a.azDeg));
    }
  }
  return {};
}

double runSeconds(const std::vector<PlannedPoint>& plan, const ScanSettings& settings, double azSpeedDegPerS,
                  double elSpeedDegPerS) {
  // Decisions come every half second: a move ends on the next one after arriving.
  constexpr double kDecisionS = 0.5;
  const double azSpeed = std::max(azSpeedDegPerS, 1e-3), elSpeed = std::max(elSpeedDegPerS, 1e-3);
  double seconds = 0, az = 0, el = 0;
  auto moveTo = [&](double toAz, double toEl) {
    seconds += std::max(std::fabs(toAz - az) / azSpeed, std::fabs(toEl - el) / elSpeed) + kDecisionS;
    az = toAz;
    el = toEl;
  };
  for (const PlannedPoint& p : plan) {
    moveTo(p.azSkyOffDeg, p.elOffDeg);
    seconds += settings.settleS + settings.integrationS;
  }
  moveTo(0, 0);  // back on the source
  return seconds;
}

}  // namespace skyfollow::noise
