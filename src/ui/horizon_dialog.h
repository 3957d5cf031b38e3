#pragma once
// HorizonDialog: the home station's horizon profile and mount limits. A table
// of (azimuth, elevation) points beside a polar plot of the profile with
// today's Moon and Sun tracks, the mount's lowest and highest elevation and
// its azimuth sector, and import and export of the profile as CSV.

#include <QDialog>

#include "horizon/horizon_settings.h"
#include "horizon/sky_tracks.h"

class QCheckBox;
class QDoubleSpinBox;
class QTableWidget;

namespace skyfollow {

class HorizonPlot;

class HorizonDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HorizonDialog(QWidget* parent = nullptr);

  void setSettings(const horizon::HorizonSettings& settings);
  // The settings as edited: table rows checked, sorted and de-duplicated.
  horizon::HorizonSettings settings() const;
  void setTracks(const horizon::DayTracks& tracks);

  // Imports a CSV file into the table; the refused lines are listed in a
  // message box. False when the file cannot be read.
  bool importCsv(const QString& path);
  bool exportCsv(const QString& path);

  QTableWidget* table() const { return table_; }

 private:
  void fillTable(const horizon::HorizonProfile& profile);
  void refreshPlot();

  QTableWidget* table_ = nullptr;
  HorizonPlot* plot_ = nullptr;
  QDoubleSpinBox* minEl_ = nullptr;
  QDoubleSpinBox* maxEl_ = nullptr;
  QCheckBox* sectorOn_ = nullptr;
  QDoubleSpinBox* azFrom_ = nullptr;
  QDoubleSpinBox* azTo_ = nullptr;
};

}  // namespace skyfollow
