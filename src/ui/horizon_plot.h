#pragma once
// HorizonPlot: a polar plot of the home station's sky: north up, east right,
// the zenith in the middle and the flat horizon on the outer circle. The
// horizon profile is shaded, the mount's lowest elevation drawn as a dashed
// circle, and today's Moon and Sun tracks drawn over them.

#include <QWidget>

#include "horizon/horizon_settings.h"
#include "horizon/sky_tracks.h"

namespace skyfollow {

class HorizonPlot : public QWidget {
  Q_OBJECT
 public:
  explicit HorizonPlot(QWidget* parent = nullptr);
  void setSettings(const horizon::HorizonSettings& settings);
  void setTracks(const horizon::DayTracks& tracks);
  QSize sizeHint() const override { return {320, 320}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  horizon::HorizonSettings settings_;
  horizon::DayTracks tracks_;
};

}  // namespace skyfollow
