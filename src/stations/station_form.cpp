/*
 * Drives the station database window without widgets. The constructor prepares the hidden grid and
 * routes component events to the handlers, and fire and run turn a UserError into an error box. A
 * grid click or a find picks a row, readRow turns its cells into figures, and the select handlers
 * copy them into the shared TrackingState and the main window's DX panel. A CALL3 hit of FastFind
 * waits in listChoice_ and takes the place of the row at the next select. Cell edits set unsaved_,
 * which keeps ReloadTable from overwriting them and drives the caption and the exit question.
 */
#include "stations/station_form.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

#include "core/number_format.h"
#include "core/user_error.h"
#include "core/work_files.h"
#include "stations/grid_ini.h"
#include "stations/station_table.h"

namespace skyfollow {

namespace {

// The station subsystem's category; local to this file so that other files
// of the subsystem can declare their own handle of it.
Q_LOGGING_CATEGORY(lcStations, "skyfollow.stations", QtInfoMsg)

const QString kForm2 = QStringLiteral("Form2");
// These are this window's own component names; Panel20 here is the find panel, while the "Panel20"
// sent to links_.mainDisplay is the main window's DX panel.
const QString kGrid = QStringLiteral("ProfGrid1");
const QString kFindPanel = QStringLiteral("Panel20");
const QString kFindBox = QStringLiteral("Edit1");
const QString kFindButton = QStringLiteral("ColorButton1");
const QString kDeleteDx = QStringLiteral("NoDxSelection");

// The number at the start of a cell's text: blanks, a sign, digits and, for
// a decimal, "." and more digits; the conversion stops at the first
// character that does not fit, and nothing readable gives 0.
long double leadingNumber(const QString& text, bool decimal) {
  QString digits;
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) digits += text[i++];
  bool point = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits += c;
    } else if (decimal && c == u'.' && !point) {
      point = true;
      digits += c;
    } else {
      break;
    }
  }
  bool ok = false;
  // When nothing readable was collected, digits is empty and ok stays false, hence 0; the value
  // passes through a double, so it carries only double precision.
  const double v = digits.toDouble(&ok);
  return ok ? v : 0.0L;
}

// |degrees| + |minutes| / 60 + |seconds| / 3600, negative for the negative
// hemisphere letter in either case; only the letter sets the sign.
long double angleFromCells(const QString& deg, const QString& min, const QString& sec, const QString& hemisphere,
                           QChar negative) {
  // The signs typed in the cells are dropped. For example, cells "-33", "52", "0" with hemisphere
  // "S" give -(33 + 52/60) = -33.8667, and the same cells with "N" give +33.8667.
  const long double v = std::fabs(leadingNumber(deg, false)) + std::fabs(leadingNumber(min, false)) / 60.0L +
                        std::fabs(leadingNumber(sec, false)) / 3600.0L;
  // Only the first character counts, without regard to case, so "south" flips for 'S'; an empty
  // hemisphere cell leaves the value positive.
  const bool flip = !hemisphere.isEmpty() && hemisphere[0].toUpper() == negative;
  return flip ? -v : v;
}

}  // namespace

StationForm::StationForm(StationFormLinks links) : links_(std::move(links)) {
  // The designed grid: 13 columns and the heading row, hidden until a file is loaded.
  GridTable empty = stationTableTemplate(1);
  empty.visible = false;
  grid.setTable(std::move(empty));
  grid.setFixedColumnsEditable(true);
  grid.setNumericColumns(stationNumericColumns());

  // The caption starts without the unsaved mark, which matches unsaved_ starting false.
  display.setCaption(kForm2, QString::fromLatin1(kStationWindowCaption));
  display.setVisible(kFindPanel, false);

  // Only changes of the shown text count. A change that touches other roles neither marks the
  // table unsaved nor makes the find columns stale.
  QObject::connect(&grid, &GridModel::dataChanged, &grid,
                   [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                     if (!roles.contains(Qt::DisplayRole)) return;
                     setUnsaved(true);
                     findColumnsStale_ = true;
                   });
  // A model reset, such as a whole-table load or import, only makes the find columns stale. It
  // leaves the unsaved state as it was, so an unsaved import has to be marked through markUnsaved.
  QObject::connect(&grid, &QAbstractItemModel::modelReset, &grid, [this] { findColumnsStale_ = true; });

  EventRouter& r = router;
  r.on(kGrid, UiEvent::Click, [this] { ProfGrid1Click(); });
  r.on(QStringLiteral("DxSelect"), UiEvent::Click, [this] { DxSelectClick(); });
  r.on(QStringLiteral("HomeStationSelect"), UiEvent::Click, [this] { HomeStationSelectClick(); });
  r.on(kDeleteDx, UiEvent::Click, [this] { NoDxSelectionClick(); });
  r.on(QStringLiteral("SaveINI"), UiEvent::Click, [this] { SaveINIClick(); });
  r.on(kFindButton, UiEvent::Click, [this] { ColorButton1Click(); });
  r.on(kForm2, UiEvent::Click, [this] { FormClick(); });
  r.on(kFindBox, UiEvent::Change, [this] { Edit1Change(); });
  r.on(QStringLiteral("AddStation"), UiEvent::Click, [this] { AddStationClick(); });
}

