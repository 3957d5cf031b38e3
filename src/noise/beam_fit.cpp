#include "noise/beam_fit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace skyfollow::noise {

// Both fits use one model: an elliptical Gaussian on the sky,
//   P(x, y) = base + peak * exp(-4 ln2 ((x - x0)^2 / wx^2 + (y - y0)^2 / wy^2)),
// x the azimuth offset on the sky, y the elevation offset. A cross-scan is
// fitted with it too, both legs at once: the azimuth leg runs at the
// elevation indicator's offset (nominally 0), so an elevation pointing error
// lowers that leg's peak by exp(-4 ln2 y0^2 / wy^2), and the other way round.
// Fitting each leg with its own peak would take that loss for a weaker
// source; the joint model shares one base and one peak (the power on the
// source) and needs no assumption that the legs cross the source.
//
// Levenberg-Marquardt trust region (gsl_multifit_nlinear), analytic
// Jacobian, powers scaled to order one for the fit. A radiometer's noise is
// proportional to the power it measures, so the residuals are relative ones,
// (model - P) / P: the peak's noisier samples count for less. Uncertainties:
// the covariance (J^T J)^-1 times the residual variance chi^2 / (n - p).

namespace {

constexpr double kFourLn2 = 4 * std::numbers::ln2;
constexpr double kDegToRad = std::numbers::pi / 180;
constexpr int kParams = 6;  // base, peak, x0, y0, wx, wy
enum Param { kBase, kPeak, kX0, kY0, kWx, kWy };

// Below this many samples per cross-scan leg (or in a raster) a Gaussian with
// its base is not determined.
constexpr std::size_t kMinLegSamples = 5;
constexpr std::size_t kMinRasterSamples = 9;
// A plausible width lies within [0.2 x sample step, 5 x scanned span].
constexpr double kMinWidthPerStep = 0.2;
constexpr double kMaxWidthPerSpan = 5;
// A peak below this many standard deviations is noise.
constexpr double kMinPeakSignificance = 5;

const QString kTooFew = QStringLiteral("Too few points.");
const QString kNoConvergence = QStringLiteral("The fit did not converge.");
const QString kOutside = QStringLiteral("No peak inside the scan: the source lies outside it.");
const QString kNoPeak = QStringLiteral("No peak: the power does not rise above cold sky.");
const QString kBadWidth = QStringLiteral("The fitted width does not fit the scan: no clear beam.");
const QString kNoise = QStringLiteral("No clear peak: the source is lost in the noise.");
const QString kNarrow = QStringLiteral("The fitted width is no wider than the source: the beam cannot be found.");

struct Point {
  double x, y, p;
};

struct Extent {
  double lo = 0, hi = 0, step = 0;
  double span() const { return hi - lo; }
};

// Range and typical spacing (median of the steps between distinct sorted
// values) of one coordinate.
Extent extentOf(std::vector<double> v) {
  Extent e;
  if (v.empty()) return e;
  std::sort(v.begin(), v.end());
  e.lo = v.front();
  e.hi = v.back();
  std::vector<double> steps;
  const double tiny = 1e-6 + 1e-3 * e.span();
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] - v[i - 1] > tiny) steps.push_back(v[i] - v[i - 1]);
  if (!steps.empty()) {
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
    e.step = steps[steps.size() / 2];
  }
  return e;
}

// The half-maximum full width of a profile, walking out from its highest
// sample; a side that never falls to half is taken as symmetric. `fallback`
// when neither side does.
double halfMaxWidth(std::vector<std::pair<double, double>> profile, double base, double fallback) {
  if (profile.size() < 2) return fallback;
  std::sort(profile.begin(), profile.end());
  std::size_t top = 0;
  for (std::size_t i = 1; i < profile.size(); ++i)
    if (profile[i].second > profile[top].second) top = i;
  const double half = base + (profile[top].second - base) / 2;
  auto crossing = [&](int dir) -> std::optional<double> {
    for (std::size_t i = top; dir < 0 ? i > 0 : i + 1 < profile.size();) {
      const std::size_t j = dir < 0 ? i - 1 : i + 1;
      if (profile[j].second <= half) {
        const double t = (profile[i].second - half) / (profile[i].second - profile[j].second);
        return std::abs(profile[i].first + t * (profile[j].first - profile[i].first) - profile[top].first);
      }
      i = j;
    }
    return std::nullopt;
  };
  const std::optional<double> left = crossing(-1), right = crossing(+1);
  if (left && right) return *left + *right;
  if (left) return 2 * *left;
  if (right) return 2 * *right;
  return fallback;
}

