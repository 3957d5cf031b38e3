/*
 * Paints a time plan as five stacked panes sharing one time axis: Moon elevation, Doppler, path
 * loss, Sun–Moon separation and spatial offset. paint() fills the background and calls
 * layoutPanes, which splits the plot area into rects_ and sets each pane's value range. It then
 * draws shading, value grids, the time axis, curves, titles, and finally frames and the cursor, so
 * each later layer sits over the earlier ones. The later steps read rects_ and the pane members,
 * so layoutPanes must run first. Without a plan, only the empty panes and a notice are drawn.
 */
#include "ui/plan_painter.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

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

// Margins in pixels: 62 on the left leave room for the value labels, and 40 at the bottom for two
// rows of time labels. kGap separates the panes.
constexpr double kLeft = 62, kRight = 14, kTop = 6, kBottom = 40, kGap = 8;

// A "nice" step (1, 2 or 5 times a power of ten) giving about n intervals.
double niceStep(double span, int n) {
  // raw is the step for exactly n intervals, and p is the power of ten at or below it. For span 37
  // and n 4, raw is 9.25 and p is 1, so the first multiple at or above 9.25 is 10.
  const double raw = span / n, p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10 * p;
}

}  // namespace

QRectF planPlotArea(double width, double height) {
  // The plot area is never narrower or shorter than 10 px, so a tiny widget still gets a valid
  // rectangle.
  return QRectF(kLeft, kTop, std::max(10.0, width - kLeft - kRight),
                std::max(10.0, height - kTop - kBottom));
}

double planX(const QRectF& area, std::int64_t spanS, std::int64_t second) {
  // Maps seconds from the plan start linearly across the area; a span of 0 or less is treated as
  // 1. With left 62, width 600, span 86400 and second 43200, x is 362.
  return area.left() + area.width() * static_cast<double>(second) /
                           static_cast<double>(std::max<std::int64_t>(1, spanS));
}

PlanPainter::PlanPainter(QPainter& painter, double width, double height, const QFont& font)
    : p(painter),
      width_(width),
      height_(height),
      font_(font),
      fm(font_),
      area_(planPlotArea(width, height)) {
  // Labels use 85% of the given point size, at least 7 pt. fm is rebuilt for the reduced font.
  font_.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.85));
  fm = QFontMetricsF(font_);
}

void PlanPainter::paint(const PlanResult* plan, std::int64_t cursorSecond, bool focused) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(QRectF(0, 0, width_, height_), kBackground);
  p.setFont(font_);
  // plan_ must be set before layoutPanes, which reads it for the value ranges.
  plan_ = plan;
  layoutPanes();
  for (const QRectF& r : rects_) p.fillRect(r, kPane);
  if (!plan_) {
    p.setPen(kText);
    p.drawText(rects_[0], Qt::AlignCenter, QStringLiteral("No plan yet"));
    return;
  }
  shade();
  valueGrid();
  timeAxis();
  curves();
  titles();
  framesAndCursor(cursorSecond, focused);
}

void PlanPainter::layoutPanes() {
  // These are relative pane heights summing to 7.15, so the elevation pane gets 3.2/7.15 of the
  // usable height.
  const double weights[] = {3.2, 1.25, 0.9, 0.9, 0.9};
  double total = 0;
  for (double w : weights) total += w;
  // The four gaps between the five panes are subtracted first.
  const double usable = area_.height() - kGap * 4;
  rects_.clear();
  double y = area_.top();
  for (double w : weights) {
    const double h = usable * w / total;
    rects_.emplace_back(area_.left(), y, area_.width(), h);
    y += h + kGap;
  }
  // Without a plan, only the pane rects are set.
  if (!plan_) return;
  // Doppler range from the data, to a nice step; loss up to at least 2.5 dB.
  double dLo = 0, dHi = 0, lossHi = 2.5;
  for (const PlanSample& s : plan_->samples) {
    for (double v : {s.dopplerHomeHz, s.dopplerHomeDxHz}) {
      if (std::isfinite(v)) dLo = std::min(dLo, v), dHi = std::max(dHi, v);
    }
    if (std::isfinite(s.degradationDb)) lossHi = std::max(lossHi, s.degradationDb);
  }
  // The span is at least 1 Hz, so a step exists even when every Doppler value is 0.
  const double dStep = niceStep(std::max(1.0, dHi - dLo), 4);
  // The bounds are rounded outward to the step. Values from −130 to 370 give span 500 and step 200
  // (raw 125, p 100), so the bounds become −200 and 400.
  dLo = std::floor(dLo / dStep) * dStep;
  dHi = std::ceil(dHi / dStep) * dStep;
  // This keeps the range non-empty if both bounds round to the same value.
  if (dHi <= dLo) dHi = dLo + dStep;
  // Fixed ranges: elevation −15 to 90°, loss from just below 0, separation 0–180°, spatial offset
  // ±90°.
  el_ = {rects_[0], -15, 90};
  dop_ = {rects_[1], dLo, dHi};
  loss_ = {rects_[2], -0.25, lossHi};
  sep_ = {rects_[3], 0, 180};
  spa_ = {rects_[4], -90, 90};
}

