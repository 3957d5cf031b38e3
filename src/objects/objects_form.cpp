#include "objects/objects_form.h"

#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

#include "core/cycle_figures.h"
#include "core/number_format.h"
#include "core/time_base.h"
#include "core/work_files.h"
#include "objects/object_catalogue.h"
#include "objects/object_cells.h"
#include "objects/objects_settings.h"
#include "objects/planet_position.h"
#include "objects/precise_positions.h"
#include "objects/user_cell_input.h"

namespace skyfollow {

namespace {

Q_LOGGING_CATEGORY(lcObjects, "skyfollow.objects")

constexpr int kUserRow = 13;
constexpr int kSeparatorRow = 14;
constexpr int kRaCol = 3;
constexpr int kDecCol = 4;

const char* const kHeadings[ObjectsGrid::kCols] = {"Object", "Azimuth", "Elevation",
                                                   "R A",    "Declination", "GHA"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Colour of the name cell of a grid row (0x00BBGGRR).
std::uint32_t nameColor(int row) {
  if (row == 1) return 0x00FFFF;
  if (row <= 9) return 0xD9DBFF;
  if (row <= 12) return 0xFEF7B4;
  if (row == kUserRow) return 0xFFFF80;
  return 0x9FFFF1;
}

QString twoDigits(int v) { return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v); }

// "UTC ...  9 December 2024 ... 0013:45" (the prefix gives the clock's name).
QString dateTimeLine(const char* prefix, const TimeFields& f) {
  QString s = QString::fromLatin1(prefix);
  s += QStringLiteral(" ... ");
  s += u' ';
  s += QString::number(f.Day);
  s += u' ';
  s += QString::fromLatin1(kMonths[(f.Month + 11) % 12]);
  s += u' ';
  s += QString::number(f.Year);
  s += QStringLiteral(" ... ");
  s += twoDigits(f.Hour);
  s += twoDigits(f.Minute);
  s += u':';
  s += twoDigits(f.Second);
  return s;
}

// The main window's Moon/Sun figures that an object has none of.
const char* const kMoonPanels[] = {"Panel10", "Panel41", "Panel55", "Panel57",
                                   "Panel58", "Panel59", "Panel60", "Panel61"};

bool sameInput(const TrackingObjectsInput& a, const TrackingObjectsInput& b) {
  return a.Utc == b.Utc && a.HomeLatDeg == b.HomeLatDeg && a.HomeLonDeg == b.HomeLonDeg &&
         a.UserRaHours == b.UserRaHours && a.UserDecDeg == b.UserDecDeg &&
         a.DecimalPoint == b.DecimalPoint;
}

}  // namespace

ObjectsForm::ObjectsForm(ObjectsFormPeers peers) : peers_(std::move(peers)) {
  const QString dp = QLocale().decimalPoint();
  if (dp.size() == 1 && dp.at(0).unicode() < 0x80) decimalPoint_ = dp.at(0).toLatin1();

  display.setCaption(QStringLiteral("Form7"), QStringLiteral("LUNAX Tracking Objects"));
  display.setVisible(QStringLiteral("Form7"), false);
  display.setCaption(QStringLiteral("Panel1"), QStringLiteral("UTC DATE"));
  display.setCaption(QStringLiteral("Panel2"), QStringLiteral("0000:00"));
  display.setCaption(QStringLiteral("SaveHomeData"), QStringLiteral("Save User RA/Dec"));
  display.setCaption(QStringLiteral("ColorButton1"), QStringLiteral("Decimal Hours Selected"));
  display.setCaption(QStringLiteral("Label1"),
                     QStringLiteral("Select Tracking Object by clicking over Object Name."));
  showPreciseCaption();

  for (int col = 0; col < ObjectsGrid::kCols; ++col) {
    grid.setColor(col, 0, gridcolors::ButtonFace);
    grid.setColor(col, kSeparatorRow, gridcolors::ButtonFace);
  }
  setGridDesign();

  router.on(QStringLiteral("ProfGrid1"), UiEvent::Click, [this] { ProfGrid1Click(); });
  router.on(QStringLiteral("ColorButton1"), UiEvent::Click, [this] { ColorButton1Click(); });
  router.on(QStringLiteral("SaveHomeData"), UiEvent::Click, [this] { SaveHomeDataClick(); });
  router.on(QStringLiteral("PreciseButton"), UiEvent::Click, [this] { PreciseButtonClick(); });
}

ObjectsForm::~ObjectsForm() = default;

void ObjectsForm::Open() {
  activatedSinceOpen_ = false;
  display.setVisible(QStringLiteral("Form7"), true);
  peers_.timers.setEnabled(TimerId::Timer1, false);
  peers_.timers.setEnabled(TimerId::ObjectsTimer, true);
}

void ObjectsForm::FormActivate() {
  TrackingState& st = peers_.state;
  activatedSinceOpen_ = true;
  st.WorkDir = currentWorkDir();
  DmsDisplay = false;
  display.setCaption(QStringLiteral("ColorButton1"), QStringLiteral("Decimal Hours selected"));
  st.ObjectTracking = false;

  setGridDesign();
}

// Headings, names, colours and the two user cells.
void ObjectsForm::setGridDesign() {
  const TrackingState& st = peers_.state;
  for (int col = 0; col < ObjectsGrid::kCols; ++col) grid.setText(col, 0, kHeadings[col]);
  for (int row = 1; row < ObjectsGrid::kRows; ++row) {
    if (row == kSeparatorRow) continue;
    const char* name = row <= 12        ? ObjectCatalogue[row - 1].Name
                       : row == kUserRow ? "User RA/Dec"
                                         : kPlanetElements[row - kSeparatorRow - 1].Name;
    grid.setText(0, row, name);
    grid.setColor(0, row, nameColor(row));
  }
  grid.setText(kRaCol, kUserRow, formatFixed2(st.UserRA, 0, decimalPoint_));
  grid.setText(kDecCol, kUserRow, formatFixed2(st.UserDec, 0, decimalPoint_));
}

void ObjectsForm::FormClose() {
  peers_.timers.setEnabled(TimerId::ObjectsTimer, false);
  peers_.state.SunSelected = false;
  peers_.mainDisplay.setItemIndex(QStringLiteral("TabSet1"), -1);
  peers_.timers.setEnabled(TimerId::Timer1, true);
  handBackToCycle();
  display.setVisible(QStringLiteral("Form7"), false);
}

void ObjectsForm::HiddenByMainWindow() {
  TrackingState& st = peers_.state;
  if (!peers_.timers.isEnabled(TimerId::ObjectsTimer) || st.ObjectTracking) return;
  if (SelectedRow != 0) {
    // Re-opened after a choice and left without a new one: the chosen object
    // goes on, with the main window's clock running again.
    st.ObjectTracking = true;
    return;
  }
  FormClose();
}

// The main window's panels as the Moon/Sun cycle wants them: the DX panel,
// the station database button and the refraction switch come back.
void ObjectsForm::handBackToCycle() {
  peers_.state.ObjectTracking = false;
  DisplayModel& m = peers_.mainDisplay;
  m.setVisible(QStringLiteral("Panel20"), true);
  m.setVisible(QStringLiteral("ColorButton6"), true);
  m.setVisible(QStringLiteral("Panel5"), true);
}

void ObjectsForm::ProfGrid1Click() {
  const int row = grid.currentRow();
  const int col = grid.currentCol();
  if (row == kSeparatorRow) {
    grid.setSelectionColor(gridcolors::ButtonFace);
    return;
  }
  if (row < 1 || row >= ObjectsGrid::kRows) return;  // the headings select nothing
  grid.setSelectionColor(gridcolors::SkyBlue);
  if (row == kUserRow && (col == kRaCol || col == kDecCol)) {
    grid.setEditing(true);
    return;
  }
  grid.setEditing(false);
  SelectedRow = row;
  TrackingState& st = peers_.state;
  st.ObjectTracking = true;
  DisplayModel& m = peers_.mainDisplay;
  m.setCaption(QStringLiteral("Panel101"), QString::fromStdString(grid.text(0, row)));
  m.setVisible(QStringLiteral("Panel5"), false);
  m.setVisible(QStringLiteral("Panel20"), false);
  m.setVisible(QStringLiteral("ColorButton6"), false);
  for (const char* name : kMoonPanels) m.setVisible(QString::fromLatin1(name), false);
  display.setVisible(QStringLiteral("Form7"), false);
}

bool ObjectsForm::ProfGrid1KeyPress(const QString& text, int caret, QChar key) const {
  return acceptUserCellKey(text, caret, key, QChar::fromLatin1(decimalPoint_));
}

void ObjectsForm::setUserCellText(int col, const QString& text) {
  if (col != kRaCol && col != kDecCol) return;
  grid.setText(col, kUserRow, text.toStdString());
}

void ObjectsForm::ColorButton1Click() {
  DmsDisplay = !DmsDisplay;
  display.setCaption(QStringLiteral("ColorButton1"), DmsDisplay
                                                         ? QStringLiteral("Deg Min Secs  selected")
                                                         : QStringLiteral("Decimal Hours selected"));
}

void ObjectsForm::SaveHomeDataClick() {
  if (peers_.saveHomeSetup) peers_.saveHomeSetup();
}

void ObjectsForm::PreciseButtonClick() {
  setPrecisePositions(!precise_);
  TrackingState& st = peers_.state;
  st.WorkDir = currentWorkDir();
  writePrecisePositions(st.WorkDir, precise_);
}

void ObjectsForm::loadSettings() {
  peers_.state.WorkDir = currentWorkDir();
  setPrecisePositions(readPrecisePositions(peers_.state.WorkDir));
}

void ObjectsForm::setPrecisePositions(bool on) {
  precise_ = on;
  showPreciseCaption();
}

void ObjectsForm::showPreciseCaption() {
  display.setCaption(QStringLiteral("PreciseButton"), precise_
                                                          ? QStringLiteral("Precise Positions On")
                                                          : QStringLiteral("Classic Positions"));
}

void ObjectsForm::readUserCells() {
  TrackingState& st = peers_.state;
  // A cell that holds no number keeps the last good value.
  if (auto ra = parseUserCell(grid.text(kRaCol, kUserRow), UserCellKind::RightAscension, decimalPoint_))
    st.UserRA = *ra;
  if (auto dec = parseUserCell(grid.text(kDecCol, kUserRow), UserCellKind::Declination, decimalPoint_))
    st.UserDec = *dec;
}

void ObjectsForm::writeDateLines(DateTime utc) {
  TrackingState& st = peers_.state;
  const TimeFields u = decodeDateTime(utc);
  const double zoneMinutes =
      static_cast<double>(std::llrint(st.HomeTimeZone * 60)) + (st.DaylightSaving ? 60 : 0);
  const TimeFields local = decodeDateTime(addMinutes(utc, zoneMinutes));
  display.setCaption(QStringLiteral("Panel1"), dateTimeLine("UTC", u));
  display.setCaption(QStringLiteral("Panel2"), dateTimeLine("Local", local));
  // The main window's clocks run on with this tick wherever its cycle does
  // not: UTC with the test marker, both local times and their dates.
  DisplayModel& m = peers_.mainDisplay;
  if (st.ObjectTracking || cycleStandsStill(peers_.timers)) writeClockFigures(st, m, utc);
  if (st.ObjectTracking) {
    m.setCaption(QStringLiteral("Panel9"), QString());
    m.setCaption(QStringLiteral("Panel49"), QString());
  }
}

void ObjectsForm::Timer1Timer() {
  TrackingState& st = peers_.state;
  const DateTime utc = TimeBase(st, peers_.clock);
  writeDateLines(utc);
  readUserCells();

  TrackingObjectsInput in;
  in.Utc = decodeDateTime(utc);
  in.HomeLatDeg = st.HomeLat;
  in.HomeLonDeg = st.HomeLon;
  in.UserRaHours = st.UserRA;
  in.UserDecDeg = st.UserDec;
  in.DecimalPoint = decimalPoint_;
  if (precise_) {
    if (!precisePositions_) precisePositions_ = std::make_unique<PrecisePositions>();
    const auto& places = precisePositions_->compute(utc, static_cast<double>(st.HomeHeight), in);
    // Where the precise computation fails (a station beyond the poles, no
    // ephemeris) the classic figures serve rather than none.
    const bool valid =
        std::all_of(places.begin(), places.end(), [](const PrecisePlace& p) { return p.valid; });
    tick_ = valid ? computeTrackingObjects(in, places) : computeTrackingObjects(in);
    if (valid != preciseValid_) {
      preciseValid_ = valid;
      if (!valid) qCWarning(lcObjects) << "Precise positions unavailable; the classic figures serve";
      else qCInfo(lcObjects) << "Precise positions available again";
    }
    classicValid_ = false;
  } else {
    // The classic figures depend on the whole second only: the ticks of the
    // same second, station and user position reuse the first one's rows.
    TrackingObjectsInput key = in;
    key.Utc.MSec = 0;
    if (!classicValid_ || !sameInput(key, classicInput_)) {
      tick_ = computeTrackingObjects(key);
      classicInput_ = key;
      classicValid_ = true;
    }
  }
  UpdateCatalogueRows();
  UpdatePlanetRows();
  // What the main window's cycle alone computes is dimmed while it stands
  // still, and the Moon's figures are empty while an object is tracked.
  showFigureFreshness(peers_.mainDisplay, FigureSources{!cycleStandsStill(peers_.timers), SelectedRow != 0,
                                                        st.ObjectTracking});
  if (peers_.trackingDecision) peers_.trackingDecision();
}

void ObjectsForm::UpdateCatalogueRows() {
  for (const TrackingObjectRow& row : tick_.Rows) {
    if (row.GridRow <= kUserRow) writeRow(row);
  }
}

void ObjectsForm::UpdatePlanetRows() {
  for (const TrackingObjectRow& row : tick_.Rows) {
    if (row.GridRow > kSeparatorRow) writeRow(row);
  }
}

void ObjectsForm::writeRow(const TrackingObjectRow& row) {
  const ObjectCellTexts& t = row.texts(DmsDisplay);
  const int r = row.GridRow;
  grid.setText(1, r, t.Azimuth);
  grid.setText(2, r, t.Elevation);
  if (!row.UserRaDecCells) {
    grid.setText(kRaCol, r, t.Ra);
    grid.setText(kDecCol, r, t.Declination);
  }
  grid.setText(5, r, t.Gha);
  // The colour follows the elevation of this tick: silver below the horizon,
  // wheat behind the station's horizon profile, the grid's colour again once
  // the object has risen above both.
  const bool behind = !row.BelowHorizon && !horizon.isFlat() && row.ElDeg < horizon.elevationAt(row.AzDeg);
  if (r >= 0 && r < ObjectsGrid::kRows) behind_[r] = behind;
  const std::uint32_t color = row.BelowHorizon ? gridcolors::Silver
                              : behind         ? gridcolors::Wheat
                                               : gridcolors::MoneyGreen;
  for (int col = 1; col < ObjectsGrid::kCols; ++col) grid.setColor(col, r, color);
  if (r == SelectedRow) writeSelectedOutputs(row);
}

bool ObjectsForm::rowBehindHorizon(int gridRow) const {
  return gridRow >= 0 && gridRow < ObjectsGrid::kRows && behind_[gridRow];
}

void ObjectsForm::writeSelectedOutputs(const TrackingObjectRow& row) {
  TrackingState& st = peers_.state;
  DisplayModel& m = peers_.mainDisplay;
  st.AzSource = row.AzDeg;
  st.ElSource = row.ElDeg;
  m.setCaption(QStringLiteral("Panel7"), formatFixed(row.AzDeg, 15, st.Resolution));
  m.setCaption(QStringLiteral("Panel8"), formatFixed(row.ElDeg, 15, st.Resolution));
  const ObjectCellTexts& t = row.texts(DmsDisplay);
  const QChar degree(0xB0);
  if (!row.UserRaDecCells) {
    m.setCaption(QStringLiteral("Panel1703"),
                 QStringLiteral("RA ") + QString::fromStdString(formatSexagesimal(row.RaHours)));
    m.setCaption(QStringLiteral("Panel1702"),
                 QStringLiteral("Dec ") + QString::fromStdString(t.Declination) + degree);
  } else {
    // The user's position is typed in the grid; the R.A. and Dec. of the
    // body tracked before it do not belong to it.
    m.setCaption(QStringLiteral("Panel1703"), QString());
    m.setCaption(QStringLiteral("Panel1702"), QString());
  }
  m.setCaption(QStringLiteral("Panel1704"), QStringLiteral("GHA ") + QString::fromStdString(t.Gha) + degree);
}

}  // namespace skyfollow