// Only UserError is caught; any other exception goes on to the caller. The action stops at the
// throw, so its later steps are not done.
bool StationForm::run(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const UserError& e) {
    links_.boxes.error(e.text());
    return false;
  }
}

bool StationForm::fire(const QString& component, UiEvent event) {
  // An unknown component or event gives false without running anything. Otherwise the result is
  // true even when the handler ended in an error box.
  if (!router.has(component, event)) return false;
  run([&] { router.fire(component, event); });
  return true;
}

void StationForm::Open() {
  links_.mainDisplay.setVisible(QStringLiteral("Panel20"), true);
  links_.mainDisplay.setVisible(QStringLiteral("Panel32"), false);
  // Without the hook the main window counts as standing at (0, 0), so the window goes to (100, 0).
  const QPoint main = mainWindowTopLeft ? mainWindowTopLeft() : QPoint();
  StationWindowPlacement p;
  p.left = main.x() + 100;
  p.top = main.y();
  if (showWindow) showWindow(p);
  // FormActivate runs after the show, and with no DX station shown it hides the DX panel that the
  // lines above just made visible.
  FormActivate();
}

void StationForm::FormActivate() {
  // With a DX station shown, the DX panel and the "Delete Dx Selection" button are left as they
  // are.
  if (links_.state.DxShown) return;
  // Once hidden, "Delete Dx Selection" stays hidden for the rest of the run.
  display.setVisible(kDeleteDx, false);
  links_.mainDisplay.setVisible(QStringLiteral("Panel20"), false);
}

void StationForm::applyRowEditing(int row) {
  // Rows below the boundary turn editing off and rows above turn it on; the boundary row itself
  // leaves it unchanged. Row 12 gives read-only, 460 gives editable and 459 keeps the previous
  // state; the heading row 0 and -1 also turn editing off.
  if (row < kBoundaryRow) grid.setEditing(false);
  if (row > kBoundaryRow) grid.setEditing(true);
}

void StationForm::ProfGrid1Click() {
  // A click in the grid drops any pending CALL3 choice, so from then on the select buttons act on
  // the clicked row.
  listChoice_.reset();
  DbRow = grid.currentRow();
  applyRowEditing(DbRow);
}

StationForm::StationRow StationForm::readRow(int row) const {
  // Texts are cut to 15 characters of location, 8 of call and 6 of locator. Numbers go through
  // leadingNumber, so "5 UTC" gives 5 and an empty cell gives 0.
  const auto text = [&](int col) { return grid.shownText(col, row); };
  StationRow s;
  s.location = text(kColLocation).left(15);
  s.call = text(kColCall).left(8);
  s.timeZone = leadingNumber(text(kColTimeZone), true);
  s.grid = text(kColLocator).left(6);
  s.height = leadingNumber(text(kColHeight), true);
  // Latitude is negative for 'S' and longitude for 'W', so both come out with north and east
  // positive.
  s.lat = angleFromCells(text(kColLatDeg), text(kColLatMin), text(kColLatSec), text(kColLatHemisphere), u'S');
  s.lon = angleFromCells(text(kColLonDeg), text(kColLonMin), text(kColLonSec), text(kColLonHemisphere), u'W');
  return s;
}

void StationForm::closeNow() {
  if (closeWindow) closeWindow();
}

