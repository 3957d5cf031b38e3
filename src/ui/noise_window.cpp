#include "ui/noise_window.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "ui/figure_label.h"
#include "ui/noise_plot.h"
#include "ui/on_screen.h"
#include "ui/panel_accessibility.h"

namespace skyfollow {
namespace {

namespace n = noise::noise_names;
using noise::NoiseForm;

QDoubleSpinBox* numberBox(QWidget* parent, const QString& name, const QString& hint, double lo, double hi,
                          int decimals, double step, const QString& suffix) {
  auto* b = named(new QDoubleSpinBox(parent), name, hint);
  b->setRange(lo, hi);
  b->setDecimals(decimals);
  b->setSingleStep(step);
  b->setSuffix(suffix);
  b->setKeyboardTracking(false);  // a value is taken when typed in full, not at every key
  return b;
}

QSpinBox* wholeBox(QWidget* parent, const QString& name, const QString& hint, int lo, int hi, int step,
                   const QString& suffix) {
  auto* b = named(new QSpinBox(parent), name, hint);
  b->setRange(lo, hi);
  b->setSingleStep(step);
  b->setSuffix(suffix);
  b->setKeyboardTracking(false);
  return b;
}

const QColor kAzColour(30, 100, 220);
const QColor kElColour(220, 110, 0);
const QString kDeg = QStringLiteral("\u00B0");

}  // namespace

NoiseWindow::NoiseWindow(NoiseForm::Hooks hooks, const noise::NoiseSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(std::move(hooks), settings) {
  setWindowTitle(QStringLiteral("SkyFollow - Noise"));
  setObjectName(QStringLiteral("NoiseWindow"));
  new OnScreenKeeper(this);

  // The level and the input.
  QLabel* level = addLabel(n::kLevel, QStringLiteral("Noise level"),
                           QStringLiteral("The receiver's noise power of the last integration, relative dB"));
  QFont big = level->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  level->setFont(big);
  level->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("-100.00 dB")) + 24);
  level->setAlignment(Qt::AlignCenter);
  level->setFrameShape(QFrame::StyledPanel);
  level->setAutoFillBackground(true);
  level->setMargin(4);
  QLabel* inputState =
      addLabel(n::kInputState, QStringLiteral("Noise input state"), QStringLiteral("Which input is measured and whether it runs"));
  QLabel* progress = addLabel(n::kProgress, QStringLiteral("Run progress"),
                              QStringLiteral("The running measurement and its point, or how the last one ended"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addButton(n::kInputButton, QStringLiteral("Start input"), QStringLiteral("Start or stop input"),
                               QStringLiteral("Start or stop measuring the receiver's noise")));
  buttons->addSpacing(12);
  buttons->addWidget(addButton(n::kMeasureYButton, QStringLiteral("Measure Y"), QStringLiteral("Measure Y"),
                               QStringLiteral("Y-factor run: on the source, on cold sky, on the source")));
  buttons->addWidget(addButton(n::kCrossScanButton, QStringLiteral("Cross-scan"), QStringLiteral("Cross-scan"),
                               QStringLiteral("Scan across the source in azimuth and in elevation and fit the beam")));
  buttons->addWidget(addButton(n::kRasterButton, QStringLiteral("Raster"), QStringLiteral("Raster"),
                               QStringLiteral("Scan a grid around the source and fit the beam in two dimensions")));
  buttons->addWidget(addButton(n::kStopButton, QStringLiteral("Stop"), QStringLiteral("Stop run"),
                               QStringLiteral("End the running measurement; the antenna returns to the source")));
  buttons->addSpacing(12);
  buttons->addWidget(addButton(n::kApplyButton, QStringLiteral("Apply offsets"), QStringLiteral("Apply offsets"),
                               QStringLiteral("Set Az Off Set and El Off Set to the fitted corrections and switch them on")));
  buttons->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(level);
  auto* topText = new QVBoxLayout;
  topText->addWidget(inputState);
  topText->addLayout(buttons);
  topText->addWidget(progress);
  top->addLayout(topText, 1);

  // The plots.
  strip_ = new NoisePlot(QStringLiteral("Noise level strip chart"),
                         QStringLiteral("The noise level of the last ten minutes; gaps where the input was "
                                        "clipped or silent"),
                         this);
  strip_->setAxes(QStringLiteral("minutes before the last reading"), QStringLiteral("level, dB"));
  strip_->setXRange(std::make_pair(-double(NoiseForm::kHistoryMinutes), 0.0));
  strip_->setEmptyText(QStringLiteral("No readings: start the input"));
  scan_ = new NoisePlot(QStringLiteral("Scan plot"),
                        QStringLiteral("Power above cold sky against the pointing offset: azimuth (on the sky) "
                                       "in blue, elevation in orange, the measured points as dots and the "
                                       "fitted beam as lines"),
                        this);
  scan_->setAxes(QStringLiteral("offset from the source, degrees"), QStringLiteral("above cold sky, dB"));
  auto* plots = new QSplitter(Qt::Vertical, this);
  plots->addWidget(strip_);
  plots->addWidget(scan_);
  plots->setChildrenCollapsible(false);

  // The settings.
  auto* settingsBox = new QGroupBox(QStringLiteral("Settings"), this);
  settingsBox->setAccessibleName(QStringLiteral("Noise settings"));
  auto* form = new QFormLayout(settingsBox);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto row = [&](const QString& label, QWidget* field) {
    auto* l = new QLabel(label, settingsBox);
    l->setBuddy(field);
    form->addRow(l, field);
  };
  auto pair = [&](QWidget* a, QWidget* b) {
    auto* w = new QWidget(settingsBox);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a, 1);
    h->addWidget(b, 1);
    return w;
  };
  input_ = named(new QComboBox(settingsBox), QStringLiteral("Noise input"),
                 QStringLiteral("Where the noise is measured: a sound input, the radio's S-meter or a PCM file"));
  pcmPath_ = named(new QLineEdit(settingsBox), QStringLiteral("PCM path"),
                   QStringLiteral("File or named pipe of raw PCM samples, for the PCM input"));
  integration_ = numberBox(settingsBox, QStringLiteral("Integration time"),
                           QStringLiteral("Length of one reading, 0.1 to 5 seconds"), 0.1, 5, 1, 0.1, QStringLiteral(" s"));
  bandLow_ = wholeBox(settingsBox, QStringLiteral("Band low edge"),
                      QStringLiteral("Lowest audio frequency measured"), 0, 24000, 100, QStringLiteral(" Hz"));
  bandHigh_ = wholeBox(settingsBox, QStringLiteral("Band high edge"),
                       QStringLiteral("Highest audio frequency measured"), 0, 24000, 100, QStringLiteral(" Hz"));
  frequency_ = numberBox(settingsBox, QStringLiteral("Frequency"), QStringLiteral("The receiver's frequency"), 1,
                         300000, 1, 1, QStringLiteral(" MHz"));
  flux_ = numberBox(settingsBox, QStringLiteral("Solar flux"), QStringLiteral("The day's solar flux in sfu"), 0, 1e6,
                    1, 1, QStringLiteral(" sfu"));
  fluxAt_ = named(new QComboBox(settingsBox), QStringLiteral("Solar flux measured at"),
                  QStringLiteral("Whether the solar flux is the 10.7 cm figure or measured at the band"));
  fluxAt_->addItems({QStringLiteral("at 10.7 cm"), QStringLiteral("at the band")});
  diameter_ = numberBox(settingsBox, QStringLiteral("Dish diameter"), QStringLiteral("0 when unknown"), 0, 1000, 2,
                        0.1, QStringLiteral(" m"));
  efficiency_ = numberBox(settingsBox, QStringLiteral("Aperture efficiency"),
                          QStringLiteral("The dish's aperture efficiency, 0.01 to 1"), 0.01, 1, 2, 0.01, QString());
  systemNoise_ = numberBox(settingsBox, QStringLiteral("System noise temperature"),
                           QStringLiteral("On cold sky; 0 when unknown"), 0, 1e5, 0, 5, QStringLiteral(" K"));
  beamwidth_ = numberBox(settingsBox, QStringLiteral("Beamwidth"),
                         QStringLiteral("The dish's -3 dB beamwidth, the unit of the scans"), 0.1, 30, 2, 0.1, kDeg);
  span_ = numberBox(settingsBox, QStringLiteral("Scan span"),
                    QStringLiteral("A scan runs over plus and minus this many beamwidths"), 0.5, 10, 1, 0.5,
                    QStringLiteral(" beamwidths"));
  points_ = wholeBox(settingsBox, QStringLiteral("Points per leg"),
                     QStringLiteral("Points of a cross-scan leg or of a raster row, odd"), 3, 41, 2, QString());
  settle_ = numberBox(settingsBox, QStringLiteral("Settle time"),
                      QStringLiteral("The antenna stands still this long before each point is measured"), 0, 30, 1,
                      0.5, QStringLiteral(" s"));
  coldSky_ = numberBox(settingsBox, QStringLiteral("Cold-sky offset"),
                       QStringLiteral("How far off the source in azimuth the cold sky is measured"), 2, 50, 1, 1,
                       QStringLiteral(" beamwidths"));
  source_ = named(new QComboBox(settingsBox), QStringLiteral("Calibration source"),
                  QStringLiteral("The source measured and scanned"));
  source_->addItems(noise::calSourceLabels());
  row(QStringLiteral("Input"), input_);
  row(QStringLiteral("PCM path"), pcmPath_);
  row(QStringLiteral("Integration"), integration_);
  row(QStringLiteral("Audio band"), pair(bandLow_, bandHigh_));
  row(QStringLiteral("Frequency"), frequency_);
  row(QStringLiteral("Solar flux"), pair(flux_, fluxAt_));
  row(QStringLiteral("Dish, efficiency"), pair(diameter_, efficiency_));
  row(QStringLiteral("System noise"), systemNoise_);
  row(QStringLiteral("Beamwidth"), beamwidth_);
  row(QStringLiteral("Scan span"), span_);
  row(QStringLiteral("Points per leg"), points_);
  row(QStringLiteral("Settle"), settle_);
  row(QStringLiteral("Cold sky"), coldSky_);
  row(QStringLiteral("Source"), source_);