// Whether the power clearly rises anywhere: its range against the noise
// seen between neighbouring samples of each profile (a smooth beam hardly
// changes from one sample to the next; noise does).
bool clearRise(std::vector<std::vector<std::pair<double, double>>> profiles) {
  double sumSq = 0, lo = INFINITY, hi = -INFINITY;
  std::size_t diffs = 0;
  for (auto& profile : profiles) {
    std::sort(profile.begin(), profile.end());
    for (std::size_t i = 0; i < profile.size(); ++i) {
      lo = std::min(lo, profile[i].second);
      hi = std::max(hi, profile[i].second);
      if (i == 0) continue;
      const double d = profile[i].second - profile[i - 1].second;
      sumSq += d * d;
      ++diffs;
    }
  }
  if (diffs == 0) return false;
  const double noise = std::sqrt(sumSq / (2.0 * static_cast<double>(diffs)));
  return hi - lo > 10 * noise;
}

double lowQuartileMean(std::vector<double> p) {
  std::sort(p.begin(), p.end());
  const std::size_t n = std::max<std::size_t>(1, p.size() / 4);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return sum / static_cast<double>(n);
}

int modelF(const gsl_vector* par, void* data, gsl_vector* f) {
  const auto& pts = *static_cast<const std::vector<Point>*>(data);
  const double b = gsl_vector_get(par, kBase), a = gsl_vector_get(par, kPeak);
  const double x0 = gsl_vector_get(par, kX0), y0 = gsl_vector_get(par, kY0);
  const double wx = gsl_vector_get(par, kWx), wy = gsl_vector_get(par, kWy);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const double dx = pts[i].x - x0, dy = pts[i].y - y0;
    const double e = std::exp(-kFourLn2 * (dx * dx / (wx * wx) + dy * dy / (wy * wy)));
    gsl_vector_set(f, i, (b + a * e - pts[i].p) / pts[i].p);
  }
  return GSL_SUCCESS;
}

int modelDf(const gsl_vector* par, void* data, gsl_matrix* jac) {
  const auto& pts = *static_cast<const std::vector<Point>*>(data);
  const double a = gsl_vector_get(par, kPeak);
  const double x0 = gsl_vector_get(par, kX0), y0 = gsl_vector_get(par, kY0);
  const double wx = gsl_vector_get(par, kWx), wy = gsl_vector_get(par, kWy);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const double dx = pts[i].x - x0, dy = pts[i].y - y0;
    const double e = std::exp(-kFourLn2 * (dx * dx / (wx * wx) + dy * dy / (wy * wy)));
    const double weight = 1 / pts[i].p;
    const double ae2k = 2 * kFourLn2 * a * e * weight;
    gsl_matrix_set(jac, i, kBase, weight);
    gsl_matrix_set(jac, i, kPeak, e * weight);
    gsl_matrix_set(jac, i, kX0, ae2k * dx / (wx * wx));
    gsl_matrix_set(jac, i, kY0, ae2k * dy / (wy * wy));
    gsl_matrix_set(jac, i, kWx, ae2k * dx * dx / (wx * wx * wx));
    gsl_matrix_set(jac, i, kWy, ae2k * dy * dy / (wy * wy * wy));
  }
  return GSL_SUCCESS;
}

struct Solution {
  bool ok = false;
  std::array<double, kParams> p{};
  std::array<std::array<double, kParams>, kParams> cov{};
  double chi2 = 0;
};

// GSL's default handler aborts the program; its status codes are checked instead.
void gslErrorsAsStatus() {
  static std::once_flag once;
  std::call_once(once, [] { gsl_set_error_handler_off(); });
}

