#pragma once
// "Add station": a small dialog of the station database window that puts a
// station into the next free user row from its call sign, locator (or exact
// position), height and time zone. The checks, the proposals and the row
// are the station logic's (StationEntry); the dialog shows the fields, the
// proposed time zone and position as they follow from what is typed, and the
// reason when the entry cannot be taken. It is modal to the station window
// only: the main window and its timers go on.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace skyfollow {

class StationForm;

class AddStationDialog : public QDialog {
  Q_OBJECT
 public:
  AddStationDialog(StationForm& form, QWidget* parent);

  // Empties the fields for the next station.
  void clear();
  // Checks the entry; adds the station and closes on success, else shows why.
  void accept() override;

 private:
  QLineEdit* field(const char* name, const QString& label, const QString& description);
  void proposeTimeZone();
  void proposePosition();

  StationForm& form_;
  QLineEdit* call_ = nullptr;
  QLineEdit* location_ = nullptr;
  QLineEdit* locator_ = nullptr;
  QLineEdit* latitude_ = nullptr;
  QLineEdit* longitude_ = nullptr;
  QLineEdit* height_ = nullptr;
  QLineEdit* timeZone_ = nullptr;
  QLabel* error_ = nullptr;
  bool timeZoneTyped_ = false;
};

}  // namespace skyfollow