  // The results.
  auto* resultsBox = new QGroupBox(QStringLiteral("Results"), this);
  resultsBox->setAccessibleName(QStringLiteral("Noise results"));
  auto* results = new QVBoxLayout(resultsBox);
  const std::pair<const char*, const char*> resultLabels[] = {
      {n::kYResult, "Y-factor"},         {n::kExpectedY, "Expected Y"},
      {n::kFlux, "Flux used"},           {n::kGOverT, "G over T"},
      {n::kAzOffset, "Azimuth offset"},  {n::kElOffset, "Elevation offset"},
      {n::kBeamwidth, "Measured beamwidth"}, {n::kPeakY, "Peak Y"},
      {n::kFitProblem, "Fit problem"},
  };
  const QString resultHints[] = {
      QStringLiteral("On the source over cold sky, with its scatter"),
      QStringLiteral("What this dish and receiver should measure on the source"),
      QStringLiteral("The source's flux density at the frequency, and how it was obtained"),
      QStringLiteral("The station's G/T from the measured Y and the flux"),
      QStringLiteral("Where the beam peaks in azimuth, and the correction for Az Off Set"),
      QStringLiteral("Where the beam peaks in elevation, and the correction for El Off Set"),
      QStringLiteral("The fitted beamwidths with the source's size removed"),
      QStringLiteral("The scan's highest Y from the fit"),
      QStringLiteral("Why the scan gave no pointing result"),
  };
  for (std::size_t i = 0; i < std::size(resultLabels); ++i) {
    QLabel* l = addLabel(resultLabels[i].first, QString::fromLatin1(resultLabels[i].second), resultHints[i]);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    results->addWidget(l);
  }
  labels_.value(QString::fromLatin1(n::kFitProblem))->setStyleSheet(QStringLiteral("color: #b00000"));
  results->addStretch(1);

  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(settingsBox);
  sideLayout->addWidget(resultsBox, 1);
  side->setFixedWidth(400);

