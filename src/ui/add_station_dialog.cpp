#include "ui/add_station_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/number_format.h"
#include "stations/home_setup_record.h"
#include "stations/station_entry.h"
#include "stations/station_form.h"

namespace skyfollow {

AddStationDialog::AddStationDialog(StationForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("AddStationDialog"));
  setWindowTitle(QStringLiteral("Add station"));
  setAccessibleName(QStringLiteral("Add station"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  layout->addLayout(fields);
  const auto add = [&](QLineEdit* edit) {
    auto* label = new QLabel(edit->accessibleName() + QLatin1Char(':'), this);
    label->setBuddy(edit);
    fields->addRow(label, edit);
  };
  add(call_ = field("AddCall", QStringLiteral("Call sign"), QStringLiteral("1 to 8 letters, digits or /")));
  add(location_ = field("AddLocation", QStringLiteral("Location"),
                        QStringLiteral("At most 15 characters; the call sign when left empty")));
  add(locator_ = field("AddLocator", QStringLiteral("Locator"),
                       QStringLiteral("4 or 6 characters, such as JO22 or JO22ab")));
  add(latitude_ = field("AddLatitude", QStringLiteral("Latitude"),
                        QStringLiteral("Degrees, north positive; the locator square's centre when left empty")));
  add(longitude_ = field("AddLongitude", QStringLiteral("Longitude"),
                         QStringLiteral("Degrees, east positive; the locator square's centre when left empty")));
  add(height_ = field("AddHeight", QStringLiteral("Height m"), QStringLiteral("Metres above sea level")));
  add(timeZone_ = field("AddTimeZone", QStringLiteral("Time zone"),
                        QStringLiteral("Hours east of UTC; proposed from the call's country")));
  call_->setMaxLength(kHomeCallWidth);
  location_->setMaxLength(kHomeLocationWidth);
  locator_->setMaxLength(6);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("AddStationError"));
  error_->setAccessibleName(QStringLiteral("Entry problem"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #b00020;"));
  layout->addWidget(error_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Add"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("AddStationOk"));
  buttons->button(QDialogButtonBox::Ok)->setAccessibleDescription(
      QStringLiteral("Put the station into the next free row of the user area"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("AddStationCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &AddStationDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(call_, &QLineEdit::textEdited, this, &AddStationDialog::proposeTimeZone);
  connect(timeZone_, &QLineEdit::textEdited, this, [this] { timeZoneTyped_ = !timeZone_->text().isEmpty(); });
  connect(locator_, &QLineEdit::textEdited, this, &AddStationDialog::proposePosition);
}

QLineEdit* AddStationDialog::field(const char* name, const QString& label, const QString& description) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setAccessibleName(label);
  edit->setAccessibleDescription(description);
  edit->setToolTip(description);
  return edit;
}

void AddStationDialog::clear() {
  for (QLineEdit* e : {call_, location_, locator_, latitude_, longitude_, height_, timeZone_}) e->clear();
  latitude_->setPlaceholderText({});
  longitude_->setPlaceholderText({});
  error_->clear();
  timeZoneTyped_ = false;
  call_->setFocus();
}

// The call's country proposes the time zone until one is typed.
void AddStationDialog::proposeTimeZone() {
  if (timeZoneTyped_) return;
  const auto zone = form_.proposedTimeZone(call_->text());
  timeZone_->setText(zone ? formatGeneral(*zone) : QString());
}

// The locator square's centre shows as the position the station gets when
// none is typed.
void AddStationDialog::proposePosition() {
  const auto centre = locatorCentre(locator_->text());
  latitude_->setPlaceholderText(centre ? QString::number(centre->latDeg, 'f', 4) : QString());
  longitude_->setPlaceholderText(centre ? QString::number(centre->lonEastDeg, 'f', 4) : QString());
}

void AddStationDialog::accept() {
  const StationEntry entry{call_->text(),      location_->text(), locator_->text(), latitude_->text(),
                           longitude_->text(), height_->text(),   timeZone_->text()};
  const StationEntryCheck check = form_.checkEntry(entry);
  if (!check.station) {
    error_->setText(check.error);
    error_->setAccessibleDescription(check.error);
    return;
  }
  error_->clear();
  if (form_.run([&] { form_.addStation(*check.station); })) QDialog::accept();
}

}  // namespace skyfollow
