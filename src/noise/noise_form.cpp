#include "noise/noise_form.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace skyfollow::noise {
namespace {

namespace n = noise_names;
QString name(const char* component) { return QString::fromLatin1(component); }

constexpr std::size_t kMaxLiveSamples = 10000;
const QString kTitle = QStringLiteral("Noise");
const QString kDefaultAudio = QStringLiteral("Default audio input");
const QString kDeg = QStringLiteral("\u00B0");
const QString kPlusMinus = QStringLiteral(" \u00B1 ");

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
QString signedFixed(double v, int decimals) {
  const QString t = QString::number(v, 'f', decimals);
  return (v >= 0 && !t.startsWith(u'-')) ? u'+' + t : t;
}
QString degrees(double v, double sigma) {
  return signedFixed(v, 3) + kDeg + kPlusMinus + fixed(sigma, 3) + kDeg;
}

// Mean of angles in degrees (azimuths near north average to north, not south).
double circularMeanDeg(const std::vector<double>& a) {
  double s = 0, c = 0;
  for (double d : a) {
    s += std::sin(d * M_PI / 180);
    c += std::cos(d * M_PI / 180);
  }
  double m = std::atan2(s, c) * 180 / M_PI;
  if (m < 0) m += 360;
  return m >= 360 ? m - 360 : m;  // -1e-15 + 360 rounds to 360
}

QString cell(const std::optional<double>& v, int decimals) { return v ? fixed(*v, decimals) : QString(); }

}  // namespace

QString runKindName(RunKind kind) {
  switch (kind) {
    case RunKind::YFactor:
      return QStringLiteral("Y-factor");
    case RunKind::Raster:
      return QStringLiteral("Raster");
    case RunKind::CrossScan:
      break;
  }
  return QStringLiteral("Cross-scan");
}

NoiseForm::NoiseForm(Hooks hooks, NoiseSettings settings)
    : hooks_(std::move(hooks)), settings_(clampedNoiseSettings(std::move(settings))) {
  display.setCaption(name(n::kLevel), QStringLiteral("No input"));
  display.setCaption(name(n::kProgress), QStringLiteral("No run"));
  display.setCaption(name(n::kYResult), QStringLiteral("Y: not measured"));
  display.setCaption(name(n::kAzOffset), QStringLiteral("Az offset: not measured"));
  display.setCaption(name(n::kElOffset), QStringLiteral("El offset: not measured"));
  display.setVisible(name(n::kFitProblem), false);
  display.setCaption(name(n::kScanPlot), QStringLiteral("No scan yet"));
  display.setCaption(name(n::kApplyButton), QStringLiteral("Apply offsets"));
  display.setCaption(name(n::kMeasureYButton), QStringLiteral("Measure Y"));
  display.setCaption(name(n::kCrossScanButton), QStringLiteral("Cross-scan"));
  display.setCaption(name(n::kRasterButton), QStringLiteral("Raster"));
  display.setCaption(name(n::kStopButton), QStringLiteral("Stop"));
  showHistorySummary();
  showInputState();
  showButtons();
}

// ---- input -----------------------------------------------------------------

QStringList NoiseForm::inputChoices() const {
  QStringList out{kDefaultAudio};
  if (hooks_.audioInputs) out += hooks_.audioInputs();
  if (settings_.input == InputKind::Audio && !settings_.audioDevice.isEmpty() &&
      !out.contains(settings_.audioDevice)) {
    out << settings_.audioDevice;  // the chosen device, even while it is unplugged
  }
  out << radioChoice() << pcmChoice();
  out.removeDuplicates();
  return out;
}

QString NoiseForm::inputChoice() const {
  switch (settings_.input) {
    case InputKind::RadioSMeter:
      return radioChoice();
    case InputKind::Pcm:
      return pcmChoice();
    case InputKind::Audio:
      break;
  }
  return settings_.audioDevice.isEmpty() ? kDefaultAudio : settings_.audioDevice;
}

void NoiseForm::setInputChoice(const QString& choice) {
  NoiseSettings s = settings_;
  if (choice == radioChoice()) {
    s.input = InputKind::RadioSMeter;
  } else if (choice == pcmChoice()) {
    s.input = InputKind::Pcm;
  } else {
    s.input = InputKind::Audio;
    s.audioDevice = choice == kDefaultAudio ? QString() : choice;
  }
  setSettings(s);
}