  // The measurement table.
  table_ = named(new QTableWidget(this), QStringLiteral("Measurements"),
                 QStringLiteral("Every Y-factor measurement and pointing scan, newest first, as in the noise log"));
  table_->setColumnCount(static_cast<int>(NoiseForm::tableHeader().size()));
  table_->setHorizontalHeaderLabels(NoiseForm::tableHeader());
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setMinimumHeight(100);

  QLabel* status = addLabel(n::kStatus, QStringLiteral("Noise status"), QStringLiteral("What the window did last"));

  auto* upper = new QWidget(this);
  auto* upperLayout = new QHBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->addWidget(plots, 1);
  upperLayout->addWidget(side);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(upper);
  split->addWidget(table_);
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addWidget(status);
  resize(1180, 900);

  // The model, the data and the editors.
  form_.display.setObserver([this](const QString& name, DisplayModel::Property) { render(name); });
  form_.dataChanged = [this] { showData(); };
  for (const char* c : {n::kLevel, n::kInputState, n::kProgress, n::kYResult, n::kExpectedY, n::kFlux, n::kGOverT,
                        n::kAzOffset, n::kElOffset, n::kBeamwidth, n::kPeakY, n::kFitProblem, n::kStripChart,
                        n::kScanPlot, n::kStatus, n::kInputButton, n::kMeasureYButton, n::kCrossScanButton,
                        n::kRasterButton, n::kStopButton, n::kApplyButton, n::kInputChooser}) {
    render(QString::fromLatin1(c));
  }
  refreshInputChoices();
  showSettings();
  showData();

