// The Noise window's logic with fake hooks: readings become the level (or
// its Silent / Clipped state), finished runs become results and log rows,
// the offsets are offered only after a converged fit and applied once, and
// every fault gives one message.
#include <gtest/gtest.h>

#include <cmath>

#include "noise/noise_form.h"

namespace skyfollow::noise {
namespace {

namespace n = noise_names;
QString cap(const NoiseForm& f, const char* c) { return f.display.caption(QString::fromLatin1(c)); }
bool on(const NoiseForm& f, const char* c) { return f.display.enabled(QString::fromLatin1(c)); }

// What the fakes were asked and what they answer.
struct World {
  std::int64_t nowMs = 1'797'120'000'000;
  QString inputRefusal, runRefusal;
  int planned = 26;
  YFactor y;
  BeamFit fit;
  std::optional<SourceFlux> flux;
  bool logWrites = true;

  std::vector<MeasurementRow> logged;
  QStringList boxes;
  std::vector<std::pair<double, double>> applied;
  std::vector<RunKind> runs;
  QStringList stops;
  double fitSourceSize = -1;
  int saves = 0;
  QStringList inputsStarted;  // the input of each start

  NoiseForm::Hooks hooks() {
    NoiseForm::Hooks h;
    h.startInput = [this](const NoiseSettings& s) {
      if (inputRefusal.isEmpty()) inputsStarted << s.audioDevice;
      return inputRefusal;
    };
    h.stopInput = [] {};
    h.audioInputs = [] { return QStringList{QStringLiteral("USB Audio")}; };
    h.startRun = [this](RunKind k, const NoiseSettings&) {
      if (runRefusal.isEmpty()) runs.push_back(k);
      return runRefusal;
    };
    h.plannedPoints = [this] { return planned; };
    h.stopRun = [this](const QString& why) { stops << why; };
    h.applyOffsets = [this](double az, double el) { applied.emplace_back(az, el); };
    h.computeY = [this](const ScanSamples&) { return y; };
    h.fit = [this](RunKind, const ScanSamples&, double size) {
      fitSourceSize = size;
      return fit;
    };
    h.flux = [this](const NoiseSettings&) { return flux; };
    h.gOverT = [](const YFactor& yf, const SourceFlux&, const Station&) -> std::optional<double> { return yf.yDb + 10; };
    h.expectedY = [](const SourceFlux&, const Station& s) -> std::optional<double> {
      if (s.dishDiameterM <= 0) return std::nullopt;
      return 3.5;
    };
    h.appendLog = [this](const MeasurementRow& r, QString* error) {
      if (!logWrites) {
        *error = QStringLiteral("disk full");
        return false;
      }
      logged.push_back(r);
      return true;
    };
    h.settingsChanged = [this](const NoiseSettings&) {
      ++saves;
      return QString();
    };
    h.nowUtcMs = [this] { return nowMs; };
    h.showMessage = [this](const QString&, const QString& text) { boxes << text; };
    return h;
  }
};

NoiseReading reading(std::int64_t ms, double dB, ReadingQuality q = ReadingQuality::Good) {
  NoiseReading r;
  r.utcMs = ms;
  r.integrationS = 1;
  r.dB = dB;
  r.linear = std::pow(10.0, dB / 10);
  r.quality = q;
  return r;
}

ScanSample sample(SampleRole role, double az, double el, double linear) {
  ScanSample s;
  s.role = role;
  s.azSkyOffDeg = s.azOffDeg = az;
  s.elOffDeg = el;
  s.sourceAzDeg = 359;  // around north: the log's mean must not land in the south
  s.sourceElDeg = 30;
  s.linear = linear;
  s.dB = 10 * std::log10(linear);
  s.readings = 1;
  return s;
}

ScanSamples crossScan() {
  ScanSamples out;
  for (double x = -3; x <= 3; x += 0.5) {
    out.push_back(sample(SampleRole::AzScan, x, 0, 1 + std::exp(-x * x)));
    out.push_back(sample(SampleRole::ElScan, 0, x, 1 + std::exp(-x * x)));
  }
  out.back().sourceAzDeg = 1;
  return out;
}

BeamFit convergedFit() {
  BeamFit f;
  f.converged = true;
  f.az = {0.12, 0.02, 1.6, 1.5, 0.03};
  f.el = {-0.05, 0.02, 1.6, 1.5, 0.03};
  f.azCorrectionDeg = -0.14;
  f.azCorrectionSigmaDeg = 0.023;
  f.elCorrectionDeg = 0.05;
  f.elCorrectionSigmaDeg = 0.02;
  f.baseLinear = 1;
  f.peakLinear = 1;
  f.peakY = 2;
  f.peakYdB = 3.01;
  f.peakYSigmaDb = 0.04;
  return f;
}

class NoiseFormTest : public ::testing::Test {
 protected:
  World world;
  NoiseForm form{world.hooks(), defaultNoiseSettings(1296)};

