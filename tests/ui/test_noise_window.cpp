// The Noise window renders its form: a reading in the level label, the run
// buttons, a scan's points and fitted curve in the plot, the results and the
// measurement table; Apply offsets is offered only after a converged fit; the
// settings editors reach the form; and every control and figure has an
// accessible name and description.
//
// SKYFOLLOW_NOISE_SCREENSHOT=/tmp/noise-window.png saves the filled window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "ui/noise_plot.h"
#include "ui/noise_window.h"

namespace skyfollow {
namespace {

using namespace noise;

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

constexpr std::int64_t kNowMs = 1'797'130'000'000;

// A cross-scan of a 5.4 degree beam on the Sun, peaking 0.4 degrees east and 0.2 below.
ScanSamples fakeScan() {
  ScanSamples out;
  const double w = 5.4, az0 = 0.4, el0 = -0.2;
  for (int leg = 0; leg < 2; ++leg) {
    for (int i = 0; i < 13; ++i) {
      const double x = -10.8 + i * 1.8;
      ScanSample s;
      s.role = leg == 0 ? SampleRole::AzScan : SampleRole::ElScan;
      s.azSkyOffDeg = s.azOffDeg = leg == 0 ? x : 0;
      s.elOffDeg = leg == 0 ? 0 : x;
      const double u = leg == 0 ? (x - az0) / w : (x - el0) / w;
      const double ripple = 0.04 * std::sin(7.0 * i + leg);
      s.linear = 1.0 + 2.2 * std::exp(-4 * std::log(2.0) * u * u) + ripple;
      s.dB = 10 * std::log10(s.linear);
      s.sourceAzDeg = 182;
      s.sourceElDeg = 24;
      s.utcMs = kNowMs + (leg * 13 + i) * 4000;
      out.push_back(s);
    }
  }
  return out;
}

BeamFit fakeFit(bool converged) {
  BeamFit f;
  f.converged = converged;
  if (!converged) {
    f.problem = QStringLiteral("no peak inside the scan");
    return f;
  }
  f.az = {0.4, 0.05, 5.5, 5.38, 0.12};
  f.el = {-0.2, 0.06, 5.45, 5.33, 0.13};
  f.azCorrectionDeg = -0.44;
  f.azCorrectionSigmaDeg = 0.055;
  f.elCorrectionDeg = 0.2;
  f.elCorrectionSigmaDeg = 0.06;
  f.baseLinear = 1;
  f.peakLinear = 2.2;
  f.peakY = 3.2;
  f.peakYdB = 5.05;
  f.peakYSigmaDb = 0.06;
  return f;
}

struct Fakes {
  bool converge = true;
  std::vector<std::pair<double, double>> applied;
  NoiseSettings lastSaved;

