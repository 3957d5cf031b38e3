#include "ui/plan_plot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace skyfollow {
namespace {

using planner::PlanResult;
using planner::PlanSample;

const QColor kBackground(8, 12, 20);
const QColor kPane(14, 24, 38);
const QColor kFrame(70, 90, 120);
const QColor kGrid(36, 50, 70);
const QColor kText(190, 200, 215);
const QColor kHome(255, 220, 0);
const QColor kDx(80, 220, 120);
const QColor kSun(255, 170, 60, 150);
const QColor kLoss(0, 200, 230);
const QColor kSunMoon(255, 150, 60);
const QColor kSpatial(230, 130, 255);
const QColor kWindow(60, 200, 90, 48);
const QColor kDay(255, 190, 60, 30);
const QColor kSunNoise(255, 60, 60, 40);

constexpr double kLeft = 62, kRight = 14, kTop = 6, kBottom = 40, kGap = 8;

// A strip: its frame r, a title band at its top, the values lo..hi beneath.
struct Pane {
  QRectF r;
  double lo, hi;
  static constexpr double kTitle = 17;
  QRectF values() const { return r.adjusted(0, kTitle, 0, -3); }
  double y(double v) const {
    const QRectF a = values();
    return a.bottom() - (v - lo) / (hi - lo) * a.height();
  }
};

// A "nice" step (1, 2 or 5 times a power of ten) giving about n intervals.
double niceStep(double span, int n) {
  const double raw = span / n, p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10 * p;
}

class PlanPlotAccessible : public QAccessibleWidget {
 public:
  explicit PlanPlotAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Chart) {}
  QString text(QAccessible::Text t) const override {
    const auto* p = static_cast<const PlanPlot*>(widget());
    switch (t) {
      case QAccessible::Name:
        return p->accessibleName();
      case QAccessible::Description:
        return p->accessibleDescription();
      case QAccessible::Value:
        return p->readout();
      default:
        return QAccessibleWidget::text(t);
    }
  }
};