void NoiseForm::startInput() {
  if (inputRunning_) return;
  const QString refusal = hooks_.startInput ? hooks_.startInput(settings_) : QStringLiteral("No noise input here");
  if (!refusal.isEmpty()) {
    display.setDescription(name(n::kInputState), refusal);
    message(refusal);
    if (hooks_.showMessage) hooks_.showMessage(kTitle, refusal);
    showInputState();
    return;
  }
  inputRunning_ = true;
  sourceFailureShown_ = false;
  lastReadingMs_ = now();
  display.setDescription(name(n::kInputState), QString());
  display.setCaption(name(n::kLevel), QStringLiteral("Waiting"));
  display.setStale(name(n::kLevel), true);
  showInputState();
  showButtons();
}

void NoiseForm::stopInput() {
  if (!inputRunning_) return;
  if (hooks_.stopInput) hooks_.stopInput();
  inputRunning_ = false;
  display.setCaption(name(n::kLevel), QStringLiteral("No input"));
  display.setStale(name(n::kLevel), false);
  showInputState();
  showButtons();
}

void NoiseForm::toggleInput() {
  if (inputRunning_) stopInput();
  else startInput();
}

void NoiseForm::onReading(const NoiseReading& r) {
  if (!inputRunning_) return;  // a reading already on its way when the input stopped
  lastReadingMs_ = r.utcMs;
  const QString level = r.good() ? QStringLiteral("%1 dB").arg(fixed(r.dB, 2)) : qualityText(r.quality);
  display.setCaption(name(n::kLevel), level);
  display.setStale(name(n::kLevel), false);
  switch (r.quality) {
    case ReadingQuality::Clipped:
      display.setColor(name(n::kLevel), colors::Red);
      display.setDescription(name(n::kLevel), QStringLiteral("The input reaches full scale: turn the receiver's audio down"));
      break;
    case ReadingQuality::Silent:
      display.setColor(name(n::kLevel), colors::Yellow);
      display.setDescription(name(n::kLevel), QStringLiteral("No signal at all: check the cable and the input's mute"));
      break;
    case ReadingQuality::Good:
      display.setColor(name(n::kLevel), colors::White);
      display.setDescription(name(n::kLevel), QString());
      break;
  }
  history_.push_back({r.utcMs, r.dB, r.quality});
  const std::int64_t oldest = r.utcMs - std::int64_t{kHistoryMinutes} * 60'000;
  while (!history_.empty() && (history_.size() > kMaxHistory || history_.front().utcMs < oldest)) {
    history_.pop_front();
  }
  showHistorySummary();
  if (dataChanged) dataChanged();
}

void NoiseForm::onSourceFailed(const QString& text) {
  inputRunning_ = false;
  display.setCaption(name(n::kLevel), QStringLiteral("No input"));
  display.setStale(name(n::kLevel), false);
  display.setColor(name(n::kLevel), colors::White);
  display.setDescription(name(n::kInputState), text);
  message(text);
  if (!sourceFailureShown_) {
    sourceFailureShown_ = true;
    if (hooks_.showMessage) hooks_.showMessage(kTitle, text);
  }
  showInputState();
  showButtons();
}

void NoiseForm::tick() {
  if (!inputRunning_ || lastReadingMs_ == 0) return;
  const double quietMs = std::max(3000.0 * settings_.integrationS, 2000.0);
  if (static_cast<double>(now() - lastReadingMs_) > quietMs) display.setStale(name(n::kLevel), true);
}

// ---- runs ------------------------------------------------------------------