void StationForm::showDxNow() {
  const TrackingState& s = links_.state;
  DisplayModel& m = links_.mainDisplay;
  m.setCaption(QStringLiteral("panel12"), s.DxCall);
  m.setCaption(QStringLiteral("Panel13"),
               s.DxLocation + u' ' + s.DxGrid + QStringLiteral("  ") + formatGeneral(s.DxHeight) + QStringLiteral("m ASL"));
  m.setVisible(QStringLiteral("Panel20"), true);
}

void StationForm::DxSelectClick() {
  // A pending CALL3 choice takes precedence over the current row and is used only once. The
  // default question comes only when showPlacedDx accepted the choice, that is when it is not at
  // the home location; the window closes in every case.
  if (listChoice_) {
    const DxPlacement p = *listChoice_;
    listChoice_.reset();
    if (showPlacedDx(p) && links_.boxes.confirm(QString::fromLatin1(kDxDefaultQuestion)) && links_.saveHomeSetup)
      links_.saveHomeSetup();
    return closeNow();
  }
  DbRow = grid.currentRow();
  // Row 0 is the heading and a negative row means no selection, so the window just closes and the
  // DX station stays as it was.
  if (DbRow <= 0) return closeNow();
  TrackingState& s = links_.state;
  const StationRow row = readRow(DbRow);
  s.DxLocation = row.location;
  s.DxCall = row.call;
  s.DxTimeZone = row.timeZone;
  s.DxGrid = row.grid;
  s.DxHeight = row.height;
  // An empty grid square is no location: two empty squares never match.
  const bool sameGrid = !s.HomeGrid.isEmpty() && s.HomeGrid == s.DxGrid;
  if (s.HomeLocation == s.DxLocation || sameGrid) {
    // The message goes 750 pixels right and 400 down of the main window's top-left corner.
    const QPoint main = mainWindowTopLeft ? mainWindowTopLeft() : QPoint();
    const QString text = QString::fromLatin1(kSameLocationText);
    if (showMessageAt) {
      showMessageAt(text, main + QPoint(750, 400));
    } else {
      links_.boxes.information(text);
    }
    links_.mainDisplay.setVisible(QStringLiteral("Panel20"), false);
    s.DxShown = false;
    return closeNow();
  }
  // Latitude and longitude are written only once the same-location test has passed.
  s.DxLat = row.lat;
  s.DxLon = row.lon;
  s.DxShown = true;
  showDxNow();
  links_.mainDisplay.setCaption(QString::fromLatin1(kDxSourcePanel),
                                QStringLiteral("Position: ") + dxSourceText(DxSource::StationTable));
  qCDebug(lcStations) << "DX station" << s.DxCall << s.DxLocation << "from row" << DbRow;
  // The home set-up is written only when the user confirms and the hook is set; the window closes
  // either way.
  if (links_.boxes.confirm(QString::fromLatin1(kDxDefaultQuestion)) && links_.saveHomeSetup) links_.saveHomeSetup();
  closeNow();
}

void StationForm::HomeStationSelectClick() {
  TrackingState& s = links_.state;
  if (listChoice_) {
    const DxPlacement p = *listChoice_;
    listChoice_.reset();
    // A CALL3 choice becomes the home station without any same-location test, and its texts are
    // cut to the same 15 and 8 characters as a table row.
    s.HomeLocation = p.location.left(15);
    s.HomeCall = p.call.left(8);
    s.HomeTimeZone = p.timeZoneHours;
    s.HomeGrid = p.grid;
    s.HomeHeight = p.heightM;
    s.HomeLat = p.latDeg;
    s.HomeLon = p.lonEastDeg;
    qCDebug(lcStations) << "Home station" << s.HomeCall << "from the CALL3 list";
    if (links_.boxes.confirm(QString::fromLatin1(kHomeDefaultQuestion)) && links_.saveHomeSetup)
      links_.saveHomeSetup();
    return closeNow();
  }
  DbRow = grid.currentRow();
  // Row 0 and no selection close the window and leave the home station unchanged.
  if (DbRow <= 0) return closeNow();
  const StationRow row = readRow(DbRow);
  s.HomeLocation = row.location;
  s.HomeCall = row.call;
  s.HomeTimeZone = row.timeZone;
  s.HomeGrid = row.grid;
  s.HomeHeight = row.height;
  s.HomeLat = row.lat;
  s.HomeLon = row.lon;
  qCDebug(lcStations) << "Home station" << s.HomeCall << s.HomeLocation << "from row" << DbRow;
  if (links_.boxes.confirm(QString::fromLatin1(kHomeDefaultQuestion)) && links_.saveHomeSetup)
    links_.saveHomeSetup();
  closeNow();
}

