/*
 * Moves the home set-up values between the shared TrackingState and the set-up file, and shows
 * them on the main window's controls. Saving snapshots the state into a HomeSetupRecord and writes
 * it atomically; loading reads the file's last complete record and applies it field by field with
 * range checks that report the fields left alone. It then updates edit boxes, captions and radio
 * groups through helpers that fire Change or Click handlers only when the shown value really
 * changes, so loading triggers the same reactions as user input.
 */
#include "stations/home_setup.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/atomic_file.h"
#include "core/form_core.h"
#include "core/number_format.h"
#include "core/user_error.h"
#include "core/work_files.h"

namespace skyfollow {
namespace {

// The values the beam-width radio groups store for their items 0..5; a
// loaded width selects the item whose value it equals exactly.
constexpr ext kBeamWidths[] = {0.05L, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L};

// The bands the frequency panel steps through are numbered 1 to 12.
constexpr std::int32_t kBandCount = 12;

// Returns -1 when the width matches no item, e.g. 0.25; the caller then leaves the radio group as
// it is.
int beamWidthItem(ext width) {
  for (int i = 0; i < static_cast<int>(std::size(kBeamWidths)); ++i)
    if (width == kBeamWidths[i]) return i;
  return -1;
}

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

// Latitudes are picked out by field name so applyHomeSetup can add the +-90 limit to the finite
// check every real gets.
bool isLatitude(const char* name) {
  return QLatin1String(name) == QLatin1String("HomeLat") || QLatin1String(name) == QLatin1String("DxLat");
}

}  // namespace

HomeSetupRecord homeSetupFromState(const TrackingState& s) {
  HomeSetupRecord r;
  r.HomeLat = s.HomeLat;
  r.HomeLon = s.HomeLon;
  r.HomeHeight = s.HomeHeight;
  r.HomeTimeZone = s.HomeTimeZone;
  r.DxLat = s.DxLat;
  r.DxLon = s.DxLon;
  r.DxHeight = s.DxHeight;
  r.DxTimeZone = s.DxTimeZone;
  r.AzOffSet = s.AzOffSet;
  r.ElOffSet = s.ElOffSet;
  r.AzBW = s.AzBW;
  r.ElBW = s.ElBW;
  r.ParkAz = s.ParkAz;
  r.ParkEl = s.ParkEl;
  r.TxFreqKHz = s.TxFreqKHz;
  r.HeadingAz = s.HeadingAz;
  r.HeadingEl = s.HeadingEl;
  r.UserRA = s.UserRA;
  r.UserDec = s.UserDec;
  r.RefractionOn = s.RefractionOn;
  r.SunSelected = s.SunSelected;
  r.DxShown = s.DxShown;
  r.FreqMHz = s.FreqMHz;
  r.HomeLocation = s.HomeLocation;
  r.DxLocation = s.DxLocation;
  r.HomeCall = s.HomeCall;
  r.DxCall = s.DxCall;
  r.HomeGrid = s.HomeGrid;
  r.DxGrid = s.DxGrid;
  r.BandIndex = s.BandIndex;
  r.TrackMode = s.TrackMode;
  return r;
}

QStringList applyHomeSetup(const HomeSetupRecord& r, TrackingState& s) {
  QStringList rejected;
  // The reals: the record's field order, each into the state field of the same name.
  HomeSetupRecord current = homeSetupFromState(s);
  for (const HomeSetupRealField& f : homeSetupRealFields()) {
    const ext v = r.*f.member;
    const bool usable = std::isfinite(v) && (!isLatitude(f.name) || std::fabs(v) <= 90);
    if (usable)
      current.*f.member = v;
    else
      rejected << QString::fromLatin1(f.label);
  }
  s.HomeLat = current.HomeLat;
  s.HomeLon = current.HomeLon;
  s.HomeHeight = current.HomeHeight;
  s.HomeTimeZone = current.HomeTimeZone;
  s.DxLat = current.DxLat;
  s.DxLon = current.DxLon;
  s.DxHeight = current.DxHeight;
  s.DxTimeZone = current.DxTimeZone;
  s.AzOffSet = current.AzOffSet;
  s.ElOffSet = current.ElOffSet;
  s.AzBW = current.AzBW;
  s.ElBW = current.ElBW;
  s.ParkAz = current.ParkAz;
  s.ParkEl = current.ParkEl;
  s.TxFreqKHz = current.TxFreqKHz;
  s.HeadingAz = current.HeadingAz;
  s.HeadingEl = current.HeadingEl;
  s.UserRA = current.UserRA;
  s.UserDec = current.UserDec;

  // Switches, frequency and texts are taken without checks; texts are only cut to their field
  // widths.
  s.RefractionOn = r.RefractionOn;
  s.SunSelected = r.SunSelected;
  s.DxShown = r.DxShown;
  s.FreqMHz = r.FreqMHz;
  s.HomeLocation = r.HomeLocation.left(kHomeLocationWidth);
  s.DxLocation = r.DxLocation.left(kHomeLocationWidth);
  s.HomeCall = r.HomeCall.left(kHomeCallWidth);
  s.DxCall = r.DxCall.left(kHomeCallWidth);
  s.HomeGrid = r.HomeGrid.left(kHomeGridWidth);
  s.DxGrid = r.DxGrid.left(kHomeGridWidth);
  // Band 0 (no band chosen) to 12; stepping the band from a value far outside
  // would overflow.
  if (r.BandIndex >= 0 && r.BandIndex <= kBandCount)
    s.BandIndex = r.BandIndex;
  else
    rejected << QStringLiteral("band index");
  // Stop points 0 to 2 match the three items of its radio group.
  if (r.TrackMode >= 0 && r.TrackMode <= 2)
    s.TrackMode = r.TrackMode;
  else
    rejected << QStringLiteral("tracking stop point");
  return rejected;
}

void writeHomeSetupFile(const QString& path, const HomeSetupRecord& r) {
  // The UserError carries the file name and the system's reason to the caller.
  if (const auto reason = writeFileAtomically(path, encodeHomeSetupRecord(r))) {
    throw UserError(QStringLiteral("The Home Set up Data File \"%1\" could not be saved: %2")
                        .arg(shownPath(path), *reason));
  }
}

std::optional<HomeSetupRecord> readHomeSetupFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Whole records only: a file 2.5 records long gives 2, and the half record at the end is
  // ignored.
  const qint64 records = file.size() / kHomeSetupRecordSize;
  // A file shorter than one record yields a default record rather than an error.
  if (records == 0) return HomeSetupRecord{};
  QByteArray bytes;
  // The last complete record starts (records - 1) record sizes in; a failed seek leaves bytes
  // empty, which the size check turns into an error.
  if (file.seek((records - 1) * kHomeSetupRecordSize)) bytes = file.read(kHomeSetupRecordSize);
  if (bytes.size() != kHomeSetupRecordSize) {
    // The file's own error is reported when there is one, else the read simply came up short.
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                : QStringLiteral("the file ended early");
    throw UserError(QStringLiteral("The Home Set up Data File \"%1\" could not be read: %2")
                        .arg(shownPath(path), reason));
  }
  return decodeHomeSetupRecord(bytes);
}