  NoiseForm::Hooks hooks() {
    NoiseForm::Hooks h;
    h.startInput = [](const NoiseSettings&) { return QString(); };
    h.stopInput = [] {};
    h.audioInputs = [] { return QStringList{QStringLiteral("USB Audio CODEC")}; };
    h.startRun = [](RunKind, const NoiseSettings&) { return QString(); };
    h.plannedPoints = [] { return 26; };
    h.stopRun = [](const QString&) {};
    h.applyOffsets = [this](double az, double el) { applied.emplace_back(az, el); };
    h.computeY = [](const ScanSamples&) { return YFactor{true, {}, 3.2, 5.05, 0.04, 4, 2}; };
    h.fit = [this](RunKind, const ScanSamples&, double) { return fakeFit(converge); };
    h.flux = [](const NoiseSettings&) {
      return std::optional<SourceFlux>(SourceFlux{CalSource::Sun, 96.5, 0.31, QStringLiteral("10.7 cm 120 sfu scaled")});
    };
    h.gOverT = [](const YFactor&, const SourceFlux&, const Station&) { return std::optional<double>(7.9); };
    h.expectedY = [](const SourceFlux&, const Station&) { return std::optional<double>(5.4); };
    h.appendLog = [](const MeasurementRow&, QString*) { return true; };
    h.settingsChanged = [this](const NoiseSettings& s) {
      lastSaved = s;
      return QString();
    };
    h.nowUtcMs = [] { return kNowMs + 200'000; };
    h.showMessage = [](const QString&, const QString&) {};
    return h;
  }
};

NoiseSettings stationSettings() {
  NoiseSettings s = defaultNoiseSettings(1296);
  s.dishDiameterM = 3;
  s.systemNoiseK = 60;
  s.solarFluxSfu = 120;
  s.beamwidthDeg = defaultBeamwidthDeg(3, 1296);
  return s;
}

void feedReadings(NoiseForm& form) {
  for (int i = 0; i < 400; ++i) {
    NoiseReading r;
    r.utcMs = kNowMs - 400'000 + i * 1000;
    r.integrationS = 1;
    r.dB = -31.0 + 0.15 * std::sin(i / 9.0) + (i > 150 && i < 260 ? 4.9 : 0.0);
    r.quality = (i >= 300 && i < 306) ? ReadingQuality::Clipped : ReadingQuality::Good;
    form.onReading(r);
  }
}

void runScan(NoiseWindow& w) {
  QPushButton* cross = w.findChild<QPushButton*>(QStringLiteral("Cross-scan"));
  ASSERT_TRUE(cross->isEnabled());
  QTest::mouseClick(cross, Qt::LeftButton);
  const ScanSamples samples = fakeScan();
  for (const ScanSample& s : samples) w.form().onSample(s);
  w.form().onRunFinished(RunKind::CrossScan, samples, true, {});
}

TEST(NoiseWindow, ShowsTheLevelTheScanAndOffersOffsetsOnlyAfterAConvergedFit) {
  Fakes fakes;
  NoiseWindow w(fakes.hooks(), stationSettings());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QLabel* level = w.findChild<QLabel*>(QStringLiteral("Noise level"));
  QPushButton* apply = w.findChild<QPushButton*>(QStringLiteral("Apply offsets"));
  QPushButton* input = w.findChild<QPushButton*>(QStringLiteral("Start or stop input"));
  ASSERT_TRUE(level && apply && input);
  EXPECT_EQ(level->text(), "No input");
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("Cross-scan"))->isEnabled());

  QTest::mouseClick(input, Qt::LeftButton);
  EXPECT_EQ(input->text(), "Stop input");
  feedReadings(w.form());
  EXPECT_EQ(level->text(), QStringLiteral("%1 dB").arg(w.form().history().back().dB, 0, 'f', 2));
  // A screen reader hears what the figure is and what it shows.
  QAccessibleInterface* levelA = QAccessible::queryAccessibleInterface(level);
  EXPECT_EQ(levelA->text(QAccessible::Name), "Noise level");
  EXPECT_EQ(levelA->text(QAccessible::Value), level->text());
  ASSERT_NE(levelA->textInterface(), nullptr);
  EXPECT_EQ(levelA->textInterface()->text(0, levelA->textInterface()->characterCount()), level->text());
  EXPECT_FALSE(w.stripChart()->series().empty());
  QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(w.stripChart());
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->text(QAccessible::Name), "Noise level strip chart");
  EXPECT_TRUE(strip->text(QAccessible::Value).contains("400 readings"));

  // A scan whose fit failed: the problem shows and nothing is offered.
  fakes.converge = false;
  runScan(w);
  EXPECT_FALSE(apply->isEnabled());
  QLabel* problem = w.findChild<QLabel*>(QStringLiteral("Fit problem"));
  EXPECT_TRUE(problem->isVisible());
  EXPECT_TRUE(problem->text().contains("no peak inside the scan"));