  auto click = [this](const char* c, void (NoiseForm::*action)()) {
    connect(buttons_.value(QString::fromLatin1(c)), &QPushButton::clicked, this, [this, action] { (form_.*action)(); });
  };
  click(n::kInputButton, &NoiseForm::toggleInput);
  click(n::kMeasureYButton, &NoiseForm::measureY);
  click(n::kCrossScanButton, &NoiseForm::crossScan);
  click(n::kRasterButton, &NoiseForm::raster);
  click(n::kStopButton, &NoiseForm::stop);
  click(n::kApplyButton, &NoiseForm::applyOffsets);

  connect(input_, &QComboBox::currentTextChanged, this, [this](const QString& choice) {
    if (showingSettings_ || choice.isEmpty()) return;
    form_.setInputChoice(choice);
    showSettings();
  });
  connect(pcmPath_, &QLineEdit::editingFinished, this, &NoiseWindow::readSettings);
  for (QDoubleSpinBox* b : {integration_, frequency_, flux_, diameter_, efficiency_, systemNoise_, beamwidth_, span_,
                            settle_, coldSky_}) {
    connect(b, &QDoubleSpinBox::valueChanged, this, &NoiseWindow::readSettings);
  }
  for (QSpinBox* b : {bandLow_, bandHigh_, points_}) connect(b, &QSpinBox::valueChanged, this, &NoiseWindow::readSettings);
  for (QComboBox* b : {fluxAt_, source_}) connect(b, &QComboBox::currentIndexChanged, this, &NoiseWindow::readSettings);

  tick_ = new QTimer(this);
  tick_->setInterval(1000);
  connect(tick_, &QTimer::timeout, this, [this] { form_.tick(); });
  tick_->start();
}

NoiseWindow::~NoiseWindow() {
  form_.display.setObserver({});
  form_.dataChanged = nullptr;
}

QPushButton* NoiseWindow::addButton(const char* component, const QString& text, const QString& name,
                                    const QString& hint) {
  auto* b = named(new QPushButton(text, this), name, hint);
  buttons_.insert(QString::fromLatin1(component), b);
  hints_.insert(QString::fromLatin1(component), hint);
  return b;
}

