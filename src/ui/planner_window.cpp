#include "ui/planner_window.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/tracking_state.h"
#include "planner/plan_job.h"
#include "ui/plan_plot.h"
#include "ui/on_screen.h"
#include "ui/panel_accessibility.h"

namespace skyfollow {
PlannerWindow::PlannerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      form_([this](const planner::PlanRequest& r) { job_->start(r); }),
      job_(std::make_unique<planner::PlanJob>()) {
  setWindowTitle(QStringLiteral("SkyFollow - EME Planner"));
  setObjectName(QStringLiteral("PlannerWindow"));
  new OnScreenKeeper(this);  // opens, title bar included, on a screen

  title_ = named(new QLabel(this), QStringLiteral("Stations"),
                 QStringLiteral("Home and DX station and band"));
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.15);
  title_->setFont(bold);

  start_ = named(new QDateTimeEdit(this), QStringLiteral("Start (UTC)"),
                 QStringLiteral("First instant of the plan, UTC"));
  start_->setTimeSpec(Qt::UTC);
  start_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  now_ = named(new QPushButton(QStringLiteral("Now"), this), QStringLiteral("Now"),
               QStringLiteral("Start the plan at the present minute"));
  span_ = named(new QDoubleSpinBox(this), QStringLiteral("Span (hours)"),
                QStringLiteral("Length of the plan in hours"));
  span_->setRange(1, 744);
  span_->setDecimals(0);
  span_->setValue(48);
  span_->setSuffix(QStringLiteral(" h"));
  minEl_ = named(new QDoubleSpinBox(this), QStringLiteral("Minimum elevation"),
                 QStringLiteral("Both stations need the Moon at least this high"));
  minEl_->setRange(-2, 89);
  minEl_->setDecimals(1);
  minEl_->setValue(5);
  minEl_->setSuffix(QStringLiteral("\u00B0"));
  useDx_ = named(
      new QCheckBox(QStringLiteral("With DX station"), this), QStringLiteral("With DX station"),
      QStringLiteral("Plan the mutual windows with the DX station, or the home station alone"));
  useDx_->setChecked(true);
  plan_ = named(new QPushButton(QStringLiteral("Plan"), this), QStringLiteral("Plan"),
                QStringLiteral("Compute the Moon windows"));
  plan_->setDefault(true);
  png_ = named(new QPushButton(QStringLiteral("Export PNG..."), this), QStringLiteral("Export PNG"),
               QStringLiteral("Save the plot as a PNG picture"));
  csv_ = named(new QPushButton(QStringLiteral("Export CSV..."), this), QStringLiteral("Export CSV"),
               QStringLiteral("Save the windows table as CSV"));

  auto* settings = new QHBoxLayout;
  settings->addWidget(new QLabel(QStringLiteral("Start (UTC)"), this));
  settings->addWidget(start_);
  settings->addWidget(now_);
  settings->addSpacing(8);
  settings->addWidget(new QLabel(QStringLiteral("Span"), this));
  settings->addWidget(span_);
  settings->addWidget(new QLabel(QStringLiteral("Min. elevation"), this));
  settings->addWidget(minEl_);
  settings->addWidget(useDx_);
  settings->addStretch(1);
  settings->addWidget(plan_);
  settings->addWidget(png_);
  settings->addWidget(csv_);

  plot_ = new PlanPlot(this);
  cursor_ = named(new QLabel(this), QStringLiteral("Cursor readout"),
                  QStringLiteral("Every curve at the cursor"));
  cursor_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  cursor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  cursor_->setMinimumWidth(300);
  cursor_->setWordWrap(true);
  cursor_->setMargin(6);
  table_ =
      named(new QTableWidget(this), QStringLiteral("Windows"),
            QStringLiteral("The Moon windows: start and end in UTC and home local time, duration, "
                           "peak elevations, spatial offset, Doppler and path loss"));
  table_->setColumnCount(static_cast<int>(planner::PlannerForm::tableHeader().size()));
  table_->setHorizontalHeaderLabels(planner::PlannerForm::tableHeader());
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  status_ =
      named(new QLabel(this), QStringLiteral("Status"), QStringLiteral("What the planner did"));