void StationForm::NoDxSelectionClick() {
  links_.state.DxShown = false;
  links_.mainDisplay.setVisible(QStringLiteral("Panel20"), false);
  display.setVisible(kDeleteDx, false);
  // Unlike the select handlers, this writes the home set-up without asking, so the removal of the
  // DX station becomes the default at once.
  if (links_.saveHomeSetup) links_.saveHomeSetup();
  closeNow();
}

void StationForm::saveTable() {
  // The working folder is read afresh and stored in TrackingState before the path is built. A
  // failed save throws before setUnsaved, so the table stays marked unsaved and the error reaches
  // run's error box.
  links_.state.WorkDir = currentWorkDir();
  const QString path = workFilePath(links_.state.WorkDir, QString::fromLatin1(kStationFileName));
  const GridResult r = GridIniSave(grid, path);
  if (!r) throw UserError(r.error);
  setUnsaved(false);
}

void StationForm::SaveINIClick() {
  saveTable();
  // When saveTable throws, this confirmation is never reached.
  links_.boxes.information(QString::fromLatin1(kStationSavedText));
}

void StationForm::AddStationClick() {
  if (askNewStation) askNewStation();
}

int StationForm::addStation(const NewStation& station) {
  // addStationRow chooses the row. The grid is made visible because the template starts hidden
  // when no file has been loaded yet.
  const int row = addStationRow(grid, station);
  grid.setVisible(true);
  grid.setCurrentCell(kColLocation, row);
  DbRow = row;
  // The new row becomes current with editing set by its position, so a row past the boundary is
  // editable at once.
  applyRowEditing(row);
  if (focusGrid) focusGrid();
  qCDebug(lcStations) << "Station" << station.call << "added in row" << row;
  return row;
}

void StationForm::ColorButton1Click() {
  display.setVisible(kFindPanel, true);
  if (focusFindBox) focusFindBox();
  // The find button stays hidden while the find panel is open; a successful find shows it again.
  display.setVisible(kFindButton, false);
}

void StationForm::FormClick() {
  display.setVisible(kFindPanel, true);
  if (focusFindBox) focusFindBox();
}

void StationForm::Edit1Change() { FindQuery = asciiUpper(display.caption(kFindBox)); }

bool StationForm::Edit1KeyPress(QChar key) {
  // Only Enter is used. Any other key gives false so the window handles it as usual.
  if (key != u'\r') return false;
  FastFind();
  return true;
}

const CallsignLookup& StationForm::lookup() {
  // The look-up is attempted only once, and a failed load is not retried. setCallsignLookup also
  // counts as an attempt.
  if (!lookupTried_) {
    lookupTried_ = true;
    const QString local = workFilePath(currentWorkDir(), QString::fromLatin1(kCtyFileName));
    QString error;
    // The working folder's file is used only when it exists and loads; otherwise the packaged file
    // is tried. When both fail, a warning is logged and lookup_ is returned as it is.
    if (!(QFileInfo::exists(local) && lookup_.load(local, &error)) &&
        !lookup_.load(QString::fromLatin1(kPackagedCtyPath), &error)) {
      qCWarning(lcStations) << "No call-sign look-up:" << error;
    }
  }
  return lookup_;
}