void NoiseForm::startRun(RunKind kind) {
  if (running_) return;
  if (!inputRunning_) {
    message(QStringLiteral("Start the noise input first"));
    return;
  }
  const QString refusal =
      hooks_.startRun ? hooks_.startRun(kind, settings_) : QStringLiteral("Runs are not available");
  if (!refusal.isEmpty()) {
    message(refusal);
    if (hooks_.showMessage) hooks_.showMessage(kTitle, refusal);
    return;
  }
  running_ = kind;
  stopRequested_ = false;
  planned_ = hooks_.plannedPoints ? hooks_.plannedPoints() : 0;
  liveSamples_.clear();
  if (kind != RunKind::YFactor) {
    fit_.reset();
    rebuildPlot(kind, liveSamples_);
    // The last fit's figures stay for reference but dimmed: they do not
    // belong to the points the plot now shows (nor, after a Stop, to any).
    for (const char* c : {n::kAzOffset, n::kElOffset, n::kBeamwidth, n::kPeakY}) display.setStale(name(c), true);
  }
  display.setCaption(name(n::kProgress),
                     QStringLiteral("%1: moving to the first of %2 points").arg(runKindName(kind)).arg(planned_));
  message(QStringLiteral("%1 started on the %2").arg(runKindName(kind), sourceName()));
  showButtons();
}

void NoiseForm::stop() {
  if (!running_) return;
  stopRequested_ = true;
  if (hooks_.stopRun) hooks_.stopRun(QStringLiteral("Stopped by the operator"));
}

void NoiseForm::onSample(const ScanSample& s) {
  if (!running_) return;
  if (liveSamples_.size() < kMaxLiveSamples) liveSamples_.push_back(s);
  const int done = static_cast<int>(liveSamples_.size());
  // Counted as measured: between two points the antenna may travel for a
  // minute (to cold sky and back), and "point 1 of 3" would read as still
  // measuring the first.
  display.setCaption(name(n::kProgress),
                     planned_ > 0 ? QStringLiteral("%1: %2 of %3 points measured")
                                        .arg(runKindName(*running_))
                                        .arg(done)
                                        .arg(planned_)
                                  : QStringLiteral("%1: %2 points measured").arg(runKindName(*running_)).arg(done));
  if (*running_ != RunKind::YFactor) {
    rebuildPlot(*running_, liveSamples_);
    if (dataChanged) dataChanged();
  }
}

void NoiseForm::onRunFinished(RunKind kind, const ScanSamples& samples, bool completed, const QString& text) {
  running_.reset();
  if (!completed) {
    const QString why = text.isEmpty() ? QStringLiteral("stopped") : text;
    display.setCaption(name(n::kProgress), QStringLiteral("%1 ended: %2").arg(runKindName(kind), why));
    message(why);
    // A Stop pressed here, or a source failure already shown, needs no box of its own.
    if (!stopRequested_ && !sourceFailureShown_ && hooks_.showMessage) {
      hooks_.showMessage(kTitle, QStringLiteral("%1 ended: %2").arg(runKindName(kind), why));
    }
    stopRequested_ = false;
    showButtons();
    return;
  }
  stopRequested_ = false;  // a Stop that came after the last point
  display.setCaption(name(n::kProgress),
                     QStringLiteral("%1: finished, %2 points").arg(runKindName(kind)).arg(samples.size()));
  if (kind == RunKind::YFactor) finishY(samples);
  else finishScan(kind, samples);
  showButtons();
}

