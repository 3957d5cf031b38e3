#pragma once
// NoiseWindow: the receiver noise window. It renders the noise form's display
// model: the present level in large figures, the strip chart of the last
// minutes, the run buttons (Start/Stop input, Measure Y, Cross-scan, Raster,
// Stop, Apply offsets) with the run's progress, the settings, the last
// results, the scan plot (power above cold sky against the offset, the
// measured points and the fitted profiles) and the measurement table. Every
// edit of a setting goes to the form, which checks, stores and applies it.

#include <QHash>
#include <QWidget>

#include "noise/noise_form.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace skyfollow {

class FigureLabel;
class NoisePlot;

class NoiseWindow : public QWidget {
  Q_OBJECT
 public:
  NoiseWindow(noise::NoiseForm::Hooks hooks, const noise::NoiseSettings& settings, QWidget* parent = nullptr);
  ~NoiseWindow() override;

  noise::NoiseForm& form() { return form_; }
  NoisePlot* stripChart() const { return strip_; }
  NoisePlot* scanPlot() const { return scan_; }
  QTableWidget* table() const { return table_; }
  // Fills the input chooser anew (audio devices come and go).
  void refreshInputChoices();

 private:
  void render(const QString& name);
  void showData();
  void showSettings();
  void readSettings();
  QPushButton* addButton(const char* component, const QString& text, const QString& name, const QString& hint);
  FigureLabel* addLabel(const char* component, const QString& name, const QString& hint);

  noise::NoiseForm form_;
  bool showingSettings_ = false;
  int tableRevision_ = -1;  // of the rows shown
  QHash<QString, FigureLabel*> labels_;
  QHash<QString, QPushButton*> buttons_;
  QHash<QString, QString> hints_;
  NoisePlot* strip_ = nullptr;
  NoisePlot* scan_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTimer* tick_ = nullptr;

  QComboBox* input_ = nullptr;
  QLineEdit* pcmPath_ = nullptr;
  QDoubleSpinBox* integration_ = nullptr;
  QSpinBox* bandLow_ = nullptr;
  QSpinBox* bandHigh_ = nullptr;
  QDoubleSpinBox* frequency_ = nullptr;
  QDoubleSpinBox* flux_ = nullptr;
  QComboBox* fluxAt_ = nullptr;
  QDoubleSpinBox* diameter_ = nullptr;
  QDoubleSpinBox* efficiency_ = nullptr;
  QDoubleSpinBox* systemNoise_ = nullptr;
  QDoubleSpinBox* beamwidth_ = nullptr;
  QDoubleSpinBox* span_ = nullptr;
  QSpinBox* points_ = nullptr;
  QDoubleSpinBox* settle_ = nullptr;
  QDoubleSpinBox* coldSky_ = nullptr;
  QComboBox* source_ = nullptr;
};

}  // namespace skyfollow