Solution solve(std::vector<Point>& pts, const std::array<double, kParams>& start) {
  gslErrorsAsStatus();
  Solution out;
  const std::size_t n = pts.size();
  gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
  params.trs = gsl_multifit_nlinear_trs_lm;
  std::unique_ptr<gsl_multifit_nlinear_workspace, decltype(&gsl_multifit_nlinear_free)> work(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, kParams), gsl_multifit_nlinear_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> x(gsl_vector_alloc(kParams), gsl_vector_free);
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> covar(gsl_matrix_alloc(kParams, kParams), gsl_matrix_free);
  if (!work || !x || !covar) return out;
  for (int i = 0; i < kParams; ++i) gsl_vector_set(x.get(), static_cast<std::size_t>(i), start[static_cast<std::size_t>(i)]);

  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = modelF;
  fdf.df = modelDf;
  fdf.fvv = nullptr;
  fdf.n = n;
  fdf.p = kParams;
  fdf.params = &pts;
  if (gsl_multifit_nlinear_init(x.get(), &fdf, work.get()) != GSL_SUCCESS) return out;
  int info = 0;
  const int status = gsl_multifit_nlinear_driver(200, 1e-10, 1e-10, 0.0, nullptr, nullptr, &info, work.get());
  if (status != GSL_SUCCESS) return out;

  const gsl_vector* pos = gsl_multifit_nlinear_position(work.get());
  const gsl_vector* resid = gsl_multifit_nlinear_residual(work.get());
  gsl_matrix* jac = gsl_multifit_nlinear_jac(work.get());
  if (gsl_multifit_nlinear_covar(jac, 0.0, covar.get()) != GSL_SUCCESS) return out;
  gsl_blas_ddot(resid, resid, &out.chi2);
  const double dof = static_cast<double>(n) - kParams;
  const double variance = dof > 0 ? out.chi2 / dof : 0;
  for (std::size_t i = 0; i < kParams; ++i) {
    out.p[i] = gsl_vector_get(pos, i);
    if (!std::isfinite(out.p[i])) return out;
    for (std::size_t j = 0; j < kParams; ++j) {
      out.cov[i][j] = gsl_matrix_get(covar.get(), i, j) * variance;
      if (!std::isfinite(out.cov[i][j])) return out;
    }
  }
  out.ok = true;
  return out;
}

double sigmaOf(const Solution& s, Param i) { return std::sqrt(std::max(0.0, s.cov[i][i])); }

// Fits `pts` from `start` and fills `fit`, or sets its problem.
// When the fit fails, why in words: `rise` whether the power clearly rises
// at all, `topAtEdge` whether the highest sample is the first or last of its
// leg (or on the raster's rim), the sign of a source beyond the scan.
struct FailureHints {
  bool rise = true;
  bool topAtEdge = false;
};