void PlanPainter::shade() {
  const auto& samples = plan_->samples;
  // Day at home (Sun above the horizon), then the mutual windows over every strip.
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    // A sample interval is shaded as daylight when the Sun is above the home horizon at its first
    // sample.
    if (samples[i].sunElHomeDeg > 0) {
      p.fillRect(QRectF(QPointF(x(samples[i].second), el_.r.top()),
                        QPointF(x(samples[i + 1].second), el_.r.bottom())),
                 kDay);
    }
  }
  // Separations below 15° are shaded red across the pane, from y(15) to the bottom of the pane's
  // values() rectangle.
  p.fillRect(QRectF(sep_.r.left(), sep_.y(15), sep_.r.width(), sep_.values().bottom() - sep_.y(15)),
             kSunNoise);
  // Each window is shaded across all five panes.
  for (const planner::PlanWindow& w : plan_->windows) {
    for (const QRectF& r : rects_) {
      p.fillRect(QRectF(QPointF(x(w.span.begin), r.top()), QPointF(x(w.span.end), r.bottom())),
                 kWindow);
    }
  }
}

void PlanPainter::valueGrid() {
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
  grid(el_, {0, 30, 60, 90}, "\u00B0");
  grid(dop_, {dop_.lo, (dop_.lo + dop_.hi) / 2, dop_.hi}, "");
  grid(loss_, {0, 1, 2}, " dB");
  grid(sep_, {0, 90, 180}, "\u00B0");
  grid(spa_, {-90, 0, 90}, "\u00B0");
  // The minimum elevation.
  p.setPen(QPen(QColor(255, 255, 255, 140), 1, Qt::DashLine));
  // The dashed line marks the request's minimum elevation.
  p.drawLine(QPointF(el_.r.left(), el_.y(plan_->request.minElevationDeg)),
             QPointF(el_.r.right(), el_.y(plan_->request.minElevationDeg)));
}