void NoiseForm::finishY(const ScanSamples& samples) {
  const YFactor y = hooks_.computeY ? hooks_.computeY(samples) : YFactor{};
  const QString yName = name(n::kYResult);
  display.setCaption(name(n::kExpectedY), QString());
  display.setCaption(name(n::kFlux), QString());
  display.setCaption(name(n::kGOverT), QString());
  if (!y.valid) {
    const QString why = y.problem.isEmpty() ? QStringLiteral("no result") : y.problem;
    display.setCaption(yName, QStringLiteral("Y: %1").arg(why));
    display.setStale(yName, true);
    message(QStringLiteral("Y-factor: %1").arg(why));
    return;
  }
  display.setStale(yName, false);
  display.setCaption(yName, QStringLiteral("Y %1 dB%2%3 dB").arg(fixed(y.yDb, 2), kPlusMinus, fixed(y.scatterDb, 2)));
  MeasurementRow row = rowOf(RunKind::YFactor, samples);
  row.yDb = y.yDb;
  row.scatterDb = y.scatterDb;
  const Station station = settings_.station();
  const std::optional<SourceFlux> flux = hooks_.flux ? hooks_.flux(settings_) : std::nullopt;
  if (!flux) {
    display.setCaption(name(n::kFlux), QStringLiteral("Flux: not known"));
    display.setCaption(name(n::kGOverT), QStringLiteral("G/T: needs the source's flux"));
  } else {
    row.fluxSfu = flux->sfu;
    display.setCaption(name(n::kFlux), QStringLiteral("Flux %1 sfu (%2)").arg(fixed(flux->sfu, 1), flux->basis));
    const auto gt = hooks_.gOverT ? hooks_.gOverT(y, *flux, station) : std::nullopt;
    row.gOverTdB = gt;
    display.setCaption(name(n::kGOverT),
                       gt ? QStringLiteral("G/T %1 dB/K").arg(fixed(*gt, 2)) : QStringLiteral("G/T: not computable"));
    const auto expected = hooks_.expectedY ? hooks_.expectedY(*flux, station) : std::nullopt;
    row.expectedYdB = expected;
    display.setCaption(name(n::kExpectedY),
                       expected ? QStringLiteral("Expected Y %1 dB").arg(fixed(*expected, 2))
                                : QStringLiteral("Expected Y: needs the dish diameter and the system noise"));
  }
  message(QStringLiteral("Y-factor measured: %1 dB").arg(fixed(y.yDb, 2)));
  appendRow(row);
}

void NoiseForm::finishScan(RunKind kind, const ScanSamples& samples) {
  const std::optional<SourceFlux> flux = hooks_.flux ? hooks_.flux(settings_) : std::nullopt;
  const double sizeDeg = flux ? flux->sizeDeg : 0;
  BeamFit f;
  if (hooks_.fit) f = hooks_.fit(kind, samples, sizeDeg);
  else f.problem = QStringLiteral("no fit available");
  fit_ = f;
  offsetsApplied_ = false;
  rebuildPlot(kind, samples);
  if (dataChanged) dataChanged();
  const QString parts[] = {name(n::kAzOffset), name(n::kElOffset), name(n::kBeamwidth), name(n::kPeakY)};
  if (!f.converged) {
    const QString why = f.problem.isEmpty() ? QStringLiteral("the fit did not converge") : f.problem;
    display.setCaption(name(n::kFitProblem), QStringLiteral("No pointing result: %1").arg(why));
    display.setVisible(name(n::kFitProblem), true);
    for (const QString& p : parts) display.setStale(p, true);
    display.setCaption(name(n::kAzOffset), QStringLiteral("Az offset: no result"));
    display.setCaption(name(n::kElOffset), QStringLiteral("El offset: no result"));
    display.setCaption(name(n::kBeamwidth), QString());
    display.setCaption(name(n::kPeakY), QString());
    message(QStringLiteral("%1: %2").arg(runKindName(kind), why));
    return;
  }
  display.setVisible(name(n::kFitProblem), false);
  display.setCaption(name(n::kFitProblem), QString());
  for (const QString& p : parts) display.setStale(p, false);
  display.setCaption(name(n::kAzOffset),
                     QStringLiteral("Az peak %1 on the sky\nAz Off Set correction %2")
                         .arg(degrees(f.az.peakOffDeg, f.az.peakOffSigmaDeg),
                              degrees(f.azCorrectionDeg, f.azCorrectionSigmaDeg)));
  display.setCaption(name(n::kElOffset),
                     QStringLiteral("El peak %1\nEl Off Set correction %2")
                         .arg(degrees(f.el.peakOffDeg, f.el.peakOffSigmaDeg),
                              degrees(f.elCorrectionDeg, f.elCorrectionSigmaDeg)));
  auto width = [](const AxisFit& a) { return fixed(a.beamwidthDeg, 2) + kDeg + kPlusMinus + fixed(a.beamwidthSigmaDeg, 2) + kDeg; };
  display.setCaption(name(n::kBeamwidth), QStringLiteral("Beamwidth az %1, el %2").arg(width(f.az), width(f.el)));
  display.setCaption(name(n::kPeakY),
                     QStringLiteral("Peak Y %1 dB%2%3 dB").arg(fixed(f.peakYdB, 2), kPlusMinus, fixed(f.peakYSigmaDb, 2)));
  message(QStringLiteral("%1 fitted: corrections Az %2%3, El %4%5")
              .arg(runKindName(kind), signedFixed(f.azCorrectionDeg, 3), kDeg, signedFixed(f.elCorrectionDeg, 3), kDeg));
  MeasurementRow row = rowOf(kind, samples);
  row.yDb = f.peakYdB;
  row.scatterDb = f.peakYSigmaDb;
  if (flux) row.fluxSfu = flux->sfu;
  row.azOffsetDeg = f.azCorrectionDeg;
  row.elOffsetDeg = f.elCorrectionDeg;
  row.azBeamDeg = f.az.beamwidthDeg;
  row.elBeamDeg = f.el.beamwidthDeg;
  appendRow(row);
}

