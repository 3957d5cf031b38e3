#pragma once
// NoiseForm: the Noise window's logic without widgets. It shows the receiver's
// present noise level and keeps the last minutes of it for the strip chart,
// starts and stops the noise input and the runs (Y-factor, cross-scan,
// raster), follows a run's progress, and turns a finished run into results:
// Y with its scatter, the expected Y, the flux used and G/T; or a scan's
// pointing offsets with their uncertainty, the beamwidths and the peak Y, or
// why the fit failed. Every result is appended to the measurement log.
//
// Everything from elsewhere comes through Hooks, filled by the composition
// root (and by fakes in the tests): the noise source, the scan runner, the
// Y-factor, flux and fit arithmetic, the log file, the clock and the message
// boxes. Rules kept here:
//   - one message per fault: a source that fails again and again shows one
//     box until the input is started anew; a log that cannot be written shows
//     one box until a row is written again;
//   - a Silent or Clipped level is shown as that word, never as a number;
//   - the pointing offsets are offered (Apply offsets enabled) only after a
//     fit that converged, and only once.
//
// Display model names: see noise_names below.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/display_model.h"
#include "noise/beam_fit.h"
#include "noise/measurement_log.h"
#include "noise/noise_reading.h"
#include "noise/noise_settings.h"
#include "noise/scan_plan.h"
#include "noise/scan_sample.h"
#include "noise/source_flux.h"
#include "noise/y_factor.h"

namespace skyfollow::noise {

// The components of the Noise window as the form writes them.
namespace noise_names {
inline constexpr char kLevel[] = "LevelPanel";              // "-23.45 dB", "Clipped", "Silent", "No input"
inline constexpr char kInputState[] = "InputStatePanel";    // which input, running or why not
inline constexpr char kProgress[] = "ProgressPanel";        // "Cross-scan: point 7 of 26"
inline constexpr char kYResult[] = "YResultPanel";          // "Y 3.21 dB ± 0.05 dB" or the problem
inline constexpr char kExpectedY[] = "ExpectedYPanel";      // "Expected Y 3.40 dB"
inline constexpr char kFlux[] = "FluxPanel";                // "Sun 95.0 sfu (basis)"
inline constexpr char kGOverT[] = "GOverTPanel";            // "G/T 12.3 dB/K"
inline constexpr char kAzOffset[] = "AzOffsetPanel";        // azimuth offset and the Az Off Set correction
inline constexpr char kElOffset[] = "ElOffsetPanel";        // elevation offset and the El Off Set correction
inline constexpr char kBeamwidth[] = "BeamwidthPanel";      // measured beamwidths
inline constexpr char kPeakY[] = "PeakYPanel";              // the scan's peak Y
inline constexpr char kFitProblem[] = "FitProblemPanel";    // why the fit failed (hidden after a good fit)
inline constexpr char kStripChart[] = "StripChartPanel";    // the strip chart's text summary
inline constexpr char kScanPlot[] = "ScanPlotPanel";        // the scan plot's text summary
inline constexpr char kStatus[] = "StatusPanel";            // what the window did last
inline constexpr char kInputButton[] = "InputButton";       // "Start input" / "Stop input"
inline constexpr char kMeasureYButton[] = "MeasureYButton";
inline constexpr char kCrossScanButton[] = "CrossScanButton";
inline constexpr char kRasterButton[] = "RasterButton";
inline constexpr char kStopButton[] = "StopButton";
inline constexpr char kApplyButton[] = "ApplyOffsetsButton";
inline constexpr char kInputChooser[] = "InputChooser";     // the input and its PCM path: fixed while a run goes
}  // namespace noise_names

// "Y-factor", "Cross-scan", "Raster".
QString runKindName(RunKind kind);

class NoiseForm {
 public:
  struct Hooks {
    // The noise input: start with the settings' input (refusal, empty when
    // started), stop. The names of the audio inputs the system offers.
    std::function<QString(const NoiseSettings&)> startInput;
    std::function<void()> stopInput;
    std::function<QStringList()> audioInputs;
    // The run: start (refusal, empty when started), the number of points it
    // plans (asked once after starting), stop with a reason.
    std::function<QString(RunKind, const NoiseSettings&)> startRun;
    std::function<int()> plannedPoints;
    std::function<void(const QString& why)> stopRun;
    // Sets Az Off Set and El Off Set to the corrections (degrees) and switches them on.
    std::function<void(double azDeg, double elDeg)> applyOffsets;
    // The arithmetic of the results.
    std::function<YFactor(const ScanSamples&)> computeY;
    std::function<BeamFit(RunKind, const ScanSamples&, double sourceSizeDeg)> fit;
    std::function<std::optional<SourceFlux>(const NoiseSettings&)> flux;  // the calibration source now
    // Which calibration source the program tracks now (empty: the settings' choice).
    std::function<CalSource(const NoiseSettings&)> calSource;
    std::function<std::optional<double>(const YFactor&, const SourceFlux&, const Station&)> gOverT;
    std::function<std::optional<double>(const SourceFlux&, const Station&)> expectedY;
    // Appends a row to the log file; false with the reason.
    std::function<bool(const MeasurementRow&, QString* error)> appendLog;
    // Stores and applies changed settings; the reason when the file could not be written.
    std::function<QString(const NoiseSettings&)> settingsChanged;
    std::function<std::int64_t()> nowUtcMs;
    // One message box (title, text).
    std::function<void(const QString& title, const QString& text)> showMessage;
  };