void fitInto(BeamFit& fit, std::vector<Point> pts, std::array<double, kParams> start, const Extent& ex,
             const Extent& ey, double sourceSizeDeg, FailureHints hints) {
  // Powers are relative; scale them to order one so that the solver's
  // tolerances mean the same for any receiver.
  double scale = 0;
  for (const Point& p : pts) scale = std::max(scale, std::abs(p.p));
  if (!(scale > 0) || !std::isfinite(scale)) {
    fit.problem = kNoPeak;
    return;
  }
  for (Point& p : pts) p.p /= scale;
  start[kBase] /= scale;
  start[kPeak] /= scale;

  const Solution s = solve(pts, start);
  // Whatever goes wrong with a scan where the power never clearly rises, the
  // reason is the same: there is nothing to fit.
  auto fail = [&](const QString& problem) { fit.problem = hints.rise ? problem : kNoise; };
  if (!s.ok) {
    fail(hints.topAtEdge ? kOutside : kNoConvergence);
    return;
  }
  const double base = s.p[kBase], peak = s.p[kPeak];
  const double x0 = s.p[kX0], y0 = s.p[kY0];
  const double wx = std::abs(s.p[kWx]), wy = std::abs(s.p[kWy]);
  if (!(peak > 0) || !(base > 0)) {
    fail(kNoPeak);
    return;
  }
  if (x0 < ex.lo || x0 > ex.hi || y0 < ey.lo || y0 > ey.hi) {
    fail(kOutside);
    return;
  }
  auto plausible = [](double w, const Extent& e) {
    return w >= kMinWidthPerStep * e.step && w <= kMaxWidthPerSpan * e.span();
  };
  if (!plausible(wx, ex) || !plausible(wy, ey)) {
    fail(kBadWidth);
    return;
  }
  if (peak < kMinPeakSignificance * sigmaOf(s, kPeak)) {
    fail(kNoise);
    return;
  }
  if (wx <= sourceSizeDeg || wy <= sourceSizeDeg) {
    fail(kNarrow);
    return;
  }

  auto axis = [&](double off, double offSigma, double w, double wSigma) {
    AxisFit a;
    a.peakOffDeg = off;
    a.peakOffSigmaDeg = offSigma;
    a.fittedWidthDeg = w;
    a.beamwidthDeg = std::sqrt(w * w - sourceSizeDeg * sourceSizeDeg);
    a.beamwidthSigmaDeg = w * wSigma / a.beamwidthDeg;
    return a;
  };
  fit.az = axis(x0, sigmaOf(s, kX0), wx, sigmaOf(s, kWx));
  fit.el = axis(y0, sigmaOf(s, kY0), wy, sigmaOf(s, kWy));
  const double cosEl = std::max(0.01, std::cos(fit.meanElDeg * kDegToRad));
  fit.azCorrectionDeg = -fit.az.peakOffDeg / cosEl;
  fit.azCorrectionSigmaDeg = fit.az.peakOffSigmaDeg / cosEl;
  fit.elCorrectionDeg = -fit.el.peakOffDeg;
  fit.elCorrectionSigmaDeg = fit.el.peakOffSigmaDeg;
  fit.baseLinear = base * scale;
  fit.peakLinear = peak * scale;
  fit.peakY = (base + peak) / base;
  fit.peakYdB = 10 * std::log10(fit.peakY);
  // Y = 1 + peak / base: first-order propagation with the base-peak covariance.
  const double dYdPeak = 1 / base, dYdBase = -peak / (base * base);
  const double varY = dYdPeak * dYdPeak * s.cov[kPeak][kPeak] + dYdBase * dYdBase * s.cov[kBase][kBase] +
                      2 * dYdPeak * dYdBase * s.cov[kPeak][kBase];
  fit.peakYSigmaDb = 10 / std::numbers::ln10 * std::sqrt(std::max(0.0, varY)) / fit.peakY;
  double sumSq = 0;
  for (const Point& p : pts) {
    const double dx = p.x - x0, dy = p.y - y0;
    const double model = base + peak * std::exp(-kFourLn2 * (dx * dx / (wx * wx) + dy * dy / (wy * wy)));
    sumSq += (model - p.p) * (model - p.p);
  }
  fit.rmsResidual = std::sqrt(sumSq / static_cast<double>(pts.size())) / base;
  fit.converged = true;
}

double meanElevation(const ScanSamples& samples, SampleRole a, SampleRole b) {
  double sum = 0;
  int n = 0;
  for (const ScanSample& s : samples)
    if (s.role == a || s.role == b) {
      sum += s.sourceElDeg;
      ++n;
    }
  return n ? sum / n : 0;
}

bool usable(const ScanSample& s) {
  return s.linear > 0 && std::isfinite(s.linear) && std::isfinite(s.azSkyOffDeg) && std::isfinite(s.elOffDeg);
}

}  // namespace

BeamFit fitCrossScan(const ScanSamples& samples, double sourceSizeDeg) {
  BeamFit fit;
  std::vector<Point> pts;
  std::vector<std::pair<double, double>> azProfile, elProfile;
  std::vector<double> azX, elY, powers;
  for (const ScanSample& s : samples) {
    if (!usable(s)) continue;
    if (s.role == SampleRole::AzScan) {
      azProfile.emplace_back(s.azSkyOffDeg, s.linear);
      azX.push_back(s.azSkyOffDeg);
    } else if (s.role == SampleRole::ElScan) {
      elProfile.emplace_back(s.elOffDeg, s.linear);
      elY.push_back(s.elOffDeg);
    } else {
      continue;
    }
    pts.push_back({s.azSkyOffDeg, s.elOffDeg, s.linear});
    powers.push_back(s.linear);
  }
  fit.samples = static_cast<int>(pts.size());
  fit.meanElDeg = meanElevation(samples, SampleRole::AzScan, SampleRole::ElScan);
  if (azProfile.size() < kMinLegSamples || elProfile.size() < kMinLegSamples) {
    fit.problem = kTooFew;
    return fit;
  }
  const Extent ex = extentOf(azX), ey = extentOf(elY);
  const double base = lowQuartileMean(powers);
  const auto top = [](const std::vector<std::pair<double, double>>& v) {
    return *std::max_element(v.begin(), v.end(), [](auto& l, auto& r) { return l.second < r.second; });
  };
  const auto azTop = top(azProfile), elTop = top(elProfile);
  std::array<double, kParams> start{};
  start[kBase] = base;
  start[kPeak] = std::max(azTop.second, elTop.second) - base;
  start[kX0] = azTop.first;
  start[kY0] = elTop.first;
  start[kWx] = halfMaxWidth(azProfile, base, ex.span() / 3);
  start[kWy] = halfMaxWidth(elProfile, base, ey.span() / 3);
  FailureHints hints;
  hints.rise = clearRise({azProfile, elProfile});
  hints.topAtEdge = azTop.first <= ex.lo || azTop.first >= ex.hi || elTop.first <= ey.lo || elTop.first >= ey.hi;
  fitInto(fit, std::move(pts), start, ex, ey, sourceSizeDeg, hints);
  return fit;
}