void NoiseForm::applyOffsets() {
  if (running_ || !fit_ || !fit_->converged || offsetsApplied_) return;
  if (hooks_.applyOffsets) hooks_.applyOffsets(fit_->azCorrectionDeg, fit_->elCorrectionDeg);
  offsetsApplied_ = true;
  message(QStringLiteral("Applied: Az Off Set %1%2, El Off Set %3%4")
              .arg(signedFixed(fit_->azCorrectionDeg, 3), kDeg, signedFixed(fit_->elCorrectionDeg, 3), kDeg));
  showButtons();
}

// ---- settings ----------------------------------------------------------------

void NoiseForm::setSettings(const NoiseSettings& wanted) {
  const NoiseSettings s = clampedNoiseSettings(wanted);
  if (s == settings_) return;
  const bool newInput = s.input != settings_.input || s.audioDevice != settings_.audioDevice || s.pcmPath != settings_.pcmPath;
  if (newInput && running_) return;  // the run keeps its input (the chooser is disabled meanwhile)
  settings_ = s;
  if (hooks_.settingsChanged) {
    const QString error = hooks_.settingsChanged(settings_);
    if (error.isEmpty()) {
      settingsFailureShown_ = false;
    } else if (!settingsFailureShown_) {
      settingsFailureShown_ = true;
      const QString text = QStringLiteral("The noise settings could not be saved: %1").arg(error);
      message(text);
      if (hooks_.showMessage) hooks_.showMessage(kTitle, text);
    }
  }
  if (newInput && inputRunning_) {  // measure the chosen input from now on
    stopInput();
    startInput();
  }
  showInputState();
}

// ---- log -------------------------------------------------------------------

MeasurementRow NoiseForm::rowOf(RunKind kind, const ScanSamples& samples) const {
  MeasurementRow row;
  row.utcMs = now();
  row.frequencyMHz = settings_.frequencyMHz;
  row.source = sourceName();
  row.kind = runKindName(kind);
  std::vector<double> az;
  double el = 0;
  for (const ScanSample& s : samples) {
    if (kind == RunKind::YFactor && s.role != SampleRole::OnSource) continue;
    az.push_back(s.sourceAzDeg);
    el += s.sourceElDeg;
  }
  if (!az.empty()) {
    row.azDeg = circularMeanDeg(az);
    row.elDeg = el / static_cast<double>(az.size());
  }
  return row;
}

void NoiseForm::appendRow(const MeasurementRow& row) {
  rows_.push_back(row);
  while (rows_.size() > kMaxTableRows) rows_.pop_front();
  ++tableRevision_;
  QString error;
  const bool written = hooks_.appendLog ? hooks_.appendLog(row, &error) : true;
  if (written) {
    logFailureShown_ = false;
  } else if (!logFailureShown_) {
    logFailureShown_ = true;
    const QString text = QStringLiteral("The measurement could not be written to the log: %1").arg(error);
    message(text);
    if (hooks_.showMessage) hooks_.showMessage(kTitle, text);
  }
  if (dataChanged) dataChanged();
}

void NoiseForm::setLogRows(std::vector<MeasurementRow> rows) {
  rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  while (rows_.size() > kMaxTableRows) rows_.pop_front();
  ++tableRevision_;
  if (dataChanged) dataChanged();
}

QStringList NoiseForm::tableHeader() { return measurementColumns(); }  // the log's own columns

