#pragma once
// PlanPlot: the EME plan drawn on one time axis. On top the Moon's elevation
// at home and at the DX station with the minimum elevation, the mutual
// windows shaded and daylight at home tinted (the Sun's elevation faint);
// beneath it, on the same axis, strips for the home echo and home-DX Doppler,
// the path loss below perigee, the Sun-Moon separation and the spatial
// offset inside the windows; UTC hours along the bottom with home local time
// beneath. A cursor follows the mouse (or the arrow keys) and reports the
// second it stands on.
//
// Painted by hand rather than with Qt Charts: five strips must share one
// time axis to the pixel, one shading and one cursor; with separate charts
// their plot areas drift apart as axis labels change width, and each chart
// is a graphics scene of its own. The widget speaks for itself through its
// own accessible interface (name, hint, and the readout at the cursor).

#include <QWidget>
#include <cstdint>

#include "planner/eme_plan.h"

namespace skyfollow {

class PlanPlot : public QWidget {
  Q_OBJECT
 public:
  explicit PlanPlot(QWidget* parent = nullptr);

  void setPlan(const planner::PlanResult* plan);  // not owned; nullptr clears
  void setCursorSecond(std::int64_t second);
  std::int64_t cursorSecond() const { return cursor_; }
  // The text read to accessibility clients as the plot's value.
  void setReadout(const QString& text);
  const QString& readout() const { return readout_; }

  // x of a second of the plan, and the second at x (clamped to the span).
  double xOf(std::int64_t second) const;
  std::int64_t secondAt(double x) const;

  QSize sizeHint() const override { return {900, 560}; }
  QSize minimumSizeHint() const override { return {480, 360}; }

 signals:
  void cursorMoved(std::int64_t second);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void moveCursor(std::int64_t second);
  QRectF plotArea() const;

  const planner::PlanResult* plan_ = nullptr;
  std::int64_t cursor_ = 0;
  QString readout_;
};

// Installs the accessible interface of PlanPlot (once per process).
void installPlanPlotAccessibility();

}  // namespace skyfollow
