/*
 * Builds an EME plan from the precise ephemeris. compute validates the request and samples every
 * stepS second (plus the span's last second) through sampleAt. It then finds the intervals where
 * the Moon clears the minimum elevation, or the raised horizon profile through homeAboveProfile,
 * and intersects the home and DX intervals. Each mutual window is described by describeWindow,
 * which recomputes its edges and peaks second by second. All ephemeris work goes through the
 * shared eph_ object, so one planner must not be used from two threads at once.
 */
#include "planner/eme_planner.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

#include "core/cycle_logic.h"
#include "core/precise_ephemeris.h"

Q_LOGGING_CATEGORY(lcPlanner, "skyfollow.planner", QtInfoMsg)

namespace skyfollow::planner {
namespace {

constexpr double kJdOfUnixEpoch = 2440587.5;
constexpr std::int64_t kDayS = 86400;
constexpr double kDegPerRad = 57.29577951308232;

// Angular distance between two points given in degrees of right ascension and declination; atan2
// of the sine and cosine parts stays accurate near 0 and near 180 degrees.
double separationDeg(double ra1Deg, double dec1Deg, double ra2Deg, double dec2Deg) {
  const double r = 1.0 / kDegPerRad;
  const double a1 = ra1Deg * r, d1 = dec1Deg * r, a2 = ra2Deg * r, d2 = dec2Deg * r;
  // Vincenty's form: well conditioned at any separation.
  const double sd = std::sin(a2 - a1), cd = std::cos(a2 - a1);
  const double x = std::cos(d2) * sd;
  const double y = std::cos(d1) * std::sin(d2) - std::sin(d1) * std::cos(d2) * cd;
  const double z = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * cd;
  return std::atan2(std::hypot(x, y), z) * kDegPerRad;
}

// The angle b - a folded into -180 .. 180.
double turn(double a, double b) {
  // Example: a = 350, b = 10 gives fmod(-340, 360) = -340, raised to +20, so the short way is 20
  // degrees eastward.
  double d = std::fmod(b - a, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// The bounds start as NaN, so the first finite value sets both; NaN values (figures that do not
// apply) leave the range alone.
void widen(double& lo, double& hi, double v) {
  if (!std::isfinite(v)) return;
  if (!std::isfinite(lo) || v < lo) lo = v;
  if (!std::isfinite(hi) || v > hi) hi = v;
}

}  // namespace

void planJulianDate(std::int64_t startUtcS, std::int64_t second, double& jd1, double& jd2) {
  const std::int64_t t = startUtcS + second;
  // C++ division truncates toward zero, so a negative remainder is moved into the previous day.
  // Example: t = -1 gives day 0 and rest -1, then rest 86399 and day -1, so jd1 = 2440586.5 and
  // jd2 is about 0.99999.
  std::int64_t day = t / kDayS, rest = t % kDayS;
  if (rest < 0) {
    rest += kDayS;
    --day;
  }
  // jd1 is the Julian date of the day's UTC midnight (the epoch's Julian date ends in .5), and jd2
  // is the fraction of the day.
  jd1 = kJdOfUnixEpoch + static_cast<double>(day);
  jd2 = static_cast<double>(rest) / kDayS;
}

QString checkPlanRequest(const PlanRequest& r) {
  auto badStation = [](const PlanStation& s) {
    // Writing the check as !(fabs <= 90) also rejects a NaN latitude; longitude and height only
    // need to be finite.
    return !(std::fabs(s.latDeg) <= 90.0) || !std::isfinite(s.lonDeg) || !std::isfinite(s.heightM);
  };
  if (badStation(r.home)) return QStringLiteral("home position out of range");
  if (r.dx && badStation(*r.dx)) return QStringLiteral("DX position out of range");
  if (r.spanS <= 0 || r.spanS > 31 * kDayS)
    return QStringLiteral("span must be 1 second to 31 days");
  if (r.stepS < 1 || r.stepS > 3600) return QStringLiteral("step must be 1 to 3600 seconds");
  // The negated comparisons make NaN values fail as well.
  if (!(r.minElevationDeg >= -2.0 && r.minElevationDeg <= 89.0)) {
    return QStringLiteral("minimum elevation must be -2 to 89 degrees");
  }
  if (!(r.freqMHz > 0 && r.freqMHz < 1e6))
    return QStringLiteral("band frequency must be above 0 MHz");
  // The ephemeris covers 1800-2399 with its files (the fallback theory more).
  if (r.startUtcS < -5364662400LL || r.startUtcS > 13569465600LL) {
    return QStringLiteral("start must lie within the years 1800 to 2399");
  }
  return {};
}

double EmePlanner::moonElevation(const PlanRequest& r, const PlanStation& s, std::int64_t second) {
  double jd1, jd2;
  planJulianDate(r.startUtcS, second, jd1, jd2);
  return eph_
      .computeAt(jd1, jd2, s.heightM, s.latDeg, s.lonDeg, r.refraction, Body::Moon, r.freqMHz)
      .elDeg;
}

// Three ephemeris calls per sample with a DX station (Sun and Moon at home, Moon at DX). Without a
// DX station it makes two calls and returns early with the own-echo figures.
PlanSample EmePlanner::sampleAt(const PlanRequest& r, std::int64_t second) {
  double jd1, jd2;
  planJulianDate(r.startUtcS, second, jd1, jd2);
  PlanSample out;
  out.second = second;
  const PlanStation& h = r.home;
  const EphemerisState sun =
      eph_.computeAt(jd1, jd2, h.heightM, h.latDeg, h.lonDeg, r.refraction, Body::Sun, r.freqMHz);
  const EphemerisState home =
      eph_.computeAt(jd1, jd2, h.heightM, h.latDeg, h.lonDeg, r.refraction, Body::Moon, r.freqMHz);
  out.sunElHomeDeg = sun.elDeg;
  out.moonElHomeDeg = home.elDeg;
  out.moonAzHomeDeg = home.azDeg;
  if (!r.homeHorizon.isFlat()) out.horizonHomeDeg = r.homeHorizon.elevationAt(home.azDeg);
  out.dopplerHomeHz = home.dopplerHz;
  out.sunMoonDeg = separationDeg(home.raTopoDeg, home.decTopoDeg, sun.raTopoDeg, sun.decTopoDeg);
  if (!r.dx) {
    // Home alone: the own echo travels the home-Moon distance twice, so the loss relative to
    // perigee uses 40 log10. Example: 384400 km gives 40 × log10(1.0786), about 1.31 dB.
    out.pathLossDb = std::fabs(home.lossDb);
    out.degradationDb = 40.0 * std::log10(home.distanceKm / kPerigeeKm);
    return out;
  }
  const PlanStation& d = *r.dx;
  const EphemerisState& dx =
      eph_.computeAt(jd1, jd2, d.heightM, d.latDeg, d.lonDeg, r.refraction, Body::Moon, r.freqMHz);
  out.moonElDxDeg = dx.elDeg;
  // Averaging the two echo shifts gives the shift the DX signal shows at home.
  out.dopplerHomeDxHz = home.dopplerHz / 2 + dx.dopplerHz / 2;
  out.pathLossDb = std::fabs(home.lossDb / 2 + dx.lossDb / 2);
  out.degradationDb = 20.0 * std::log10(home.distanceKm / kPerigeeKm) +
                      20.0 * std::log10(dx.distanceKm / kPerigeeKm);
  // Computed for every sample; compute later blanks it outside the mutual windows.
  out.spatialOffsetDeg =
      static_cast<double>(CycleLogic::foldSpatialOffset(home.parallacticDeg, dx.parallacticDeg));
  return out;
}

double EmePlanner::moonClearance(const PlanRequest& r, const horizon::HorizonProfile& raised,
                                 std::int64_t second, double* azDeg) {
  double jd1, jd2;
  planJulianDate(r.startUtcS, second, jd1, jd2);
  const PlanStation& h = r.home;
  const EphemerisState& moon =
      eph_.computeAt(jd1, jd2, h.heightM, h.latDeg, h.lonDeg, r.refraction, Body::Moon, r.freqMHz);
  if (azDeg) *azDeg = moon.azDeg;
  // Positive while the Moon stands above the raised profile, zero at an edge.
  return moon.elDeg - raised.elevationAt(moon.azDeg);
}

std::vector<SecondInterval> EmePlanner::homeAboveProfile(const PlanRequest& r,
                                                         const std::vector<PlanSample>& samples) {
  // Raising the profile to the minimum elevation folds both conditions into one, so a clearance of
  // zero marks an edge.
  const horizon::HorizonProfile raised = r.homeHorizon.raisedTo(r.minElevationDeg);
  const std::vector<horizon::HorizonPoint>& points = raised.points();
  const std::size_t np = points.size();
  // The Moon's elevation leaves the straight line between two grid samples by
  // far less than this (0.001 degree at one minute).
  constexpr double kBend = 0.05;

  // Knots are the grid samples plus the seconds on each side of every moment the Moon's azimuth
  // passes a profile point.
  std::vector<std::pair<std::int64_t, double>> knots;
  knots.reserve(samples.size() + 64);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const PlanSample& a = samples[i];
    knots.emplace_back(a.second, a.moonElHomeDeg - raised.elevationAt(a.moonAzHomeDeg));
    // The last sample has no following arc, and a profile with fewer than two points has no bends
    // to find.
    if (i + 1 == samples.size() || np < 2) continue;
    const PlanSample& b = samples[i + 1];
    // The arc the Moon's azimuth sweeps between the samples, the short way,
    // and the profile's points inside it.
    const double d = turn(a.moonAzHomeDeg, b.moonAzHomeDeg);
    const double from = d >= 0 ? a.moonAzHomeDeg : b.moonAzHomeDeg;
    const double width = std::fabs(d);
    auto inArc = [&](double az) {
      const double off = std::fmod(az - from + 720.0, 360.0);
      // The strict bounds leave out points exactly at either end, because those seconds are
      // already knots.
      return off > 0 && off < width;
    };
    // The search assumes the points are sorted by azimuth. The walk starts at the first point at
    // or past from, wrapping modulo np, so an arc across north continues from the first point.
    std::size_t first = static_cast<std::size_t>(
        std::lower_bound(points.begin(), points.end(), from,
                         [](const horizon::HorizonPoint& p, double az) { return p.azDeg < az; }) -
        points.begin());
    double lo = std::min(raised.elevationAt(a.moonAzHomeDeg), raised.elevationAt(b.moonAzHomeDeg));
    double hi = std::max(raised.elevationAt(a.moonAzHomeDeg), raised.elevationAt(b.moonAzHomeDeg));
    std::vector<double> crossed;
    for (std::size_t k = 0; k < np; ++k) {
      const horizon::HorizonPoint& p = points[(first + k) % np];
      // A point exactly at from is skipped; the first point beyond the arc ends the walk, because
      // later points lie farther on.
      if (!inArc(p.azDeg)) {
        if (p.azDeg == from) continue;
        break;
      }
      lo = std::min(lo, p.elDeg);
      hi = std::max(hi, p.elDeg);
      crossed.push_back(p.azDeg);
    }
    if (crossed.empty()) continue;
    const double elLo = std::min(a.moonElHomeDeg, b.moonElHomeDeg) - kBend;
    const double elHi = std::max(a.moonElHomeDeg, b.moonElHomeDeg) + kBend;
    // If the Moon's elevation band between the samples, widened by kBend, does not overlap the
    // profile's range over the arc, no bend can flip the clearance's sign, so the costly bisection
    // is skipped.
    if (elLo > hi || elHi < lo) continue;  // clear of the profile (or hidden) all along
    // The last second before the azimuth passes each point, and the next.
    const double sense = d >= 0 ? 1.0 : -1.0;
    for (const double v : crossed) {
      std::int64_t before = a.second, after = b.second;
      // Bisection keeps before short of the point in the sweep's direction and after at or past
      // it, ending on two adjacent seconds.
      while (after - before > 1) {
        const std::int64_t mid = before + (after - before) / 2;
        double az = 0;
        moonClearance(r, raised, mid, &az);
        if (sense * turn(v, az) < 0) {
          before = mid;
        } else {
          after = mid;
        }
      }
      // Only seconds strictly inside the sample pair are added; the pair's own seconds are already
      // knots.
      if (before > a.second) knots.emplace_back(before, moonClearance(r, raised, before));
      if (after < b.second) knots.emplace_back(after, moonClearance(r, raised, after));
    }
  }
  std::sort(knots.begin(), knots.end());
  SampledCurve curve;
  for (const auto& [second, value] : knots) {
    // Sorting can leave equal seconds next to each other; only the first is kept, so each second
    // appears once on the curve.
    if (!curve.seconds.empty() && curve.seconds.back() == second) continue;
    curve.seconds.push_back(second);
    curve.values.push_back(value);
  }
  // Between the knots the clearance is smooth, but a steep profile bends it
  // more than the Moon's elevation bends: a wider margin for grazes.
  constexpr double kGrazeMargin = 1.0;
  return findIntervalsAbove([&](std::int64_t s) { return moonClearance(r, raised, s); }, curve, 0.0,
                            kGrazeMargin);
}

PlanResult EmePlanner::compute(const PlanRequest& r, const std::atomic_bool* cancel) {
  PlanResult result;
  result.request = r;
  result.ephemeris = eph_.description();
  result.error = checkPlanRequest(r);
  if (!result.error.isEmpty()) return result;

  SampledCurve home, dx;
  // The step is clamped to spanS so the last sample lands exactly on the span's end. Example: span
  // 150 s and step 60 s give samples at 0, 60, 120 and 150.
  for (std::int64_t s = 0;; s = std::min(s + r.stepS, r.spanS)) {
    // The flag is polled before each sample, so a cancel takes effect within one sample's work.
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      result.error = QStringLiteral("cancelled");
      return result;
    }
    const PlanSample sample = sampleAt(r, s);
    result.samples.push_back(sample);
    home.seconds.push_back(s);
    home.values.push_back(sample.moonElHomeDeg);
    dx.seconds.push_back(s);
    dx.values.push_back(sample.moonElDxDeg);
    if (s == r.spanS) break;
  }
  // With the flat profile the plain elevation threshold suffices; otherwise the clearance curve
  // with its extra knots is used.
  if (r.homeHorizon.isFlat()) {
    result.homeAbove = findIntervalsAbove(
        [&](std::int64_t s) { return moonElevation(r, r.home, s); }, home, r.minElevationDeg);
  } else {
    result.homeAbove = homeAboveProfile(r, result.samples);
  }
  std::vector<SecondInterval> mutual = result.homeAbove;
  if (r.dx) {
    result.dxAbove = findIntervalsAbove([&](std::int64_t s) { return moonElevation(r, *r.dx, s); },
                                        dx, r.minElevationDeg);
    mutual = intersectIntervals(result.homeAbove, result.dxAbove);
  }
  for (const SecondInterval& w : mutual)
    result.windows.push_back(describeWindow(r, w, result.samples));