QStringList NoiseForm::tableRow(int i) const {
  if (i < 0 || i >= tableRowCount()) return {};
  const MeasurementRow& r = rows_[static_cast<std::size_t>(i)];
  return {QDateTime::fromMSecsSinceEpoch(r.utcMs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          QString::number(r.frequencyMHz, 'g', 10),
          r.source,
          fixed(r.azDeg, 1),
          fixed(r.elDeg, 1),
          r.kind,
          cell(r.yDb, 2),
          cell(r.scatterDb, 2),
          cell(r.fluxSfu, 1),
          cell(r.gOverTdB, 2),
          cell(r.expectedYdB, 2),
          cell(r.azOffsetDeg, 3),
          cell(r.elOffsetDeg, 3),
          cell(r.azBeamDeg, 2),
          cell(r.elBeamDeg, 2)};
}

// ---- plots -----------------------------------------------------------------

void NoiseForm::rebuildPlot(RunKind kind, const ScanSamples& samples) {
  plot_ = ScanPlot{};
  plot_.title = QStringLiteral("%1, %2").arg(runKindName(kind), sourceName());
  const bool fitted = fit_ && fit_->converged && fit_->baseLinear > 0;
  double base = fitted ? fit_->baseLinear : std::numeric_limits<double>::infinity();
  if (!fitted) {
    for (const ScanSample& s : samples) {
      if (s.linear > 0) base = std::min(base, s.linear);
    }
  }
  if (!std::isfinite(base)) base = 1;
  auto rel = [&](double linear) { return linear > 0 ? 10 * std::log10(linear / base) : 0.0; };

  // A raster's profiles are its row and column through the source.
  double rowEl = 0, colAz = 0;
  if (kind == RunKind::Raster && !samples.empty()) {
    rowEl = std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) {
              return std::abs(a.elOffDeg) < std::abs(b.elOffDeg);
            })->elOffDeg;
    colAz = std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) {
              return std::abs(a.azSkyOffDeg) < std::abs(b.azSkyOffDeg);
            })->azSkyOffDeg;
  }
  const double tol = 0.05 * settings_.beamwidthDeg;
  for (const ScanSample& s : samples) {
    if (s.role == SampleRole::AzScan || (s.role == SampleRole::Raster && std::abs(s.elOffDeg - rowEl) <= tol)) {
      plot_.az.push_back({s.azSkyOffDeg, rel(s.linear)});
    }
    if (s.role == SampleRole::ElScan || (s.role == SampleRole::Raster && std::abs(s.azSkyOffDeg - colAz) <= tol)) {
      plot_.el.push_back({s.elOffDeg, rel(s.linear)});
    }
  }
  auto byOffset = [](const PlotPoint& a, const PlotPoint& b) { return a.offsetDeg < b.offsetDeg; };
  std::sort(plot_.az.begin(), plot_.az.end(), byOffset);
  std::sort(plot_.el.begin(), plot_.el.end(), byOffset);

  if (fitted) {
    auto curve = [&](const std::vector<PlotPoint>& pts, bool azimuthAxis) {
      std::vector<PlotPoint> out;
      if (pts.size() < 2) return out;
      const double lo = pts.front().offsetDeg, hi = pts.back().offsetDeg;
      constexpr int kSteps = 120;
      for (int i = 0; i <= kSteps; ++i) {
        const double x = lo + (hi - lo) * i / kSteps;
        out.push_back({x, rel(fittedPower(*fit_, azimuthAxis, x))});
      }
      return out;
    };
    plot_.azCurve = curve(plot_.az, true);
    plot_.elCurve = curve(plot_.el, false);
  }

  QString summary;
  if (samples.empty()) {
    summary = QStringLiteral("%1: no points yet").arg(plot_.title);
  } else {
    auto peak = [](const std::vector<PlotPoint>& pts) {
      return std::max_element(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.dB < b.dB; });
    };
    summary = QStringLiteral("%1: %2 points").arg(plot_.title).arg(samples.size());
    if (!plot_.az.empty()) {
      const auto p = peak(plot_.az);
      summary += QStringLiteral("; azimuth strongest %1 dB at %2%3").arg(fixed(p->dB, 2), signedFixed(p->offsetDeg, 2), kDeg);
    }
    if (!plot_.el.empty()) {
      const auto p = peak(plot_.el);
      summary += QStringLiteral("; elevation strongest %1 dB at %2%3").arg(fixed(p->dB, 2), signedFixed(p->offsetDeg, 2), kDeg);
    }
    if (fitted) {
      summary += QStringLiteral("; fitted peaks at azimuth %1%2, elevation %3%4")
                     .arg(signedFixed(fit_->az.peakOffDeg, 3), kDeg, signedFixed(fit_->el.peakOffDeg, 3), kDeg);
    }
  }
  display.setCaption(name(n::kScanPlot), summary);
}