int StationForm::FastFind() {
  // The compared texts are rebuilt only after an edit or a reset has made them stale, so repeated
  // finds on an unchanged table reuse them.
  if (findColumnsStale_) {
    findColumns_ = findColumns(grid);
    findColumnsStale_ = false;
  }
  // Every find first drops an earlier CALL3 choice, so a find that fails leaves none pending.
  listChoice_.reset();
  // The scan starts at row 1, past the heading, and FindCell receives the matched text.
  int row = fastFindRow(findColumns_, FindQuery, 1, &FindCell);
  if (row < 0 && !FindQuery.isEmpty()) {
    // A whole call of the CALL3 list: chosen as it stands, position from its grid.
    if (const Call3List::Entry* e = call3().find(FindQuery); e && !e->grid.isEmpty()) {
      listChoice_ = fromList(*e);
      FindCell = e->call + u' ' + e->grid;
      // The box shows the call, a blank, its grid and " (CALL3)". Since no row is chosen, -1 is
      // returned even though the find succeeded.
      display.setCaption(kFindBox, FindCell + QStringLiteral(" (CALL3)"));
      if (focusGrid) focusGrid();
      display.setVisible(kFindPanel, false);
      display.setVisible(kFindButton, true);
      return -1;
    }
  }
  if (row < 0 && !FindQuery.isEmpty()) {
    // Not a location or prefix of the table: perhaps a whole call sign.
    if (const DxccEntity* e = lookup().resolve(FindQuery)) {
      // The location column is scanned from row 1 and the first match wins. Only text cells are
      // compared, case-insensitively, with the entity's name.
      for (int r = 1; r < grid.rowTotal(); ++r) {
        const GridCell& location = grid.cell(kColLocation, r);
        if (location.type == CellType::Text && location.text.compare(e->name, Qt::CaseInsensitive) == 0) {
          row = r;
          FindCell = e->name;
          break;
        }
      }
    }
  }
  if (row < 0) {
    display.setCaption(kFindBox, QString::fromLatin1(kNotFoundText));
    // The caption was set directly, so Edit1Change is called to make FindQuery follow the box's
    // new text.
    Edit1Change();
    return -1;
  }
  // On success the current cell moves to the location column of the found row. Editing follows
  // that row, and the find panel closes with the find button shown again.
  grid.setCurrentCell(kColLocation, row);
  applyRowEditing(row);
  if (focusGrid) focusGrid();
  display.setVisible(kFindPanel, false);
  display.setVisible(kFindButton, true);
  return row;
}

void StationForm::ReloadTable() {
  links_.state.WorkDir = currentWorkDir();
  // The CALL3 list too is read again at the next use.
  call3Tried_ = false;
  const QString path = workFilePath(links_.state.WorkDir, QString::fromLatin1(kStationFileName));
  // With unsaved edits, or with no file, the load is skipped and the grid stays as it is; the
  // current cell still moves to row 1.
  if (!unsaved_ && QFileInfo::exists(path)) {
    const GridResult r = GridIniLoad(grid, path);
    // A load replaces the table without touching a cell one by one, so it
    // leaves the table saved; a failed load leaves it as it was.
    if (!r) throw UserError(r.error);
  }
  grid.setCurrentCell(kColLocation, 1);
  // Kept edits may have left editing on: row 1 is in the read-only list.
  applyRowEditing(grid.currentRow());
}

void StationForm::markUnsaved() { setUnsaved(true); }

const Call3List& StationForm::call3() {
  if (!call3Tried_) {
    call3Tried_ = true;
    // The list is read once until ReloadTable clears call3Tried_; no result of load is checked
    // here.
    call3_.load(workFilePath(currentWorkDir(), QString::fromLatin1(kCall3FileName)));
  }
  return call3_;
}

