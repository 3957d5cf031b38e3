#pragma once
// TForm2: the station database window ("LUNAX Dx Data Base"). It shows the
// station table in a GridView, the selection and save buttons and the
// fast-find panel, renders the station logic's display model and forwards
// the component events to it. It is created hidden with the main window and
// hidden again, not destroyed, when the user closes it.

#include <QHash>
#include <QString>
#include <QWidget>

#include "core/display_model.h"
#include "stations/station_form.h"

class QLineEdit;

namespace skyfollow {

class AddStationDialog;
class GridView;
class DisplayPanel;

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  // `mainWindow` gives the position the window opens at and the same-location message's place.
  TForm2(StationForm& form, QWidget* mainWindow);
  ~TForm2() override;

  QWidget* component(const QString& name) const { return items_.value(name); }
  GridView* grid() const { return grid_; }
  // The "Add station" dialog once it has been opened, else nullptr.
  AddStationDialog* addStationDialog() const { return addStation_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void render(const QString& name, DisplayModel::Property what);
  void place(const StationWindowPlacement& p);

  StationForm& form_;
  QWidget* mainWindow_;
  QHash<QString, QWidget*> items_;
  GridView* grid_ = nullptr;
  DisplayPanel* findPanel_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  AddStationDialog* addStation_ = nullptr;  // made on first use
};

}  // namespace skyfollow