BeamFit fitRaster(const ScanSamples& samples, double sourceSizeDeg) {
  BeamFit fit;
  std::vector<Point> pts;
  std::vector<double> xs, ys, powers;
  for (const ScanSample& s : samples) {
    if (s.role != SampleRole::Raster || !usable(s)) continue;
    pts.push_back({s.azSkyOffDeg, s.elOffDeg, s.linear});
    xs.push_back(s.azSkyOffDeg);
    ys.push_back(s.elOffDeg);
    powers.push_back(s.linear);
  }
  fit.samples = static_cast<int>(pts.size());
  fit.meanElDeg = meanElevation(samples, SampleRole::Raster, SampleRole::Raster);
  if (pts.size() < kMinRasterSamples) {
    fit.problem = kTooFew;
    return fit;
  }
  const Extent ex = extentOf(xs), ey = extentOf(ys);
  const double base = lowQuartileMean(powers);
  const Point top = *std::max_element(pts.begin(), pts.end(), [](auto& l, auto& r) { return l.p < r.p; });
  // The row and the column through the highest point give the start widths.
  std::vector<std::pair<double, double>> row, column;
  for (const Point& p : pts) {
    if (std::abs(p.y - top.y) <= ey.step / 2) row.emplace_back(p.x, p.p);
    if (std::abs(p.x - top.x) <= ex.step / 2) column.emplace_back(p.y, p.p);
  }
  std::array<double, kParams> start{};
  start[kBase] = base;
  start[kPeak] = top.p - base;
  start[kX0] = top.x;
  start[kY0] = top.y;
  start[kWx] = halfMaxWidth(row, base, ex.span() / 3);
  start[kWy] = halfMaxWidth(column, base, ey.span() / 3);
  // The raster's rows as profiles for the noise estimate.
  std::vector<std::vector<std::pair<double, double>>> rows;
  std::vector<Point> byRow = pts;
  std::sort(byRow.begin(), byRow.end(), [](const Point& l, const Point& r) { return l.y < r.y; });
  for (std::size_t i = 0; i < byRow.size(); ++i) {
    if (i == 0 || byRow[i].y - byRow[i - 1].y > ey.step / 2) rows.emplace_back();
    rows.back().emplace_back(byRow[i].x, byRow[i].p);
  }
  FailureHints hints;
  hints.rise = clearRise(std::move(rows));
  hints.topAtEdge = top.x <= ex.lo || top.x >= ex.hi || top.y <= ey.lo || top.y >= ey.hi;
  fitInto(fit, std::move(pts), start, ex, ey, sourceSizeDeg, hints);
  return fit;
}

double fittedPower(const BeamFit& fit, bool azimuthAxis, double offsetDeg) {
  if (!fit.converged) return 0;
  // The cut along one axis at offset 0 of the other, where a cross-scan's leg
  // runs: the other axis's pointing error lowers it.
  const AxisFit& along = azimuthAxis ? fit.az : fit.el;
  const AxisFit& across = azimuthAxis ? fit.el : fit.az;
  const double d = offsetDeg - along.peakOffDeg;
  const double q = d * d / (along.fittedWidthDeg * along.fittedWidthDeg) +
                   across.peakOffDeg * across.peakOffDeg / (across.fittedWidthDeg * across.fittedWidthDeg);
  return fit.baseLinear + fit.peakLinear * std::exp(-kFourLn2 * q);
}

}  // namespace skyfollow::noise
