#pragma once
// NoisePlot: a small painted x-y chart for the Noise window: the strip chart
// of the noise level (a line against minutes) and the scan plot (measured
// points as dots and the fitted profiles as lines, power above cold sky
// against the pointing offset). Axes with round-number ticks, a legend, and
// a line broken wherever a point's y is not a number (a clipped or silent
// reading).
//
// The widget speaks for itself through its own accessible interface: its
// name, its hint as the description, and a text summary of what it shows as
// the value (the form writes the summary; screen readers cannot see dots).

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace skyfollow {

class NoisePlot : public QWidget {
  Q_OBJECT
 public:
  enum class Style { Line, Dots };
  struct Series {
    QString name;  // in the legend; empty: not listed
    QColor color;
    Style style = Style::Line;
    std::vector<QPointF> points;  // y NaN breaks a line
  };

  NoisePlot(const QString& name, const QString& hint, QWidget* parent = nullptr);

  void setAxes(const QString& xTitle, const QString& yTitle);
  // A fixed x range (the strip chart's last minutes); without it the points set it.
  void setXRange(std::optional<std::pair<double, double>> range);
  void setSeries(std::vector<Series> series);
  const std::vector<Series>& series() const { return series_; }
  // The text read to accessibility clients as the plot's value.
  void setSummary(const QString& text);
  const QString& summary() const { return summary_; }
  // Text drawn in the middle while there is nothing to plot.
  void setEmptyText(const QString& text);

  QSize sizeHint() const override { return {520, 220}; }
  QSize minimumSizeHint() const override { return {300, 150}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString xTitle_, yTitle_, emptyText_;
  std::optional<std::pair<double, double>> xRange_;
  std::vector<Series> series_;
  QString summary_;
};

// Installs the accessible interface of NoisePlot (once per process).
void installNoisePlotAccessibility();

}  // namespace skyfollow
