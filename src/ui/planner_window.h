#pragma once
// PlannerWindow: the EME planner window. It renders the planner form's
// display model, shows the plan in a PlanPlot with the cursor readout beside
// it and the windows table beneath, and runs each plan on a worker thread
// (PlanJob). The settings row: start (UTC), span, minimum elevation, DX
// station on/off, Plan, and the PNG and CSV exports.

#include <QWidget>
#include <memory>

#include "planner/planner_form.h"

class QCheckBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace skyfollow {

struct TrackingState;
class PlanPlot;
namespace planner {
class PlanJob;
}

class PlannerWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlannerWindow(QWidget* parent = nullptr);
  ~PlannerWindow() override;

  // Takes the stations and band of the record, the start now (to the
  // minute), and plans.
  void planFor(const TrackingState& state, std::int64_t nowUtcS);

  planner::PlannerForm& form() { return form_; }
  PlanPlot* plot() const { return plot_; }
  QTableWidget* table() const { return table_; }
  // The plot as a PNG file; false when it could not be written.
  bool exportPng(const QString& path) const;

 signals:
  void planShown();  // after a finished plan is on screen

 private:
  void render(const QString& name);
  void showPlan(const planner::PlanResult& result);
  void readSettings();
  void exportPngClicked();
  void exportCsvClicked();

  planner::PlannerForm form_;
  std::unique_ptr<planner::PlanJob> job_;
  PlanPlot* plot_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* cursor_ = nullptr;
  QDateTimeEdit* start_ = nullptr;
  QDoubleSpinBox* span_ = nullptr;
  QDoubleSpinBox* minEl_ = nullptr;
  QCheckBox* useDx_ = nullptr;
  QPushButton* plan_ = nullptr;
  QPushButton* now_ = nullptr;
  QPushButton* png_ = nullptr;
  QPushButton* csv_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace skyfollow