void PlanPainter::timeAxis() {
  // Time axis: UTC hours, home local hours beneath.
  const std::int64_t span = plan_->request.spanS, t0 = plan_->request.startUtcS;
  std::int64_t tick = 3600;
  // Takes the first tick spacing that leaves at least 46 px between ticks; if none does, the last
  // one is kept. At 600 px over 2 days, the steps give 12.5, 25 and 37.5 px, and then 6 h gives 75
  // px.
  for (std::int64_t c : {3600, 7200, 10800, 21600, 43200, 86400, 172800, 604800}) {
    tick = c;
    if (area_.width() * c / static_cast<double>(span) >= 46) break;
  }
  // The zone offset is in whole seconds, so 5.5 h becomes 19800.
  const std::int64_t zone = std::llround(plan_->request.home.timeZoneHours * 3600);
  const double axisY = rects_.back().bottom() + 2;
  p.setPen(kText);
  p.drawText(QRectF(0, axisY, kLeft - 6, fm.height()), Qt::AlignRight, QStringLiteral("UTC"));
  p.drawText(QRectF(0, axisY + fm.height(), kLeft - 6, fm.height()), Qt::AlignRight,
             QStringLiteral("Local"));
  // The first tick is the first multiple of tick at or after the start in absolute UTC seconds, so
  // ticks land on whole hours.
  for (std::int64_t t = ((t0 + tick - 1) / tick) * tick; t <= t0 + span; t += tick) {
    const double tx = x(t - t0);
    for (const QRectF& r : rects_) {
      p.setPen(QPen(kGrid, 1));
      p.drawLine(QPointF(tx, r.top()), QPointF(tx, r.bottom()));
    }
    const QDateTime u = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
    // Local time is the UTC instant shifted by the zone offset and formatted as UTC, so the system
    // time zone plays no part.
    const QDateTime l = QDateTime::fromSecsSinceEpoch(t + zone, Qt::UTC);
    // At midnight the date is shown instead of the hour.
    const QString ut = u.time().hour() == 0 ? u.toString(QStringLiteral("d MMM"))
                                            : u.toString(QStringLiteral("HH'h'"));
    const QString lt = l.time().hour() == 0 ? l.toString(QStringLiteral("d MMM"))
                                            : l.toString(QStringLiteral("HH'h'"));
    // Labels that would run into the row captions or off the right edge are left out.
    if (tx - 40 < area_.left() - 26 || tx + 40 > width_) continue;
    // Each label is 80 px wide and centred on its tick.
    const double lx = tx - 40;
    p.setPen(kText);
    p.drawText(QRectF(lx, axisY, 80, fm.height()), Qt::AlignHCenter, ut);
    p.setPen(kText.darker(130));
    p.drawText(QRectF(lx, axisY + fm.height(), 80, fm.height()), Qt::AlignHCenter, lt);
  }
}

void PlanPainter::curves() {
  const auto& samples = plan_->samples;
  const bool dx = plan_->request.dx.has_value();
  // Curves, broken where a figure does not apply.
  auto curve = [&](const Pane& pane, double PlanSample::*field, QPen pen) {
    QPainterPath path;
    bool open = false;
    for (const PlanSample& s : samples) {
      const double v = s.*field;
      // A non-finite value ends the current segment, and the next finite value starts a new
      // subpath.
      if (!std::isfinite(v)) {
        open = false;
        continue;
      }
      // Values are clamped to 1000 units beyond the range, so far-off points stay finite and
      // simply leave the pane.
      const QPointF pt(x(s.second), pane.y(std::clamp(v, pane.lo - 1e3, pane.hi + 1e3)));
      if (open) {
        path.lineTo(pt);
      } else {
        path.moveTo(pt);
        open = true;
      }
    }
    p.save();
    // The clip starts Pane::kTitle less 4 below the pane top, keeping curves off the title row.
    p.setClipRect(pane.r.adjusted(0, Pane::kTitle - 4, 0, 0));
    p.setPen(pen);
    p.drawPath(path);
    p.restore();
  };
  curve(el_, &PlanSample::sunElHomeDeg, QPen(kSun, 1.2, Qt::DashLine));
  // The home horizon profile along the Moon's azimuth (only with a profile).
  curve(el_, &PlanSample::horizonHomeDeg, QPen(QColor(150, 110, 60), 1.5));
  curve(el_, &PlanSample::moonElHomeDeg, QPen(kHome, 2));
  // DX curves are drawn only when the request has a DX station.
  if (dx) curve(el_, &PlanSample::moonElDxDeg, QPen(kDx, 2));
  curve(dop_, &PlanSample::dopplerHomeHz, QPen(kHome, 1.5));
  if (dx) curve(dop_, &PlanSample::dopplerHomeDxHz, QPen(kDx, 1.5));
  curve(loss_, &PlanSample::degradationDb, QPen(kLoss, 1.5));
  curve(sep_, &PlanSample::sunMoonDeg, QPen(kSunMoon, 1.5));
  curve(spa_, &PlanSample::spatialOffsetDeg, QPen(kSpatial, 2));
}