  void runScan(RunKind kind = RunKind::CrossScan) {
    form.startInput();
    ASSERT_TRUE(on(form, n::kCrossScanButton));
    kind == RunKind::Raster ? form.raster() : form.crossScan();
    const ScanSamples samples = crossScan();
    for (const ScanSample& s : samples) form.onSample(s);
    form.onRunFinished(kind, samples, true, {});
  }
};

TEST_F(NoiseFormTest, LevelShowsReadingsAndNamesBadOnesInsteadOfANumber) {
  struct Case {
    ReadingQuality quality;
    double dB;
    const char* shown;
  };
  EXPECT_EQ(cap(form, n::kLevel), "No input");
  form.startInput();
  for (const Case& c : {Case{ReadingQuality::Good, -23.456, "-23.46 dB"}, Case{ReadingQuality::Clipped, 0.0, "Clipped"},
                        Case{ReadingQuality::Silent, -140.0, "Silent"}, Case{ReadingQuality::Good, -20.0, "-20.00 dB"}}) {
    form.onReading(reading(world.nowMs, c.dB, c.quality));
    EXPECT_EQ(cap(form, n::kLevel), c.shown);
  }
  EXPECT_EQ(form.history().size(), 4u);
  EXPECT_TRUE(cap(form, n::kStripChart).contains("now -20.00 dB"));
  EXPECT_TRUE(cap(form, n::kStripChart).contains("2 clipped or silent"));

  // No reading for three integrations: the figure is no longer current.
  form.onReading(reading(world.nowMs, -21));
  world.nowMs += 5000;
  form.tick();
  EXPECT_TRUE(form.display.stale(QString::fromLatin1(n::kLevel)));

  form.stopInput();
  EXPECT_EQ(cap(form, n::kLevel), "No input");
  form.onReading(reading(world.nowMs, -10));  // late, after the stop
  EXPECT_EQ(cap(form, n::kLevel), "No input");
}

TEST_F(NoiseFormTest, StripChartKeepsTheLastTenMinutesAndABoundedCount) {
  form.startInput();
  const std::int64_t t0 = world.nowMs;
  for (int i = 0; i < 1200; ++i) form.onReading(reading(t0 + i * 1000, -20));  // 20 minutes at 1 s
  EXPECT_EQ(form.history().size(), 601u);
  EXPECT_EQ(form.history().front().utcMs, t0 + 599'000);
  for (int i = 0; i < 7000; ++i) form.onReading(reading(t0 + 1'200'000 + i * 50, -20));  // faster than any source
  EXPECT_EQ(form.history().size(), NoiseForm::kMaxHistory);
}

TEST_F(NoiseFormTest, YRunShowsYFluxGOverTAndLogsARow) {
  world.y = {true, {}, 2.0, 3.01, 0.05, 4, 2};
  world.flux = SourceFlux{CalSource::Sun, 95.0, 0.31, QStringLiteral("10.7 cm 70 sfu scaled")};
  form.startInput();
  form.measureY();
  ASSERT_EQ(world.runs, std::vector<RunKind>{RunKind::YFactor});
  EXPECT_FALSE(on(form, n::kMeasureYButton));
  EXPECT_TRUE(on(form, n::kStopButton));
  ScanSamples run{sample(SampleRole::OnSource, 0, 0, 2), sample(SampleRole::ColdSky, 5, 0, 1),
                  sample(SampleRole::OnSource, 0, 0, 2)};
  run[2].sourceAzDeg = 1;
  form.onSample(run[0]);
  EXPECT_EQ(cap(form, n::kProgress), "Y-factor: 1 of 26 points measured");
  form.onRunFinished(RunKind::YFactor, run, true, {});

  EXPECT_EQ(cap(form, n::kYResult), "Y 3.01 dB \u00B1 0.05 dB");
  EXPECT_EQ(cap(form, n::kGOverT), "G/T 13.01 dB/K");
  EXPECT_TRUE(cap(form, n::kFlux).startsWith("Flux 95.0 sfu"));
  EXPECT_TRUE(cap(form, n::kExpectedY).contains("needs the dish"));  // no diameter set
  ASSERT_EQ(world.logged.size(), 1u);
  const MeasurementRow& row = world.logged[0];
  EXPECT_EQ(row.kind, "Y-factor");
  EXPECT_EQ(row.source, "Sun");
  EXPECT_EQ(row.frequencyMHz, 1296);
  EXPECT_EQ(row.yDb, 3.01);
  EXPECT_EQ(row.fluxSfu, 95.0);
  EXPECT_NEAR(row.gOverTdB.value_or(0), 13.01, 1e-9);
  EXPECT_FALSE(row.expectedYdB.has_value());
  EXPECT_NEAR(row.azDeg, 0, 1e-9);  // 359 and 1 average to north
  EXPECT_EQ(form.tableRowCount(), 1);
  EXPECT_EQ(form.tableRow(0)[6], "3.01");
  EXPECT_TRUE(on(form, n::kMeasureYButton));
  EXPECT_FALSE(on(form, n::kStopButton));
  EXPECT_TRUE(world.boxes.isEmpty());

  // An unusable Y says why and logs nothing.
  world.y = {false, QStringLiteral("source below cold sky")};
  form.measureY();
  form.onRunFinished(RunKind::YFactor, run, true, {});
  EXPECT_EQ(cap(form, n::kYResult), "Y: source below cold sky");
  EXPECT_EQ(world.logged.size(), 1u);
}

TEST_F(NoiseFormTest, ConvergedCrossScanOffersTheCorrectionsOnce) {
  world.fit = convergedFit();
  world.flux = SourceFlux{CalSource::Sun, 95.0, 0.31, {}};
  EXPECT_FALSE(on(form, n::kApplyButton));
  runScan();
  EXPECT_EQ(world.fitSourceSize, 0.31);  // the Sun's size goes to the fit
  EXPECT_TRUE(cap(form, n::kAzOffset).contains("correction -0.140\u00B0 \u00B1 0.023\u00B0"));
  EXPECT_TRUE(cap(form, n::kElOffset).contains("correction +0.050\u00B0"));
  EXPECT_TRUE(cap(form, n::kPeakY).startsWith("Peak Y 3.01 dB"));
  EXPECT_EQ(cap(form, n::kBeamwidth), "Beamwidth az 1.50\u00B0 \u00B1 0.03\u00B0, el 1.50\u00B0 \u00B1 0.03\u00B0");
  EXPECT_FALSE(form.display.visible(QString::fromLatin1(n::kFitProblem)));
  ASSERT_EQ(world.logged.size(), 1u);
  EXPECT_EQ(world.logged[0].kind, "Cross-scan");
  EXPECT_EQ(world.logged[0].azOffsetDeg, -0.14);
  EXPECT_EQ(world.logged[0].elBeamDeg, 1.5);

  // The plot: both legs, relative to the fit's cold sky, with the fitted curves.
  const auto& plot = form.scanPlot();
  EXPECT_EQ(plot.az.size(), 13u);
  EXPECT_EQ(plot.el.size(), 13u);
  EXPECT_NEAR(plot.az[6].dB, 3.0103, 1e-3);  // 2 / 1 on the source
  ASSERT_FALSE(plot.azCurve.empty());
  const auto top = std::max_element(plot.azCurve.begin(), plot.azCurve.end(),
                                    [](auto& a, auto& b) { return a.dB < b.dB; });
  EXPECT_NEAR(top->offsetDeg, 0.12, 0.03);
  // The curve is the leg as it ran, through zero elevation offset: the fitted
  // elevation error (-0.05 of a 1.6 degree width) lowers it below the fit's peak.
  EXPECT_NEAR(top->dB, 10 * std::log10(1 + std::exp(-4 * std::log(2.0) * 0.05 * 0.05 / (1.6 * 1.6))), 2e-3);
  EXPECT_TRUE(cap(form, n::kScanPlot).contains("fitted peaks at azimuth +0.120"));

  ASSERT_TRUE(on(form, n::kApplyButton));
  form.applyOffsets();
  form.applyOffsets();  // a second press would double the correction
  ASSERT_EQ(world.applied.size(), 1u);
  EXPECT_EQ(world.applied[0], std::make_pair(-0.14, 0.05));
  EXPECT_FALSE(on(form, n::kApplyButton));

  // A new scan dims the last fit's figures beside its own points; a stopped
  // one leaves them dimmed, a fitted one shows its own.
  const char* fitted[] = {n::kAzOffset, n::kElOffset, n::kBeamwidth, n::kPeakY};
  auto dimmed = [&] {
    return std::all_of(std::begin(fitted), std::end(fitted),
                       [&](const char* c) { return form.display.stale(QString::fromLatin1(c)); });
  };
  EXPECT_FALSE(dimmed());
  form.crossScan();
  EXPECT_TRUE(dimmed());
  form.onRunFinished(RunKind::CrossScan, {}, false, QStringLiteral("Stopped by the operator"));
  EXPECT_TRUE(dimmed());
  runScan();
  EXPECT_FALSE(dimmed());
}

TEST_F(NoiseFormTest, FailedFitShowsItsProblemAndOffersNothing) {
  struct Case {
    RunKind kind;
    const char* problem;
    const char* shown;
  };
  for (const Case& c : {Case{RunKind::CrossScan, "no peak inside the scan", "No pointing result: no peak inside the scan"},
                        Case{RunKind::Raster, "", "No pointing result: the fit did not converge"}}) {
    world.fit = BeamFit{};
    world.fit.problem = QString::fromLatin1(c.problem);
    runScan(c.kind);
    EXPECT_EQ(cap(form, n::kFitProblem), c.shown);
    EXPECT_TRUE(form.display.visible(QString::fromLatin1(n::kFitProblem)));
    EXPECT_FALSE(on(form, n::kApplyButton));
    form.applyOffsets();
    EXPECT_TRUE(world.applied.empty());
    EXPECT_TRUE(form.scanPlot().azCurve.empty());
    EXPECT_TRUE(world.logged.empty());
  }
  // A converged fit earlier, then a failed one: the old offsets are no longer offered.
  world.fit = convergedFit();
  runScan();
  EXPECT_TRUE(on(form, n::kApplyButton));
  form.crossScan();
  EXPECT_FALSE(on(form, n::kApplyButton));  // not while a scan runs
  world.fit = BeamFit{};
  form.onRunFinished(RunKind::CrossScan, crossScan(), true, {});
  EXPECT_FALSE(on(form, n::kApplyButton));
}

TEST_F(NoiseFormTest, OneMessagePerFault) {
  form.startInput();
  form.onSourceFailed(QStringLiteral("The audio input vanished"));
  form.onSourceFailed(QStringLiteral("The audio input vanished"));
  EXPECT_EQ(world.boxes, QStringList{"The audio input vanished"});
  EXPECT_EQ(cap(form, n::kLevel), "No input");
  EXPECT_EQ(cap(form, n::kInputButton), "Start input");
  EXPECT_FALSE(on(form, n::kCrossScanButton));

  // Started again, a new failure is a new message.
  form.startInput();
  form.crossScan();
  form.onSourceFailed(QStringLiteral("The audio input vanished"));
  // The run ends because of the same fault: no second box for it.
  form.onRunFinished(RunKind::CrossScan, {}, false, QStringLiteral("The noise input failed"));
  EXPECT_EQ(world.boxes.size(), 2);
  EXPECT_TRUE(cap(form, n::kProgress).startsWith("Cross-scan ended: The noise input failed"));

  // Stop pressed: the run ends quietly; a run ended by something else says so once.
  form.startInput();
  form.raster();
  form.stop();
  ASSERT_EQ(world.stops.size(), 1);
  form.onRunFinished(RunKind::Raster, {}, false, world.stops[0]);
  EXPECT_EQ(world.boxes.size(), 2);
  form.raster();
  form.onRunFinished(RunKind::Raster, {}, false, QStringLiteral("Auto Track was switched off"));
  EXPECT_EQ(world.boxes.size(), 3);

  // The log cannot be written: one box however many rows fail.
  world.logWrites = false;
  world.fit = convergedFit();
  runScan();
  runScan();
  EXPECT_EQ(world.boxes.size(), 4);
  EXPECT_TRUE(world.boxes.back().contains("disk full"));
  EXPECT_EQ(form.tableRowCount(), 2);  // still shown in the window
}

TEST_F(NoiseFormTest, RefusalsAreShownAndNothingStarts) {
  world.inputRefusal = QStringLiteral("No audio input is available");
  form.startInput();
  EXPECT_FALSE(form.inputRunning());
  EXPECT_EQ(world.boxes, QStringList{world.inputRefusal});
  EXPECT_TRUE(cap(form, n::kInputState).endsWith("failed"));

  world.inputRefusal.clear();
  form.startInput();
  EXPECT_TRUE(cap(form, n::kInputState).endsWith("running"));
  world.runRefusal = QStringLiteral("The scan would take the antenna below the horizon (elevation -1.2 degrees).");
  form.crossScan();
  EXPECT_FALSE(form.runGoing());
  EXPECT_EQ(cap(form, n::kStatus), world.runRefusal);
  EXPECT_TRUE(on(form, n::kCrossScanButton));
  EXPECT_FALSE(on(form, n::kStopButton));
}

TEST_F(NoiseFormTest, SettingsAreClampedStoredAndInputChoicesMapBack) {
  NoiseSettings s = form.settings();
  s.integrationS = 0.01;
  form.setSettings(s);
  EXPECT_EQ(form.settings().integrationS, 0.1);
  EXPECT_EQ(world.saves, 1);
  form.setSettings(form.settings());  // unchanged: not stored again
  EXPECT_EQ(world.saves, 1);

  EXPECT_EQ(form.inputChoices(),
            (QStringList{"Default audio input", "USB Audio", "Radio S-meter", "PCM file or pipe"}));
  for (const QString& choice : form.inputChoices()) {
    form.setInputChoice(choice);
    EXPECT_EQ(form.inputChoice(), choice);
  }
  EXPECT_EQ(form.settings().input, InputKind::Pcm);
  form.setInputChoice(QStringLiteral("USB Audio"));
  EXPECT_EQ(form.settings().input, InputKind::Audio);
  EXPECT_EQ(form.settings().audioDevice, "USB Audio");

  // A new input while measuring: the chosen one is measured from now on;
  // while a run goes the input stays and cannot be chosen.
  form.startInput();
  form.setInputChoice(QStringLiteral("Default audio input"));
  EXPECT_EQ(world.inputsStarted, (QStringList{"USB Audio", ""}));
  EXPECT_TRUE(form.inputRunning());
  form.crossScan();
  EXPECT_FALSE(on(form, n::kInputChooser));
  form.setInputChoice(QStringLiteral("USB Audio"));
  EXPECT_EQ(form.settings().audioDevice, "");
  EXPECT_EQ(world.inputsStarted.size(), 2);
}

}  // namespace
}  // namespace skyfollow::noise