HomeSetup::HomeSetup(FormCore& form) : form_(form) {}

void HomeSetup::SaveHomeSetup() {
  TrackingState& s = form_.state;
  // The working folder is looked up again on each save, so the file follows the current folder.
  s.WorkDir = currentWorkDir();
  // If writing throws, the confirmation below is not shown.
  writeHomeSetupFile(workFilePath(s.WorkDir, QString::fromLatin1(kHomeSetupFileName)), homeSetupFromState(s));
  form_.svc.boxes.information(QString::fromLatin1(kHomeSetupSavedText));
}

void HomeSetup::LoadHomeSetup() {
  TrackingState& s = form_.state;
  s.WorkDir = currentWorkDir();
  const QString path = workFilePath(s.WorkDir, QString::fromLatin1(kHomeSetupFileName));
  const std::optional<HomeSetupRecord> record = readHomeSetupFile(path);
  // A file that cannot be opened leaves every state value as it was.
  if (!record) {
    // The first line is the program's own; the second says which file and
    // what happens now.
    form_.svc.boxes.warning(
        QStringLiteral("File not found\n\"%1\" does not exist: the built-in home station is used "
                       "(latitude %2, longitude %3).")
            .arg(shownPath(path), formatGeneral(s.HomeLat), formatGeneral(s.HomeLon)));
    return;
  }
  const QStringList rejected = applyHomeSetup(*record, s);
  // Controls show the applied values before any damage warning appears.
  showLoadedValues();
  if (!rejected.isEmpty())
    form_.svc.boxes.warning(
        QStringLiteral("The Home Set up Data File \"%1\" is damaged: its %2 cannot be used, so the "
                       "start-up value is kept.")
            .arg(shownPath(path), rejected.join(QStringLiteral(", "))));
}

void HomeSetup::showLoadedValues() {
  const TrackingState& s = form_.state;
  setEditText(QStringLiteral("Edit3"), formatFixed(s.HeadingAz, 3, 1));
  setEditText(QStringLiteral("Edit4"), formatFixed(s.HeadingEl, 3, 1));
  form_.display.setCaption(QStringLiteral("Panel1701"), QString::number(s.FreqMHz) + QStringLiteral(" MHz"));
  // A radio group clamps an index beyond its three items, as its control does.
  selectItem(QStringLiteral("RadioGroup1"), std::clamp(s.TrackMode, -1, 2));
  if (const int item = beamWidthItem(s.AzBW); item >= 0) selectItem(QStringLiteral("RadioGroup3"), item);
  if (const int item = beamWidthItem(s.ElBW); item >= 0) selectItem(QStringLiteral("RadioGroup4"), item);
  setEditText(QStringLiteral("Edit1"), formatFixed(s.ParkAz, 3, 1));
  setEditText(QStringLiteral("Edit2"), formatFixed(s.ParkEl, 3, 1));
  form_.display.setCaption(QStringLiteral("Panel45"), formatFixed(s.TxFreqKHz, 4, 1));
}

void HomeSetup::setEditText(const QString& edit, const QString& text) {
  // Comparing first keeps the Change handler from running when the box already shows this text.
  if (form_.display.caption(edit) == text) return;
  form_.display.setCaption(edit, text);
  form_.fire(edit, UiEvent::Change);
}

void HomeSetup::selectItem(const QString& group, int index) {
  // Comparing first keeps the Click handler from running when the item is already selected.
  if (form_.display.itemIndex(group) == index) return;
  form_.display.setItemIndex(group, index);
  form_.fire(group, UiEvent::Click);
}

}  // namespace skyfollow