// ---- display -----------------------------------------------------------------

void NoiseForm::showButtons() {
  const bool idle = !running_;
  display.setCaption(name(n::kInputButton), inputRunning_ ? QStringLiteral("Stop input") : QStringLiteral("Start input"));
  display.setEnabled(name(n::kInputButton), idle);
  display.setEnabled(name(n::kInputChooser), idle);
  for (const char* b : {n::kMeasureYButton, n::kCrossScanButton, n::kRasterButton}) {
    display.setEnabled(name(b), idle && inputRunning_);
  }
  display.setEnabled(name(n::kStopButton), !idle);
  const bool offer = idle && fit_ && fit_->converged && !offsetsApplied_;
  display.setEnabled(name(n::kApplyButton), offer);
  display.setDescription(name(n::kApplyButton),
                         offer ? QString()
                         : offsetsApplied_ ? QStringLiteral("These offsets are applied")
                                           : QStringLiteral("Needs a scan whose fit converged"));
}

void NoiseForm::showInputState() {
  QString what;
  switch (settings_.input) {
    case InputKind::RadioSMeter:
      what = radioChoice();
      break;
    case InputKind::Pcm:
      what = QStringLiteral("PCM %1").arg(settings_.pcmPath.isEmpty() ? QStringLiteral("(no path)") : settings_.pcmPath);
      break;
    case InputKind::Audio:
      what = QStringLiteral("Audio: %1").arg(settings_.audioDevice.isEmpty() ? kDefaultAudio : settings_.audioDevice);
      break;
  }
  const QString problem = display.description(name(n::kInputState));
  QString state = inputRunning_ ? QStringLiteral("running") : QStringLiteral("stopped");
  if (!inputRunning_ && !problem.isEmpty()) state = QStringLiteral("failed");
  display.setCaption(name(n::kInputState), QStringLiteral("%1, %2").arg(what, state));
}

void NoiseForm::showHistorySummary() {
  int good = 0;
  double lo = 0, hi = 0;
  for (const LevelPoint& p : history_) {
    if (p.quality != ReadingQuality::Good) continue;
    lo = good ? std::min(lo, p.dB) : p.dB;
    hi = good ? std::max(hi, p.dB) : p.dB;
    ++good;
  }
  QString text;
  if (history_.empty()) {
    text = QStringLiteral("Noise level, last %1 minutes: no readings").arg(kHistoryMinutes);
  } else {
    text = QStringLiteral("Noise level, last %1 minutes: %2 readings").arg(kHistoryMinutes).arg(history_.size());
    if (good > 0) text += QStringLiteral(", %1 to %2 dB").arg(fixed(lo, 2), fixed(hi, 2));
    const int bad = static_cast<int>(history_.size()) - good;
    if (bad > 0) text += QStringLiteral(", %1 clipped or silent").arg(bad);
    const LevelPoint& last = history_.back();
    text += QStringLiteral("; now %1").arg(last.quality == ReadingQuality::Good ? fixed(last.dB, 2) + QStringLiteral(" dB")
                                                                                 : qualityText(last.quality));
  }
  display.setCaption(name(n::kStripChart), text);
}

void NoiseForm::message(const QString& text) { display.setCaption(name(n::kStatus), text); }

QString NoiseForm::sourceName() const {
  const CalSource s = hooks_.calSource ? hooks_.calSource(settings_) : settings_.source;
  return calSourceName(s);
}

}  // namespace skyfollow::noise
