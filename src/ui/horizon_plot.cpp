#include "ui/horizon_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace skyfollow {

namespace {

// The plot's radius runs from the zenith (0) to 5 degrees below the horizon.
constexpr double kLowestDeg = -5.0;

QPointF place(const QPointF& centre, double radius, double azDeg, double elDeg) {
  const double r = radius * (90.0 - std::max(elDeg, kLowestDeg)) / (90.0 - kLowestDeg);
  const double a = azDeg * M_PI / 180.0;
  return centre + QPointF(r * std::sin(a), -r * std::cos(a));
}

}  // namespace

HorizonPlot::HorizonPlot(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Horizon plot"));
  setAccessibleDescription(
      tr("Polar plot of the sky: the horizon profile shaded, today's Moon track in blue and Sun track in orange"));
  setMinimumSize(240, 240);
}

void HorizonPlot::setSettings(const horizon::HorizonSettings& settings) {
  settings_ = settings;
  update();
}

void HorizonPlot::setTracks(const horizon::DayTracks& tracks) {
  tracks_ = tracks;
  update();
}

void HorizonPlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  const double radius = std::min(width(), height()) / 2.0 - 18;
  const QPointF c(width() / 2.0, height() / 2.0);

  // The profile: the ground from the outer circle up to the profile.
  QPainterPath ground;
  ground.addEllipse(c, radius, radius);
  QPainterPath sky;
  for (int az = 0; az <= 360; ++az) {
    const QPointF q = place(c, radius, az, settings_.profile.elevationAt(az));
    if (az == 0) sky.moveTo(q);
    else sky.lineTo(q);
  }
  sky.closeSubpath();
  p.fillPath(ground.subtracted(sky), QColor(150, 120, 80, 150));

  // Elevation rings every 30 degrees and the cardinal directions.
  p.setPen(QPen(palette().mid().color(), 1));
  for (double el : {0.0, 30.0, 60.0}) {
    const double r = radius * (90.0 - el) / (90.0 - kLowestDeg);
    p.drawEllipse(c, r, r);
  }
  p.drawLine(place(c, radius, 0, kLowestDeg), place(c, radius, 180, kLowestDeg));
  p.drawLine(place(c, radius, 90, kLowestDeg), place(c, radius, 270, kLowestDeg));
  p.setPen(palette().text().color());
  const char* names[] = {"N", "E", "S", "W"};
  for (int i = 0; i < 4; ++i) {
    const QPointF q = place(c, radius + 10, i * 90, kLowestDeg);
    p.drawText(QRectF(q.x() - 8, q.y() - 8, 16, 16), Qt::AlignCenter, QString::fromLatin1(names[i]));
  }

  // The mount's lowest elevation.
  if (settings_.limits.minElDeg > kLowestDeg) {
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    const double r = radius * (90.0 - settings_.limits.minElDeg) / (90.0 - kLowestDeg);
    p.drawEllipse(c, r, r);
  }

  // Today's tracks, above the plot's lowest elevation only.
  auto track = [&](const std::vector<horizon::SkyPoint>& points, const QColor& color) {
    p.setPen(QPen(color, 2));
    QPainterPath path;
    bool drawing = false;
    for (const horizon::SkyPoint& s : points) {
      if (s.elDeg < kLowestDeg) {
        drawing = false;
        continue;
      }
      const QPointF q = place(c, radius, s.azDeg, s.elDeg);
      if (drawing) path.lineTo(q);
      else path.moveTo(q);
      drawing = true;
    }
    p.drawPath(path);
  };
  track(tracks_.sun, QColor(230, 140, 0));
  track(tracks_.moon, QColor(40, 90, 220));
}

}  // namespace skyfollow