FigureLabel* NoiseWindow::addLabel(const char* component, const QString& name, const QString& hint) {
  auto* l = new FigureLabel(name, hint, this);
  labels_.insert(QString::fromLatin1(component), l);
  hints_.insert(QString::fromLatin1(component), hint);
  return l;
}

void NoiseWindow::render(const QString& name) {
  const DisplayModel& d = form_.display;
  if (name == QLatin1String(n::kStripChart)) {
    strip_->setSummary(d.caption(name));
    return;
  }
  if (name == QLatin1String(n::kScanPlot)) {
    scan_->setSummary(d.caption(name));
    // Without points the plot says what it is waiting for: no scan yet, or a
    // scan (running or stopped) that has measured nothing yet.
    scan_->setEmptyText(d.caption(name));
    return;
  }
  const QString why = d.description(name);
  const QString hint = hints_.value(name);
  const QString description = why.isEmpty() ? hint : hint + QStringLiteral(". ") + why;
  if (FigureLabel* l = labels_.value(name)) {
    l->setFigure(d.caption(name));
    // No blank lines between the results; the status line keeps its place.
    l->setVisible(d.visible(name) && (!d.caption(name).isEmpty() || name == QLatin1String(n::kStatus)));
    l->setEnabled(!d.stale(name));  // a figure that is not current shows dimmed
    l->setAccessibleDescription(description);
    l->setToolTip(description);
    if (name == QLatin1String(n::kLevel)) {
      QPalette pal = palette();
      if (const auto c = d.color(name); c && *c != colors::White) {
        pal.setColor(QPalette::Window, QColor(c->r, c->g, c->b));
        pal.setColor(QPalette::WindowText, *c == colors::Red ? Qt::white : Qt::black);
      }
      l->setPalette(pal);
    }
  } else if (name == QLatin1String(n::kInputChooser)) {
    input_->setEnabled(d.enabled(name));
    pcmPath_->setEnabled(d.enabled(name) && form_.settings().input == noise::InputKind::Pcm);
  } else if (QPushButton* b = buttons_.value(name)) {
    if (!d.caption(name).isEmpty()) b->setText(d.caption(name));
    b->setEnabled(d.enabled(name));
    b->setAccessibleDescription(description);
    b->setToolTip(description);
  }
}

void NoiseWindow::showData() {
  // The strip chart: minutes before the last reading; clipped and silent readings break the line.
  std::vector<NoisePlot::Series> strip(2);
  strip[0] = {QString(), QColor(20, 120, 60), NoisePlot::Style::Line, {}};
  strip[1] = {QStringLiteral("clipped or silent"), QColor(210, 30, 30), NoisePlot::Style::Dots, {}};
  const auto& history = form_.history();
  if (!history.empty()) {
    const std::int64_t last = history.back().utcMs;
    // Clipped and silent readings are marked along the lowest level, clear of the legend.
    double bottom = std::numeric_limits<double>::infinity();
    for (const auto& p : history) {
      if (p.quality == noise::ReadingQuality::Good) bottom = std::min(bottom, p.dB);
    }
    if (!std::isfinite(bottom)) bottom = 0;
    for (const auto& p : history) {
      const double x = double(p.utcMs - last) / 60000.0;
      const bool good = p.quality == noise::ReadingQuality::Good;
      strip[0].points.emplace_back(x, good ? p.dB : std::numeric_limits<double>::quiet_NaN());
      if (!good) strip[1].points.emplace_back(x, bottom);
    }
  }
  if (strip[1].points.empty()) strip.pop_back();
  strip_->setSeries(std::move(strip));

  // The scan plot.
  const NoiseForm::ScanPlot& plot = form_.scanPlot();
  auto points = [](const std::vector<NoiseForm::PlotPoint>& pts) {
    std::vector<QPointF> out;
    for (const auto& p : pts) out.emplace_back(p.offsetDeg, p.dB);
    return out;
  };
  std::vector<NoisePlot::Series> scan;
  if (!plot.azCurve.empty()) scan.push_back({QStringLiteral("azimuth fit"), kAzColour, NoisePlot::Style::Line, points(plot.azCurve)});
  if (!plot.elCurve.empty()) scan.push_back({QStringLiteral("elevation fit"), kElColour, NoisePlot::Style::Line, points(plot.elCurve)});
  if (!plot.az.empty()) scan.push_back({QStringLiteral("azimuth (on the sky)"), kAzColour, NoisePlot::Style::Dots, points(plot.az)});
  if (!plot.el.empty()) scan.push_back({QStringLiteral("elevation"), kElColour, NoisePlot::Style::Dots, points(plot.el)});
  scan_->setSeries(std::move(scan));

  // The table, newest first.
  const int rows = form_.tableRowCount();
  if (tableRevision_ != form_.tableRevision()) {
    tableRevision_ = form_.tableRevision();
    table_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
      const QStringList cells = form_.tableRow(rows - 1 - r);
      for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(c == 0 || c == 2 || c == 5 ? Qt::AlignLeft | Qt::AlignVCenter
                                                          : Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, c, item);
      }
    }
  }
}

