#include "ui/horizon_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/horizon_plot.h"

namespace skyfollow {

namespace {

QDoubleSpinBox* degreeBox(double lo, double hi, const QString& name, QWidget* parent) {
  auto* b = new QDoubleSpinBox(parent);
  b->setRange(lo, hi);
  b->setDecimals(1);
  b->setSuffix(QStringLiteral("°"));
  b->setAccessibleName(name);
  return b;
}

}  // namespace

HorizonDialog::HorizonDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Horizon and mount limits"));
  setAccessibleName(tr("Horizon and mount limits"));

  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({tr("Azimuth"), tr("Elevation")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->setAccessibleName(tr("Horizon profile points"));
  table_->setAccessibleDescription(
      tr("Azimuth 0 to 360 and elevation -5 to 90 degrees; between points the elevation runs linearly"));
  plot_ = new HorizonPlot(this);

  auto* add = new QPushButton(tr("Add point"), this);
  auto* remove = new QPushButton(tr("Remove point"), this);
  auto* import = new QPushButton(tr("Import CSV..."), this);
  auto* exportButton = new QPushButton(tr("Export CSV..."), this);
  for (QPushButton* b : {add, remove, import, exportButton}) b->setAccessibleName(b->text().remove(u'.'));
  connect(add, &QPushButton::clicked, this, [this] {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
    table_->setItem(row, 1, new QTableWidgetItem(QStringLiteral("0")));
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (table_->currentRow() >= 0) table_->removeRow(table_->currentRow());
    refreshPlot();
  });
  connect(import, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, tr("Import horizon profile"), {},
                                                      tr("CSV files (*.csv *.txt);;All files (*)"));
    if (!path.isEmpty()) importCsv(path);
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, tr("Export horizon profile"),
                                                      QStringLiteral("horizon.csv"), tr("CSV files (*.csv)"));
    if (!path.isEmpty()) exportCsv(path);
  });
  connect(table_, &QTableWidget::itemChanged, this, [this] { refreshPlot(); });

  minEl_ = degreeBox(-90, 90, tr("Lowest elevation of the mount"), this);
  maxEl_ = degreeBox(-90, 90, tr("Highest elevation of the mount"), this);
  sectorOn_ = new QCheckBox(tr("Azimuth limited to a sector"), this);
  sectorOn_->setAccessibleName(sectorOn_->text());
  azFrom_ = degreeBox(0, 360, tr("Sector from azimuth (clockwise)"), this);
  azTo_ = degreeBox(0, 360, tr("Sector to azimuth"), this);
  for (QDoubleSpinBox* b : {minEl_, maxEl_, azFrom_, azTo_}) {
    connect(b, &QDoubleSpinBox::valueChanged, this, [this] { refreshPlot(); });
  }
  connect(sectorOn_, &QCheckBox::toggled, this, [this](bool on) {
    azFrom_->setEnabled(on);
    azTo_->setEnabled(on);
  });

  auto* limits = new QFormLayout;
  limits->addRow(tr("Lowest elevation"), minEl_);
  limits->addRow(tr("Highest elevation"), maxEl_);
  limits->addRow(sectorOn_);
  limits->addRow(tr("From azimuth"), azFrom_);
  limits->addRow(tr("To azimuth"), azTo_);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, remove, import, exportButton}) buttons->addWidget(b);
  auto* left = new QVBoxLayout;
  left->addWidget(table_);
  left->addLayout(buttons);
  left->addLayout(limits);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(plot_, 1);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    const QString bad = settings().limits.check();
    if (!bad.isEmpty()) {
      QMessageBox::warning(this, windowTitle(), tr("The mount limits are not valid: %1.").arg(bad));
      return;
    }
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* all = new QVBoxLayout(this);
  all->addLayout(columns);
  all->addWidget(box);
  setSettings({});
}

void HorizonDialog::fillTable(const horizon::HorizonProfile& profile) {
  const QSignalBlocker quiet(table_);
  table_->setRowCount(0);
  for (const horizon::HorizonPoint& p : profile.points()) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(QString::number(p.azDeg)));
    table_->setItem(row, 1, new QTableWidgetItem(QString::number(p.elDeg)));
  }
}

void HorizonDialog::setSettings(const horizon::HorizonSettings& s) {
  fillTable(s.profile);
  minEl_->setValue(s.limits.minElDeg);
  maxEl_->setValue(s.limits.maxElDeg);
  sectorOn_->setChecked(s.limits.azLimited);
  azFrom_->setValue(s.limits.azFromDeg);
  azTo_->setValue(s.limits.azToDeg);
  azFrom_->setEnabled(s.limits.azLimited);
  azTo_->setEnabled(s.limits.azLimited);
  refreshPlot();
}

horizon::HorizonSettings HorizonDialog::settings() const {
  // The rows as the lines of a profile file: the same checks and cleaning.
  QByteArray lines;
  for (int row = 0; row < table_->rowCount(); ++row) {
    auto text = [&](int col) { return table_->item(row, col) ? table_->item(row, col)->text() : QString(); };
    lines += (text(0) + u',' + text(1) + u'\n').toUtf8();
  }
  horizon::HorizonSettings s;
  s.profile = horizon::parseProfileCsv(lines).profile;
  s.limits.minElDeg = minEl_->value();
  s.limits.maxElDeg = maxEl_->value();
  s.limits.azLimited = sectorOn_->isChecked();
  s.limits.azFromDeg = azFrom_->value();
  s.limits.azToDeg = azTo_->value();
  return s;
}

void HorizonDialog::setTracks(const horizon::DayTracks& tracks) { plot_->setTracks(tracks); }

void HorizonDialog::refreshPlot() { plot_->setSettings(settings()); }

bool HorizonDialog::importCsv(const QString& path) {
  QString error;
  const horizon::ProfileReadResult r = horizon::readProfileFile(path, error);
  if (!error.isEmpty()) {
    QMessageBox::warning(this, windowTitle(), tr("%1: %2").arg(path, error));
    return false;
  }
  fillTable(r.profile);
  refreshPlot();
  if (!r.problems.isEmpty()) {
    QMessageBox::information(this, windowTitle(),
                             tr("Some lines of %1 were not used:\n%2").arg(path, r.problems.mid(0, 20).join(u'\n')));
  }
  return true;
}

bool HorizonDialog::exportCsv(const QString& path) {
  QString error;
  if (horizon::writeProfileFile(path, settings().profile, error)) return true;
  QMessageBox::warning(this, windowTitle(), tr("%1: %2").arg(path, error));
  return false;
}

}  // namespace skyfollow