  auto* upper = new QWidget(this);
  auto* upperLayout = new QHBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->addWidget(plot_, 1);
  upperLayout->addWidget(cursor_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(upper);
  split->addWidget(table_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  table_->setMinimumHeight(110);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addLayout(settings);
  layout->addWidget(split, 1);
  layout->addWidget(status_);
  resize(1260, 860);

  form_.display.setObserver([this](const QString& name, DisplayModel::Property) { render(name); });
  for (const char* n : {"TitlePanel", "StatusPanel", "CursorPanel", "PlanButton", "ExportPngButton",
                        "ExportCsvButton"}) {
    render(QString::fromLatin1(n));
  }
  connect(job_.get(), &planner::PlanJob::finished, this, &PlannerWindow::showPlan);
  connect(plan_, &QPushButton::clicked, this, [this] {
    readSettings();
    form_.router.fire(QStringLiteral("PlanButton"), UiEvent::Click);
  });
  connect(now_, &QPushButton::clicked, this, [this] {
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    start_->setDateTime(QDateTime::fromSecsSinceEpoch(now - now % 60, Qt::UTC));
  });
  connect(plot_, &PlanPlot::cursorMoved, this, [this](std::int64_t s) { form_.setCursor(s); });
  connect(png_, &QPushButton::clicked, this, &PlannerWindow::exportPngClicked);
  connect(csv_, &QPushButton::clicked, this, &PlannerWindow::exportCsvClicked);
}

PlannerWindow::~PlannerWindow() = default;

void PlannerWindow::render(const QString& name) {
  const DisplayModel& d = form_.display;
  if (name == u"TitlePanel") {
    title_->setText(d.caption(name));
  } else if (name == u"StatusPanel") {
    status_->setText(d.caption(name));
  } else if (name == u"CursorPanel") {
    cursor_->setText(d.caption(name));
    plot_->setReadout(d.caption(name).replace(u'\n', QStringLiteral("; ")));
  } else if (name == u"PlanButton") {
    plan_->setEnabled(d.enabled(name));
  } else if (name == u"ExportPngButton") {
    png_->setEnabled(d.enabled(name));
  } else if (name == u"ExportCsvButton") {
    csv_->setEnabled(d.enabled(name));
  }
}

void PlannerWindow::readSettings() {
  form_.setStart(start_->dateTime().toSecsSinceEpoch());
  form_.setSpanHours(span_->value());
  form_.setMinElevation(minEl_->value());
  form_.setUseDx(useDx_->isChecked());
}

void PlannerWindow::planFor(const TrackingState& state, std::int64_t nowUtcS) {
  form_.setStations(state);
  useDx_->setEnabled(form_.hasDx());
  start_->setDateTime(QDateTime::fromSecsSinceEpoch(nowUtcS - ((nowUtcS % 60) + 60) % 60, Qt::UTC));
  readSettings();
  form_.router.fire(QStringLiteral("PlanButton"), UiEvent::Click);
}

void PlannerWindow::showPlan(const planner::PlanResult& result) {
  form_.planFinished(result);
  if (result.ok) {
    const auto& plan = form_.plan();
    plot_->setPlan(&plan);
    const std::int64_t cursor = plan.windows.empty() ? 0 : plan.windows.front().peakHomeS;
    plot_->setCursorSecond(cursor);
    const auto rows = form_.tableRows();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      for (int c = 0; c < rows[r].size(); ++c) {
        auto* item = new QTableWidgetItem(rows[r][c]);
        item->setTextAlignment(c < 4 ? Qt::AlignLeft | Qt::AlignVCenter
                                     : Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, c, item);
      }
    }
    table_->setColumnHidden(6, !plan.request.dx);
    table_->setColumnHidden(7, !plan.request.dx);
    table_->setColumnHidden(9, !plan.request.dx);
  }
  emit planShown();
}

bool PlannerWindow::exportPng(const QString& path) const { return plot_->grab().save(path, "PNG"); }

void PlannerWindow::exportPngClicked() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export the plot"),
                                                    QStringLiteral("eme-plan.png"),
                                                    QStringLiteral("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  if (!exportPng(path))
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Could not write %1").arg(path));
}

void PlannerWindow::exportCsvClicked() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export the windows"),
                                                    QStringLiteral("eme-windows.csv"),
                                                    QStringLiteral("CSV files (*.csv)"));
  if (path.isEmpty()) return;
  if (const auto error = form_.exportCsv(path)) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Could not write %1: %2").arg(path, *error));
  }
}

}  // namespace skyfollow