void PlanPainter::titles() {
  const PlanResult& plan = *plan_;
  const bool dx = plan.request.dx.has_value();
  // Titles with their keys.
  auto title = [&](const QRectF& r, std::initializer_list<std::pair<QString, QColor>> parts) {
    // Parts are laid out left to right, 12 px apart, on a baseline at the top + 3 + ascent.
    double x = r.left() + 6;
    const double ty = r.top() + 3;
    for (const auto& [text, color] : parts) {
      p.setPen(color);
      p.drawText(QPointF(x, ty + fm.ascent()), text);
      x += fm.horizontalAdvance(text) + 12;
    }
  };
  // An empty call sign falls back to a generic name.
  const QString homeName =
      plan.request.home.call.isEmpty() ? QStringLiteral("home") : plan.request.home.call;
  const QString dxName =
      dx && !plan.request.dx->call.isEmpty() ? plan.request.dx->call : QStringLiteral("DX");
  if (dx) {
    title(el_.r, {{QStringLiteral("Moon elevation"), kText},
                  {QStringLiteral("\u2014 ") + homeName, kHome},
                  {QStringLiteral("\u2014 ") + dxName, kDx},
                  {QStringLiteral("- - Sun at home"), kSun},
                  {QStringLiteral("\u25A0 mutual windows"), QColor(90, 220, 120)},
                  {QStringLiteral("\u25A0 daylight"), QColor(255, 210, 120)}});
    title(dop_.r, {{QStringLiteral("Doppler, Hz"), kText},
                   {QStringLiteral("\u2014 home echo"), kHome},
                   {QStringLiteral("\u2014 home-DX"), kDx}});
    title(loss_.r, {{QStringLiteral("Path loss below perigee (home-DX)"), kLoss}});
    title(spa_.r, {{QStringLiteral("Spatial offset in the windows"), kSpatial}});
  } else {
    title(el_.r, {{QStringLiteral("Moon elevation"), kText},
                  {QStringLiteral("\u2014 ") + homeName, kHome},
                  {QStringLiteral("- - Sun"), kSun},
                  {QStringLiteral("\u25A0 windows"), QColor(90, 220, 120)},
                  {QStringLiteral("\u25A0 daylight"), QColor(255, 210, 120)}});
    title(dop_.r,
          {{QStringLiteral("Doppler, Hz"), kText}, {QStringLiteral("\u2014 home echo"), kHome}});
    title(loss_.r, {{QStringLiteral("Path loss below perigee (echo)"), kLoss}});
    title(spa_.r, {{QStringLiteral("Spatial offset (needs a DX station)"), kSpatial}});
  }
  title(sep_.r, {{QStringLiteral("Sun-Moon separation (red: Sun noise)"), kSunMoon}});
}

void PlanPainter::framesAndCursor(std::int64_t cursorSecond, bool focused) {
  const std::int64_t t0 = plan_->request.startUtcS;
  for (const QRectF& r : rects_) {
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }

  // Cursor.
  const double cx = x(cursorSecond);
  // The cursor line runs from the top of the area to the bottom of the last pane.
  p.setPen(QPen(QColor(255, 255, 255, 200), 1));
  p.drawLine(QPointF(cx, area_.top()), QPointF(cx, rects_.back().bottom()));
  const QString when = QDateTime::fromSecsSinceEpoch(t0 + cursorSecond, Qt::UTC)
                           .toString(QStringLiteral("d MMM HH:mm"));
  const double tw = fm.horizontalAdvance(when) + 8;
  // The time label is centred on the cursor, clamped within the area horizontally, and placed just
  // above the bottom of the elevation pane.
  const QRectF box(std::clamp(cx - tw / 2, area_.left(), area_.right() - tw),
                   el_.r.bottom() - fm.height() - 4, tw, fm.height() + 2);
  p.fillRect(box, QColor(0, 0, 0, 190));
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, when);
  // When focused, a dotted rectangle is drawn around the whole widget.
  if (focused) {
    p.setPen(QPen(QColor(120, 170, 255), 1, Qt::DotLine));
    p.drawRect(QRectF(0, 0, width_, height_).adjusted(0, 0, -1, -1));
  }
}

}  // namespace skyfollow
