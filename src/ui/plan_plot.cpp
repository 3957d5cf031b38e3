#include "ui/plan_plot.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/panel_accessibility.h"
#include "ui/plan_painter.h"

namespace skyfollow {
namespace {

using planner::PlanResult;
using planner::PlanSample;

}  // namespace

void installPlanPlotAccessibility() {
  installFigureAccessibility(QStringLiteral("skyfollow::PlanPlot"), QAccessible::Chart,
                             [](const QWidget* w) { return static_cast<const PlanPlot*>(w)->readout(); });
}

PlanPlot::PlanPlot(QWidget* parent) : QWidget(parent) {
  installPlanPlotAccessibility();
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("EME plan plot"));
  setAccessibleDescription(QStringLiteral(
      "Moon elevation at home and at the DX station with the mutual windows shaded, and beneath "
      "it the Doppler shifts, path loss, Sun-Moon separation and spatial offset. Left and right "
      "arrows move the cursor a sample, Page Up and Page Down an hour."));
}

void PlanPlot::setPlan(const PlanResult* plan) {
  plan_ = plan && plan->ok && !plan->samples.empty() ? plan : nullptr;
  update();
}

void PlanPlot::setCursorSecond(std::int64_t second) {
  cursor_ = second;
  update();
}

void PlanPlot::setReadout(const QString& text) {
  if (text == readout_) return;
  readout_ = text;
  announceFigure(this, text);
}

QRectF PlanPlot::plotArea() const { return planPlotArea(width(), height()); }

double PlanPlot::xOf(std::int64_t second) const {
  return planX(plotArea(), plan_ ? plan_->request.spanS : 1, second);
}

std::int64_t PlanPlot::secondAt(double x) const {
  if (!plan_) return 0;
  const QRectF a = plotArea();
  const double f = std::clamp((x - a.left()) / a.width(), 0.0, 1.0);
  return std::llround(f * static_cast<double>(plan_->request.spanS));
}

void PlanPlot::moveCursor(std::int64_t second) {
  if (!plan_) return;
  second = std::clamp<std::int64_t>(second, 0, plan_->request.spanS);
  if (second == cursor_) return;
  cursor_ = second;
  update();
  emit cursorMoved(second);
}

void PlanPlot::mouseMoveEvent(QMouseEvent* e) { moveCursor(secondAt(e->position().x())); }

void PlanPlot::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  moveCursor(secondAt(e->position().x()));
}

void PlanPlot::keyPressEvent(QKeyEvent* e) {
  if (!plan_) return QWidget::keyPressEvent(e);
  const std::int64_t step = plan_->request.stepS;
  switch (e->key()) {
    case Qt::Key_Left:
      moveCursor(cursor_ - step);
      break;
    case Qt::Key_Right:
      moveCursor(cursor_ + step);
      break;
    case Qt::Key_PageUp:
      moveCursor(cursor_ - 3600);
      break;
    case Qt::Key_PageDown:
      moveCursor(cursor_ + 3600);
      break;
    case Qt::Key_Home:
      moveCursor(0);
      break;
    case Qt::Key_End:
      moveCursor(plan_->request.spanS);
      break;
    default:
      QWidget::keyPressEvent(e);
  }
}

void PlanPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PlanPainter(painter, width(), height(), font()).paint(plan_, cursor_, hasFocus());
}

}  // namespace skyfollow