  // A converged fit: the corrections, the curve, the table row; Apply applies them once.
  fakes.converge = true;
  runScan(w);
  EXPECT_FALSE(problem->isVisible());
  EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("Azimuth offset"))->text().contains("-0.440"));
  ASSERT_TRUE(apply->isEnabled());
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_EQ(fakes.applied.size(), 1u);
  EXPECT_EQ(fakes.applied[0], std::make_pair(-0.44, 0.2));
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(w.scanPlot()->series().size(), 4u);  // two legs, two fitted curves
  QAccessibleInterface* scan = QAccessible::queryAccessibleInterface(w.scanPlot());
  EXPECT_TRUE(scan->text(QAccessible::Value).contains("fitted peaks at azimuth +0.400"));
  ASSERT_EQ(w.table()->rowCount(), 1);
  EXPECT_EQ(w.table()->item(0, 5)->text(), "Cross-scan");
  EXPECT_EQ(w.table()->item(0, 11)->text(), "-0.440");

  // A Y-factor run beside it.
  QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Measure Y")), Qt::LeftButton);
  ScanSamples yRun = fakeScan();
  yRun.resize(3);
  yRun[0].role = yRun[2].role = SampleRole::OnSource;
  yRun[1].role = SampleRole::ColdSky;
  w.form().onRunFinished(RunKind::YFactor, yRun, true, {});
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("G over T"))->text(), "G/T 7.90 dB/K");
  EXPECT_EQ(w.table()->rowCount(), 2);
  EXPECT_EQ(w.table()->item(0, 5)->text(), "Y-factor");  // newest first

  if (const QString path = qEnvironmentVariable("SKYFOLLOW_NOISE_SCREENSHOT"); !path.isEmpty()) {
    QTest::qWait(50);
    EXPECT_TRUE(w.grab().save(path, "PNG"));
  }
}

TEST(NoiseWindow, SettingsEditorsReachTheForm) {
  Fakes fakes;
  NoiseWindow w(fakes.hooks(), stationSettings());
  auto* integration = w.findChild<QDoubleSpinBox*>(QStringLiteral("Integration time"));
  integration->setValue(2.5);
  EXPECT_EQ(w.form().settings().integrationS, 2.5);
  EXPECT_EQ(fakes.lastSaved.integrationS, 2.5);
  auto* source = w.findChild<QComboBox*>(QStringLiteral("Calibration source"));
  source->setCurrentText(QStringLiteral("Cassiopeia A"));
  EXPECT_EQ(w.form().settings().source, CalSource::CasA);
  auto* input = w.findChild<QComboBox*>(QStringLiteral("Noise input"));
  auto* pcm = w.findChild<QLineEdit*>(QStringLiteral("PCM path"));
  EXPECT_FALSE(pcm->isEnabled());
  input->setCurrentText(QStringLiteral("PCM file or pipe"));
  EXPECT_EQ(w.form().settings().input, InputKind::Pcm);
  EXPECT_TRUE(pcm->isEnabled());
  input->setCurrentText(QStringLiteral("USB Audio CODEC"));
  EXPECT_EQ(w.form().settings().audioDevice, "USB Audio CODEC");
}

TEST(NoiseWindow, EveryControlAndFigureHasAnAccessibleNameAndDescription) {
  Fakes fakes;
  NoiseWindow w(fakes.hooks(), stationSettings());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  int checked = 0;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) ||
                         qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QTableWidget*>(c) ||
                         qobject_cast<NoisePlot*>(c) || (qobject_cast<QLineEdit*>(c) && !c->parentWidget()->inherits("QAbstractSpinBox") && !qobject_cast<QComboBox*>(c->parentWidget()));
    const bool figure = qobject_cast<QLabel*>(c) && !c->objectName().isEmpty();  // the form's captions
    if ((!control && !figure) || c->inherits("QTableCornerButton")) continue;  // Qt's own part of the table
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
    ASSERT_NE(a, nullptr) << c->metaObject()->className();
    EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
        << c->metaObject()->className() << " " << c->objectName().toStdString();
    EXPECT_FALSE(a->text(QAccessible::Description).trimmed().isEmpty())
        << c->metaObject()->className() << " " << a->text(QAccessible::Name).toStdString();
    ++checked;
  }
  EXPECT_GE(checked, 35);  // the walk reached the buttons, editors, figures, plots and table
}

}  // namespace
}  // namespace skyfollow