  struct LevelPoint {
    std::int64_t utcMs = 0;
    double dB = 0;
    ReadingQuality quality = ReadingQuality::Good;
  };

  // What the scan plot draws: power relative to the fit's cold sky (or the
  // run's weakest point before a fit) against the offset, per axis; the fitted
  // curve when a fit converged.
  struct PlotPoint {
    double offsetDeg = 0;
    double dB = 0;
  };
  struct ScanPlot {
    QString title;  // "Cross-scan, Sun"
    std::vector<PlotPoint> az, el;           // measured points (azimuth on the sky)
    std::vector<PlotPoint> azCurve, elCurve; // the fitted profiles, empty without a converged fit
  };

  static constexpr int kHistoryMinutes = 10;
  static constexpr std::size_t kMaxHistory = 10 * 60 * 10;  // ten minutes at the fastest integration
  static constexpr std::size_t kMaxTableRows = 1000;

  NoiseForm(Hooks hooks, NoiseSettings settings);

  DisplayModel display;
  // Called after the strip chart's, the scan plot's or the table's data changed.
  std::function<void()> dataChanged;

  // Actions of the window.
  void startInput();
  void stopInput();
  void toggleInput();
  void measureY() { startRun(RunKind::YFactor); }
  void crossScan() { startRun(RunKind::CrossScan); }
  void raster() { startRun(RunKind::Raster); }
  void stop();
  void applyOffsets();
  void setSettings(const NoiseSettings& settings);

  // Entry points of the composition root.
  void onReading(const NoiseReading& r);
  void onSourceFailed(const QString& message);
  void onSample(const ScanSample& s);
  void onRunFinished(RunKind kind, const ScanSamples& samples, bool completed, const QString& message);
  // Marks the level as not current when no reading came for three integrations (a timer, ~1 s).
  void tick();
  // The log's rows at start-up, oldest first.
  void setLogRows(std::vector<MeasurementRow> rows);

  const NoiseSettings& settings() const { return settings_; }
  bool inputRunning() const { return inputRunning_; }
  bool runGoing() const { return running_.has_value(); }
  // Input choices for the window: the audio inputs, then "Radio S-meter" and "PCM file or pipe".
  QStringList inputChoices() const;
  static QString radioChoice() { return QStringLiteral("Radio S-meter"); }
  static QString pcmChoice() { return QStringLiteral("PCM file or pipe"); }
  // The settings' input as one of inputChoices(), and the choice back into the settings.
  QString inputChoice() const;
  void setInputChoice(const QString& choice);

  const std::deque<LevelPoint>& history() const { return history_; }
  const ScanPlot& scanPlot() const { return plot_; }
  const std::optional<BeamFit>& lastFit() const { return fit_; }

  static QStringList tableHeader();
  int tableRowCount() const { return static_cast<int>(rows_.size()); }
  QStringList tableRow(int i) const;
  const std::deque<MeasurementRow>& rows() const { return rows_; }
  // Counts the table's changes (a window redraws the table only when it moved).
  int tableRevision() const { return tableRevision_; }

 private:
  void startRun(RunKind kind);
  void finishY(const ScanSamples& samples);
  void finishScan(RunKind kind, const ScanSamples& samples);
  void appendRow(const MeasurementRow& row);
  MeasurementRow rowOf(RunKind kind, const ScanSamples& samples) const;
  void rebuildPlot(RunKind kind, const ScanSamples& samples);
  void clearResults(bool y);
  void showButtons();
  void showInputState();
  void showHistorySummary();
  void message(const QString& text);
  std::int64_t now() const { return hooks_.nowUtcMs ? hooks_.nowUtcMs() : 0; }
  // The name of the calibration source in use now.
  QString sourceName() const;

  Hooks hooks_;
  NoiseSettings settings_;
  bool inputRunning_ = false;
  bool sourceFailureShown_ = false;  // one box per failure until the input is started again
  bool logFailureShown_ = false;
  bool settingsFailureShown_ = false;
  bool stopRequested_ = false;
  std::optional<RunKind> running_;
  int planned_ = 0;
  ScanSamples liveSamples_;
  std::optional<BeamFit> fit_;
  bool offsetsApplied_ = false;
  std::int64_t lastReadingMs_ = 0;
  std::deque<LevelPoint> history_;
  ScanPlot plot_;
  std::deque<MeasurementRow> rows_;
  int tableRevision_ = 0;
};

}  // namespace skyfollow::noise