  // The spatial offset matters (and is drawn) only while both stations work.
  std::size_t wi = 0;
  for (PlanSample& s : result.samples) {
    while (wi < mutual.size() && mutual[wi].end <= s.second) ++wi;
    if (!r.dx || wi == mutual.size() || s.second < mutual[wi].begin) s.spatialOffsetDeg = kNoValue;
  }
  result.ok = true;
  qCDebug(lcPlanner) << "plan:" << result.samples.size() << "samples," << result.windows.size()
                     << "windows";
  return result;
}

PlanWindow EmePlanner::describeWindow(const PlanRequest& r, const SecondInterval& span,
                                      const std::vector<PlanSample>& samples) {
  PlanWindow w;
  w.span = span;
  w.openAtStart = span.begin == 0;
  w.openAtEnd = span.end == r.spanS;
  // Window ends are exclusive, so the last open second is end - 1.
  const std::int64_t last = span.end - 1;

  // Figures on the grid inside the window plus both edges, in time order.
  std::vector<PlanSample> in;
  // The edges are sampled at their exact seconds; only grid samples strictly between them are
  // reused.
  in.push_back(sampleAt(r, span.begin));
  for (const PlanSample& s : samples) {
    if (s.second > span.begin && s.second < last) in.push_back(s);
  }
  // A one-second window has just one entry.
  if (last > span.begin) in.push_back(sampleAt(r, last));

  // Takes the highest grid value, then refines it with findMaximum over one step on each side,
  // clamped to the window.
  auto peak = [&](const PlanStation& station, double PlanSample::*field, std::int64_t& atS,
                  double& value) {
    std::int64_t best = in.front().second;
    double bestValue = in.front().*field;
    for (const PlanSample& s : in) {
      if (s.*field > bestValue) {
        best = s.second;
        bestValue = s.*field;
      }
    }
    const auto [s, v] =
        findMaximum([&](std::int64_t t) { return moonElevation(r, station, t); },
                    std::max(span.begin, best - r.stepS), std::min(last, best + r.stepS));
    atS = s;
    value = v;
  };
  peak(r.home, &PlanSample::moonElHomeDeg, w.peakHomeS, w.peakElHomeDeg);
  if (r.dx) peak(*r.dx, &PlanSample::moonElDxDeg, w.peakDxS, w.peakElDxDeg);

  double prev = kNoValue;
  for (const PlanSample& s : in) {
    widen(w.dopplerHomeMinHz, w.dopplerHomeMaxHz, s.dopplerHomeHz);
    widen(w.dopplerHomeDxMinHz, w.dopplerHomeDxMaxHz, s.dopplerHomeDxHz);
    double x = s.spatialOffsetDeg;
    if (!std::isfinite(x)) continue;
    // Follow the offset through +-90 (the same polarisation) without a jump.
    if (std::isfinite(prev)) {
      while (x - prev > 90.0) x -= 180.0;
      while (x - prev < -90.0) x += 180.0;
    }
    prev = x;
    widen(w.spatialMinDeg, w.spatialMaxDeg, x);
  }
  // Shifts the whole range by a multiple of 180 so the minimum lands in (-90, 90]. Example: min 95
  // and max 110 give a shift of ceil(5/180) × 180 = 180, so the range becomes -85 to -70.
  if (std::isfinite(w.spatialMinDeg) && (w.spatialMinDeg <= -90.0 || w.spatialMinDeg > 90.0)) {
    const double shift = std::ceil((w.spatialMinDeg - 90.0) / 180.0) * 180.0;
    w.spatialMinDeg -= shift;
    w.spatialMaxDeg -= shift;
  }

  // Integer halving: a window from 0 to 7 has its middle at second 3.
  w.middleS = span.begin + (span.end - span.begin) / 2;
  const PlanSample middle = sampleAt(r, w.middleS);
  w.pathLossDb = middle.pathLossDb;
  w.degradationDb = middle.degradationDb;
  return w;
}

}  // namespace skyfollow::planner
