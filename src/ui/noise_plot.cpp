#include "ui/noise_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/panel_accessibility.h"

namespace skyfollow {
namespace {

// Round tick spacing (1, 2 or 5 times a power of ten) for about `count` ticks.
// A step a little finer than span / count is taken rather than one up to
// twice as coarse: a 28 dB span gets ticks every 5 dB, not just two at 10 dB.
double tickStep(double span, int count) {
  if (!(span > 0)) return 1;
  const double raw = span / count;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * mag >= 0.75 * raw) return m * mag;
  }
  return 10 * mag;
}

QString tickText(double v, double step) {
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 4);
  const QString t = QString::number(v, 'f', decimals);
  return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

}  // namespace

void installNoisePlotAccessibility() {
  installFigureAccessibility(QStringLiteral("skyfollow::NoisePlot"), QAccessible::Chart,
                             [](const QWidget* w) { return static_cast<const NoisePlot*>(w)->summary(); });
}

NoisePlot::NoisePlot(const QString& name, const QString& hint, QWidget* parent) : QWidget(parent) {
  installNoisePlotAccessibility();
  named(this, name, hint);
  setFocusPolicy(Qt::TabFocus);  // reachable by the keyboard, so a screen reader can read it
}

void NoisePlot::setAxes(const QString& xTitle, const QString& yTitle) {
  xTitle_ = xTitle;
  yTitle_ = yTitle;
  update();
}

void NoisePlot::setXRange(std::optional<std::pair<double, double>> range) {
  xRange_ = range;
  update();
}

void NoisePlot::setSeries(std::vector<Series> series) {
  series_ = std::move(series);
  update();
}

void NoisePlot::setEmptyText(const QString& text) {
  emptyText_ = text;
  update();
}

void NoisePlot::setSummary(const QString& text) {
  if (text == summary_) return;
  summary_ = text;
  announceFigure(this, text);
}

void NoisePlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  const QFontMetrics fm = fontMetrics();

  // The data's extent.
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Series& s : series_) {
    for (const QPointF& q : s.points) {
      if (!std::isfinite(q.x()) || !std::isfinite(q.y())) continue;
      x0 = std::min(x0, q.x());
      x1 = std::max(x1, q.x());
      y0 = std::min(y0, q.y());
      y1 = std::max(y1, q.y());
    }
  }
  const bool empty = !std::isfinite(y0);
  if (xRange_) std::tie(x0, x1) = *xRange_;
  if (empty) {
    y0 = 0;
    y1 = 1;
    if (!xRange_) x0 = -1, x1 = 1;
  }
  if (x1 - x0 < 1e-9) x0 -= 0.5, x1 += 0.5;
  const double yPad = std::max(0.1 * (y1 - y0), 0.25);
  y0 -= yPad;
  y1 += yPad;
  const double xStep = tickStep(x1 - x0, 6), yStep = tickStep(y1 - y0, 5);

  // The plot area leaves room for the tick labels and the axis titles.
  int yLabelWidth = 0;
  for (double v = std::ceil(y0 / yStep) * yStep; !empty && v <= y1; v += yStep) {
    yLabelWidth = std::max(yLabelWidth, fm.horizontalAdvance(tickText(v, yStep)));
  }
  const QRectF area(fm.height() + 10 + yLabelWidth, 8, 0, 0);
  const QRectF plot(area.left(), area.top(), width() - area.left() - 12,
                    height() - area.top() - 2 * fm.height() - 10);
  if (plot.width() < 20 || plot.height() < 20) return;
  auto px = [&](double x) { return plot.left() + (x - x0) / (x1 - x0) * plot.width(); };
  auto py = [&](double y) { return plot.bottom() - (y - y0) / (y1 - y0) * plot.height(); };

  // Grid, ticks and titles.
  const QColor grid = palette().mid().color();
  p.setPen(QPen(grid, 1, Qt::DotLine));
  p.setFont(font());
  for (double v = std::ceil(x0 / xStep) * xStep; !empty && v <= x1 + 1e-9; v += xStep) {
    p.setPen(QPen(grid, 1, Qt::DotLine));
    p.drawLine(QPointF(px(v), plot.top()), QPointF(px(v), plot.bottom()));
    p.setPen(palette().text().color());
    const QString t = tickText(v, xStep);
    p.drawText(QPointF(px(v) - fm.horizontalAdvance(t) / 2.0, plot.bottom() + fm.ascent() + 3), t);
  }
  for (double v = std::ceil(y0 / yStep) * yStep; !empty && v <= y1 + 1e-9; v += yStep) {
    p.setPen(QPen(grid, 1, Qt::DotLine));
    p.drawLine(QPointF(plot.left(), py(v)), QPointF(plot.right(), py(v)));
    p.setPen(palette().text().color());
    const QString t = tickText(v, yStep);
    p.drawText(QPointF(plot.left() - 4 - fm.horizontalAdvance(t), py(v) + fm.ascent() / 2.0 - 1), t);
  }
  p.setPen(palette().text().color());
  p.drawRect(plot);
  p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 4, plot.width(), fm.height()), Qt::AlignCenter,
             xTitle_);
  p.save();
  p.translate(2, plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter, yTitle_);
  p.restore();

  if (empty) {
    p.setPen(palette().placeholderText().color());
    p.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
    return;
  }

  // The series, clipped to the plot.
  p.setClipRect(plot.adjusted(-4, -4, 4, 4));
  for (const Series& s : series_) {
    if (s.style == Style::Line) {
      QPainterPath path;
      bool drawing = false;
      for (const QPointF& q : s.points) {
        if (!std::isfinite(q.y())) {
          drawing = false;
          continue;
        }
        const QPointF at(px(q.x()), py(q.y()));
        if (drawing) path.lineTo(at);
        else path.moveTo(at);
        drawing = true;
      }
      p.setPen(QPen(s.color, 2));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    } else {
      p.setPen(QPen(s.color.darker(130), 1));
      p.setBrush(s.color);
      for (const QPointF& q : s.points) {
        if (std::isfinite(q.y())) p.drawEllipse(QPointF(px(q.x()), py(q.y())), 3.5, 3.5);
      }
    }
  }
  p.setClipping(false);

  // The legend, top right inside the plot.
  double ly = plot.top() + 4;
  for (const Series& s : series_) {
    if (s.name.isEmpty()) continue;
    const int w = fm.horizontalAdvance(s.name);
    const QRectF box(plot.right() - w - 34, ly, w + 30, fm.height());
    p.fillRect(box, QColor(255, 255, 255, 200));
    p.setPen(QPen(s.color, 2));
    p.setBrush(s.color);
    if (s.style == Style::Line) p.drawLine(QPointF(box.left() + 4, box.center().y()), QPointF(box.left() + 20, box.center().y()));
    else p.drawEllipse(QPointF(box.left() + 12, box.center().y()), 3.5, 3.5);
    p.setPen(palette().text().color());
    p.drawText(QPointF(box.left() + 26, box.top() + fm.ascent()), s.name);
    ly += fm.height() + 2;
  }
}

}  // namespace skyfollow