void NoiseWindow::refreshInputChoices() {
  showingSettings_ = true;
  input_->clear();
  input_->addItems(form_.inputChoices());
  input_->setCurrentText(form_.inputChoice());
  showingSettings_ = false;
}

void NoiseWindow::showSettings() {
  showingSettings_ = true;
  const noise::NoiseSettings& s = form_.settings();
  if (input_->findText(form_.inputChoice()) < 0) input_->addItem(form_.inputChoice());
  input_->setCurrentText(form_.inputChoice());
  pcmPath_->setText(s.pcmPath);
  pcmPath_->setEnabled(s.input == noise::InputKind::Pcm && form_.display.enabled(QString::fromLatin1(n::kInputChooser)));
  bandLow_->setEnabled(s.input != noise::InputKind::RadioSMeter);
  bandHigh_->setEnabled(s.input != noise::InputKind::RadioSMeter);
  integration_->setValue(s.integrationS);
  bandLow_->setValue(static_cast<int>(std::lround(s.bandLowHz)));
  bandHigh_->setValue(static_cast<int>(std::lround(s.bandHighHz)));
  frequency_->setValue(s.frequencyMHz);
  flux_->setValue(s.solarFluxSfu);
  fluxAt_->setCurrentIndex(s.solarFluxAtBand ? 1 : 0);
  diameter_->setValue(s.dishDiameterM);
  efficiency_->setValue(s.efficiency);
  systemNoise_->setValue(s.systemNoiseK);
  beamwidth_->setValue(s.beamwidthDeg);
  span_->setValue(s.spanBeamwidths);
  points_->setValue(s.pointsPerLeg);
  settle_->setValue(s.settleS);
  coldSky_->setValue(s.coldSkyBeamwidths);
  source_->setCurrentIndex(static_cast<int>(s.source));
  showingSettings_ = false;
}

void NoiseWindow::readSettings() {
  if (showingSettings_) return;
  noise::NoiseSettings s = form_.settings();
  s.pcmPath = pcmPath_->text().trimmed();
  s.integrationS = integration_->value();
  s.bandLowHz = bandLow_->value();
  s.bandHighHz = bandHigh_->value();
  s.frequencyMHz = frequency_->value();
  s.solarFluxSfu = flux_->value();
  s.solarFluxAtBand = fluxAt_->currentIndex() == 1;
  s.dishDiameterM = diameter_->value();
  s.efficiency = efficiency_->value();
  s.systemNoiseK = systemNoise_->value();
  s.beamwidthDeg = beamwidth_->value();
  s.spanBeamwidths = span_->value();
  s.pointsPerLeg = points_->value();
  s.settleS = settle_->value();
  s.coldSkyBeamwidths = coldSky_->value();
  s.source = static_cast<noise::CalSource>(std::max(0, source_->currentIndex()));
  form_.setSettings(s);
  showSettings();  // the form's checks may have changed a value
}

}  // namespace skyfollow