int StationForm::userRowOfCall(const QString& call) const {
  // The search begins at kUserFirstRow, so a call that appears only in rows before it never
  // matches. Calls are compared trimmed and case-insensitively, and the first match wins.
  for (int r = kUserFirstRow; r < grid.rowTotal(); ++r)
    if (grid.shownText(kColCall, r).trimmed().compare(call, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

std::optional<DxPlacement> StationForm::fromList(const Call3List::Entry& e) {
  DxPlacement p;
  // The position is the centre of the grid square, and an entry whose square gives no centre is
  // not placed.
  if (!gridSquareCentre(e.grid, p.latDeg, p.lonEastDeg)) return std::nullopt;
  p.call = e.call;
  p.grid = e.grid;
  p.source = DxSource::Call3;
  const DxccEntity* country = lookup().resolve(e.call);
  p.location = country ? country->name : e.call;
  // Without a known country, the zone is the longitude divided by 15 and rounded: -112° gives
  // -7.47, which rounds to -7, and 7.5° gives round(0.5) = 1.
  p.timeZoneHours = country ? country->utcOffsetHours : std::round(p.lonEastDeg / 15.0);
  return p;
}

std::optional<DxPlacement> StationForm::placeCall(const QString& call, const QString& fallbackGrid) {
  // A call that fails isPlausibleCall is never placed, even when a grid is given.
  if (!isPlausibleCall(call)) return std::nullopt;
  if (const int r = userRowOfCall(call); r >= 0) {
    const StationRow row = readRow(r);
    DxPlacement p;
    p.call = row.call;
    p.location = row.location;
    p.grid = row.grid;
    // The long double figures of the row are narrowed to double.
    p.latDeg = static_cast<double>(row.lat);
    p.lonEastDeg = static_cast<double>(row.lon);
    p.heightM = static_cast<double>(row.height);
    p.timeZoneHours = static_cast<double>(row.timeZone);
    p.source = DxSource::StationTable;
    return p;
  }
  if (const Call3List::Entry* e = call3().find(call); e && !e->grid.isEmpty()) return fromList(*e);
  const DxccEntity* country = lookup().resolve(call);
  DxPlacement p;
  // The call is upper-cased only on the paths that do not use a table row or a CALL3 entry.
  p.call = call.toUpper();
  // The decoder's grid takes precedence over the country centre; the location stays empty when the
  // country is unknown.
  if (gridSquareCentre(fallbackGrid, p.latDeg, p.lonEastDeg)) {
    p.grid = normalGridSquare(fallbackGrid);
    p.source = DxSource::DecoderGrid;
    p.location = country ? country->name : QString();
    p.timeZoneHours = country ? country->utcOffsetHours : std::round(p.lonEastDeg / 15.0);
    return p;
  }
  if (!country) return std::nullopt;
  p.latDeg = country->latDeg;
  p.lonEastDeg = country->lonEastDeg;
  // For a country centre, the grid is the first four characters of the centre's locator.
  p.grid = maidenheadLocator(p.latDeg, p.lonEastDeg).left(4);
  p.location = country->name;
  p.timeZoneHours = country->utcOffsetHours;
  p.source = DxSource::CountryCentre;
  return p;
}

bool StationForm::showPlacedDx(const DxPlacement& p) {
  TrackingState& s = links_.state;
  // The grid is cut to 6 characters before it is compared and stored.
  const QString grid = p.grid.left(6);
  // The placement counts as at home when the non-empty home grid equals it without regard to case,
  // or when latitude and longitude both lie within 1e-6 degrees of home.
  if ((!s.HomeGrid.isEmpty() && s.HomeGrid.compare(grid, Qt::CaseInsensitive) == 0) ||
      (std::fabs(static_cast<double>(s.HomeLat) - p.latDeg) < 1e-6 &&
       std::fabs(static_cast<double>(s.HomeLon) - p.lonEastDeg) < 1e-6)) {
    qCWarning(lcStations) << "DX" << p.call << "stands at the home location; DX kept";
    return false;
  }
  s.DxLocation = p.location.left(15);
  s.DxCall = p.call.left(8);
  s.DxTimeZone = p.timeZoneHours;
  s.DxGrid = grid;
  s.DxHeight = p.heightM;
  s.DxLat = p.latDeg;
  s.DxLon = p.lonEastDeg;
  // Unlike DxSelectClick, nothing is asked and the window is not closed.
  s.DxShown = true;
  showDxNow();
  links_.mainDisplay.setCaption(QString::fromLatin1(kDxSourcePanel), QStringLiteral("Position: ") + dxSourceText(p.source));
  qCInfo(lcStations).noquote() << QStringLiteral("DX station %1 %2 (%3)").arg(s.DxCall, s.DxGrid, dxSourceText(p.source));
  return true;
}

void StationForm::setUnsaved(bool on) {
  // A repeated call with the same value returns early and leaves the caption untouched.
  if (unsaved_ == on) return;
  unsaved_ = on;
  QString caption = QString::fromLatin1(kStationWindowCaption);
  if (on) caption += QString::fromLatin1(kStationUnsavedMark);
  display.setCaption(kForm2, caption);
}

bool StationForm::SaveOnExit() {
  if (!unsaved_) return true;
  // No exits without saving and Cancel calls the exit off. Yes saves through run, so a failed save
  // shows its error and returns false.
  switch (links_.boxes.ask(QString::fromLatin1(kSaveOnExitQuestion))) {
    case MessageBoxes::Answer::Cancel: return false;
    case MessageBoxes::Answer::No: return true;
    case MessageBoxes::Answer::Yes: break;
  }
  return run([this] { saveTable(); });
}

}  // namespace skyfollow