QAccessibleInterface* planPlotFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("skyfollow::PlanPlot") && object && object->isWidgetType()) {
    return new PlanPlotAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void installPlanPlotAccessibility() {
  static bool installed = false;
  if (!installed) {
    QAccessible::installFactory(planPlotFactory);
    installed = true;
  }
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
  QAccessibleValueChangeEvent event(this, text);
  QAccessible::updateAccessibility(&event);
}

QRectF PlanPlot::plotArea() const {
  return QRectF(kLeft, kTop, std::max(10.0, width() - kLeft - kRight),
                std::max(10.0, height() - kTop - kBottom));
}

double PlanPlot::xOf(std::int64_t second) const {
  const QRectF a = plotArea();
  const double span = plan_ ? static_cast<double>(plan_->request.spanS) : 1.0;
  return a.left() + a.width() * static_cast<double>(second) / span;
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
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(rect(), kBackground);
  QFont small = font();
  small.setPointSizeF(std::max(7.0, font().pointSizeF() * 0.85));
  p.setFont(small);
  const QFontMetricsF fm(small);

  const QRectF area = plotArea();
  const double weights[] = {3.2, 1.25, 0.9, 0.9, 0.9};
  double total = 0;
  for (double w : weights) total += w;
  const double usable = area.height() - kGap * 4;
  std::vector<QRectF> rects;
  double y = area.top();
  for (double w : weights) {
    const double h = usable * w / total;
    rects.emplace_back(area.left(), y, area.width(), h);
    y += h + kGap;
  }
  for (const QRectF& r : rects) p.fillRect(r, kPane);

  if (!plan_) {
    p.setPen(kText);
    p.drawText(rects[0], Qt::AlignCenter, QStringLiteral("No plan yet"));
    return;
  }
  const PlanResult& plan = *plan_;
  const auto& samples = plan.samples;
  const bool dx = plan.request.dx.has_value();

  // Doppler range from the data, to a nice step.
  double dLo = 0, dHi = 0;
  for (const PlanSample& s : samples) {
    for (double v : {s.dopplerHomeHz, s.dopplerHomeDxHz}) {
      if (std::isfinite(v)) dLo = std::min(dLo, v), dHi = std::max(dHi, v);
    }
  }
  const double dStep = niceStep(std::max(1.0, dHi - dLo), 4);
  dLo = std::floor(dLo / dStep) * dStep;
  dHi = std::ceil(dHi / dStep) * dStep;
  if (dHi <= dLo) dHi = dLo + dStep;
  double lossHi = 2.5;
  for (const PlanSample& s : samples) {
    if (std::isfinite(s.degradationDb)) lossHi = std::max(lossHi, s.degradationDb);
  }
  const Pane el{rects[0], -15, 90}, dop{rects[1], dLo, dHi}, loss{rects[2], -0.25, lossHi},
      sep{rects[3], 0, 180}, spa{rects[4], -90, 90};

  // Day at home (Sun above the horizon), then the mutual windows over every strip.
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    if (samples[i].sunElHomeDeg > 0) {
      p.fillRect(QRectF(QPointF(xOf(samples[i].second), el.r.top()),
                        QPointF(xOf(samples[i + 1].second), el.r.bottom())),
                 kDay);
    }
  }
  p.fillRect(QRectF(sep.r.left(), sep.y(15), sep.r.width(), sep.values().bottom() - sep.y(15)),
             kSunNoise);
  for (const planner::PlanWindow& w : plan.windows) {
    for (const QRectF& r : rects) {
      p.fillRect(QRectF(QPointF(xOf(w.span.begin), r.top()), QPointF(xOf(w.span.end), r.bottom())),
                 kWindow);
    }
  }

  // Value grid and labels.
  auto grid = [&](const Pane& pane, std::initializer_list<double> values, const char* unit) {
    for (double v : values) {
      const double gy = pane.y(v);
      p.setPen(QPen(kGrid, 1));
      p.drawLine(QPointF(pane.r.left(), gy), QPointF(pane.r.right(), gy));
      p.setPen(kText);
      p.drawText(QRectF(0, gy - fm.height() / 2, kLeft - 6, fm.height()),
                 Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(v, 'g', 6) + QString::fromUtf8(unit));
    }
  };
  grid(el, {0, 30, 60, 90}, "\u00B0");
  grid(dop, {dLo, (dLo + dHi) / 2, dHi}, "");
  grid(loss, {0, 1, 2}, " dB");
  grid(sep, {0, 90, 180}, "\u00B0");
  grid(spa, {-90, 0, 90}, "\u00B0");
  // The minimum elevation.
  p.setPen(QPen(QColor(255, 255, 255, 140), 1, Qt::DashLine));
  p.drawLine(QPointF(el.r.left(), el.y(plan.request.minElevationDeg)),
             QPointF(el.r.right(), el.y(plan.request.minElevationDeg)));

  // Time axis: UTC hours, home local hours beneath.
  const std::int64_t span = plan.request.spanS, t0 = plan.request.startUtcS;
  std::int64_t tick = 3600;
  for (std::int64_t c : {3600, 7200, 10800, 21600, 43200, 86400, 172800, 604800}) {
    tick = c;
    if (area.width() * c / static_cast<double>(span) >= 46) break;
  }
  const std::int64_t zone = std::llround(plan.request.home.timeZoneHours * 3600);
  const double axisY = rects.back().bottom() + 2;
  p.setPen(kText);
  p.drawText(QRectF(0, axisY, kLeft - 6, fm.height()), Qt::AlignRight, QStringLiteral("UTC"));
  p.drawText(QRectF(0, axisY + fm.height(), kLeft - 6, fm.height()), Qt::AlignRight,
             QStringLiteral("Local"));
  for (std::int64_t t = ((t0 + tick - 1) / tick) * tick; t <= t0 + span; t += tick) {
    const double x = xOf(t - t0);
    for (const QRectF& r : rects) {
      p.setPen(QPen(kGrid, 1));
      p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    const QDateTime u = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
    const QDateTime l = QDateTime::fromSecsSinceEpoch(t + zone, Qt::UTC);
    const QString ut = u.time().hour() == 0 ? u.toString(QStringLiteral("d MMM"))
                                            : u.toString(QStringLiteral("HH'h'"));
    const QString lt = l.time().hour() == 0 ? l.toString(QStringLiteral("d MMM"))
                                            : l.toString(QStringLiteral("HH'h'"));
    // Labels that would run into the row captions or off the right edge are left out.
    if (x - 40 < area.left() - 26 || x + 40 > width()) continue;
    const double lx = x - 40;
    p.setPen(kText);
    p.drawText(QRectF(lx, axisY, 80, fm.height()), Qt::AlignHCenter, ut);
    p.setPen(kText.darker(130));
    p.drawText(QRectF(lx, axisY + fm.height(), 80, fm.height()), Qt::AlignHCenter, lt);
  }

  // Curves, broken where a figure does not apply.
  auto curve = [&](const Pane& pane, double PlanSample::*field, QPen pen) {
    QPainterPath path;
    bool open = false;
    for (const PlanSample& s : samples) {
      const double v = s.*field;
      if (!std::isfinite(v)) {
        open = false;
        continue;
      }
      const QPointF pt(xOf(s.second), pane.y(std::clamp(v, pane.lo - 1e3, pane.hi + 1e3)));
      if (open) {
        path.lineTo(pt);
      } else {
        path.moveTo(pt);
        open = true;
      }
    }
    p.save();
    p.setClipRect(pane.r.adjusted(0, Pane::kTitle - 4, 0, 0));
    p.setPen(pen);
    p.drawPath(path);
    p.restore();
  };
  curve(el, &PlanSample::sunElHomeDeg, QPen(kSun, 1.2, Qt::DashLine));
  curve(el, &PlanSample::moonElHomeDeg, QPen(kHome, 2));
  if (dx) curve(el, &PlanSample::moonElDxDeg, QPen(kDx, 2));
  curve(dop, &PlanSample::dopplerHomeHz, QPen(kHome, 1.5));
  if (dx) curve(dop, &PlanSample::dopplerHomeDxHz, QPen(kDx, 1.5));
  curve(loss, &PlanSample::degradationDb, QPen(kLoss, 1.5));
  curve(sep, &PlanSample::sunMoonDeg, QPen(kSunMoon, 1.5));
  curve(spa, &PlanSample::spatialOffsetDeg, QPen(kSpatial, 2));

  // Titles with their keys.
  auto title = [&](const QRectF& r, std::initializer_list<std::pair<QString, QColor>> parts) {
    double x = r.left() + 6;
    const double ty = r.top() + 3;
    for (const auto& [text, color] : parts) {
      p.setPen(color);
      p.drawText(QPointF(x, ty + fm.ascent()), text);
      x += fm.horizontalAdvance(text) + 12;
    }
  };
  const QString homeName =
      plan.request.home.call.isEmpty() ? QStringLiteral("home") : plan.request.home.call;
  const QString dxName =
      dx && !plan.request.dx->call.isEmpty() ? plan.request.dx->call : QStringLiteral("DX");
  if (dx) {
    title(el.r, {{QStringLiteral("Moon elevation"), kText},
                 {QStringLiteral("\u2014 ") + homeName, kHome},
                 {QStringLiteral("\u2014 ") + dxName, kDx},
                 {QStringLiteral("- - Sun at home"), kSun},
                 {QStringLiteral("\u25A0 mutual windows"), QColor(90, 220, 120)},
                 {QStringLiteral("\u25A0 daylight"), QColor(255, 210, 120)}});
    title(dop.r, {{QStringLiteral("Doppler, Hz"), kText},
                  {QStringLiteral("\u2014 home echo"), kHome},
                  {QStringLiteral("\u2014 home-DX"), kDx}});
    title(loss.r, {{QStringLiteral("Path loss below perigee (home-DX)"), kLoss}});
    title(spa.r, {{QStringLiteral("Spatial offset in the windows"), kSpatial}});
  } else {
    title(el.r, {{QStringLiteral("Moon elevation"), kText},
                 {QStringLiteral("\u2014 ") + homeName, kHome},
                 {QStringLiteral("- - Sun"), kSun},
                 {QStringLiteral("\u25A0 windows"), QColor(90, 220, 120)},
                 {QStringLiteral("\u25A0 daylight"), QColor(255, 210, 120)}});
    title(dop.r,
          {{QStringLiteral("Doppler, Hz"), kText}, {QStringLiteral("\u2014 home echo"), kHome}});
    title(loss.r, {{QStringLiteral("Path loss below perigee (echo)"), kLoss}});
    title(spa.r, {{QStringLiteral("Spatial offset (needs a DX station)"), kSpatial}});
  }
  title(sep.r, {{QStringLiteral("Sun-Moon separation (red: Sun noise)"), kSunMoon}});

  for (const QRectF& r : rects) {
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }

  // Cursor.
  const double cx = xOf(cursor_);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1));
  p.drawLine(QPointF(cx, area.top()), QPointF(cx, rects.back().bottom()));
  const QString when =
      QDateTime::fromSecsSinceEpoch(t0 + cursor_, Qt::UTC).toString(QStringLiteral("d MMM HH:mm"));
  const double tw = fm.horizontalAdvance(when) + 8;
  const QRectF box(std::clamp(cx - tw / 2, area.left(), area.right() - tw),
                   el.r.bottom() - fm.height() - 4, tw, fm.height() + 2);
  p.fillRect(box, QColor(0, 0, 0, 190));
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, when);
  if (hasFocus()) {
    p.setPen(QPen(QColor(120, 170, 255), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace skyfollow
