#pragma once
// PlanPainter: draws an EME plan for PlanPlot. The strips (Moon elevation,
// Doppler, path loss below perigee, Sun-Moon separation, spatial offset)
// share one time axis; the mutual windows are shaded across all of them and
// daylight at home tinted in the elevation strip; UTC hours run along the
// bottom with home local time beneath; the cursor is a vertical line with its
// time.

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <cstdint>
#include <vector>

#include "planner/eme_plan.h"

class QPainter;

namespace skyfollow {

// The plot area inside a widget of the given size (room for labels around it).
QRectF planPlotArea(double width, double height);
// x of a second of a plan spanning spanS seconds across the area.
double planX(const QRectF& area, std::int64_t spanS, std::int64_t second);

class PlanPainter {
 public:
  PlanPainter(QPainter& painter, double width, double height, const QFont& font);

  // plan may be nullptr (empty strips and "No plan yet").
  void paint(const planner::PlanResult* plan, std::int64_t cursorSecond, bool focused);

 private:
  struct Pane {
    QRectF r;
    double lo = 0, hi = 1;
    static constexpr double kTitle = 17;
    QRectF values() const { return r.adjusted(0, kTitle, 0, -3); }
    double y(double v) const {
      const QRectF a = values();
      return a.bottom() - (v - lo) / (hi - lo) * a.height();
    }
  };

  double x(std::int64_t second) const { return planX(area_, plan_->request.spanS, second); }
  void layoutPanes();
  void shade();
  void valueGrid();
  void timeAxis();
  void curves();
  void titles();
  void framesAndCursor(std::int64_t cursorSecond, bool focused);

  QPainter& p;
  double width_, height_;
  QFont font_;
  QFontMetricsF fm;
  QRectF area_;
  std::vector<QRectF> rects_;
  const planner::PlanResult* plan_ = nullptr;
  Pane el_, dop_, loss_, sep_, spa_;
};

}  // namespace skyfollow
