#pragma once
// StationForm: the logic of the station database window (TForm2, caption
// "LUNAX Dx Data Base"), free of widgets. It owns the station table
// (ProfGrid1, a GridModel), the window's own display model and event routing
// (component names such as "Panel20", "Edit1" and "ColorButton1" are this
// window's, not the main window's), and the window's handlers:
//
//   ProfGrid1Click           rows 1-458 read-only, rows from 460 editable, 459 as it was
//   DxSelectClick            the current row becomes the DX station, unless it is the home
//                            location; the main window's DX panel is written at once
//   HomeStationSelectClick   the current row becomes the home station
//   NoDxSelectionClick       no DX station any more
//   SaveINIClick             the table to "DADORIDOR.ini"
//   ColorButton1Click, FormClick, Edit1Change, Edit1KeyPress, FastFind   the fast find
//   AddStationClick          opens the "Add station" dialog (StationEntry), whose
//                            station goes into the next free user row (addStation)
//
// When the table's scan finds nothing, the query is tried as a whole call of
// the CALL3 list ("CALL3.TXT" in the working folder, when there is one): such
// a call can then be chosen as DX or home station as directly as a row, its
// position from its grid square. Failing that, it is tried as a call sign
// with the country file's prefix rules (CallsignLookup) and leads to its
// entity's row.
//
// Stations from outside (the decoder program's DX call and grid) are placed
// by placeCall and shown by showPlacedDx, with the same figures as a "Dx
// selection" and the source of the position in the DX panel's "DxSource".
//
// Every activation of the main window reloads the table from the file
// (ReloadTable), except while it holds edits that were not saved: those are
// kept, the caption says so, and the program asks at exit whether to save them.
//
// The window it belongs to shows, closes and focuses through the hooks; it
// renders `display` and `grid` and forwards component events to `fire`.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/display_model.h"
#include "core/event_router.h"
#include "core/services.h"
#include "core/tracking_state.h"
#include "stations/call3_list.h"
#include "stations/callsign_lookup.h"
#include "stations/dx_position.h"
#include "stations/fast_find.h"
#include "stations/grid_model.h"
#include "stations/station_entry.h"

namespace skyfollow {

inline constexpr char kStationFileName[] = "DADORIDOR.ini";
inline constexpr char kStationWindowCaption[] = "LUNAX Dx Data Base";
inline constexpr char kStationUnsavedMark[] = " (changes not saved)";
inline constexpr char kSameLocationText[] = "You have selected the same location.";
inline constexpr char kDxDefaultQuestion[] = "Do you wish make this Dx selection as your default ?";
inline constexpr char kHomeDefaultQuestion[] = "Do you wish make this Home selection as your default ?";
inline constexpr char kStationSavedText[] = "The User area of the LUNAX DXCC Data Base File has been updated.";
inline constexpr char kNotFoundText[] = "Not found";
// The main window's line under the DX figures: where the DX position came from.
inline constexpr char kDxSourcePanel[] = "DxSource";
inline constexpr char kSaveOnExitQuestion[] =
    "The station database has changes that were not saved. Save them to DADORIDOR.ini ?";
// Row 459 lies between the supplied list and the user area: a click there
// leaves editing as it was.
inline constexpr int kBoundaryRow = 459;

// Where the window goes when it is opened: its place and size and the grid's
// size, in screen pixels.
struct StationWindowPlacement {
  int left = 0;
  int top = 0;
  int width = 527;
  int height = 770;
  int gridWidth = 500;
  int gridHeight = 650;
  bool operator==(const StationWindowPlacement&) const = default;
};

// What the window reaches outside itself.
struct StationFormLinks {
  TrackingState& state;
  DisplayModel& mainDisplay;  // the main window's DX panel Panel20 (panel12, Panel13) and set-up panel Panel32
  MessageBoxes& boxes;
  std::function<void()> saveHomeSetup;  // writes the home set-up file and confirms
};

class StationForm {
 public:
  explicit StationForm(StationFormLinks links);
  StationForm(const StationForm&) = delete;
  StationForm& operator=(const StationForm&) = delete;

  GridModel grid;  // ProfGrid1
  DisplayModel display;
  EventRouter router;

  std::int32_t DbRow = 0;
  QString FindQuery;
  QString FindCell;

  // Window hooks; any may be left empty.
  std::function<void(const StationWindowPlacement&)> showWindow;
  std::function<void()> closeWindow;
  std::function<void()> focusGrid;
  std::function<void()> focusFindBox;  // the cursor in the find box, its text selected
  std::function<QPoint()> mainWindowTopLeft;  // the main window's left and top on the screen
  // An information box with its top-left corner at a screen position; the
  // plain information box when left empty.
  std::function<void(const QString& text, QPoint topLeft)> showMessageAt;
  // Shows the "Add station" dialog; it calls checkEntry and addStation.
  std::function<void()> askNewStation;

  // The country file of the call-sign look-up; empty: "cty.dat" in the
  // working folder, else the packaged file, read on first use.
  void setCallsignLookup(CallsignLookup lookup) { lookup_ = std::move(lookup); lookupTried_ = true; }

  // The CALL3 list; empty: "CALL3.TXT" of the working folder, read on first
  // use and again at every reload of the table.
  void setCall3List(Call3List list) { call3_ = std::move(list); call3Tried_ = true; }
  const Call3List& call3();

  // Where a station of this call stands, in this order: a user row of the
  // table with exactly this call; a CALL3 entry with a grid square;
  // `fallbackGrid` (4 or 6 characters, the square's centre); the call's
  // country (approximate). None when nothing places it or the call is no call.
  std::optional<DxPlacement> placeCall(const QString& call, const QString& fallbackGrid);
  // The placed station becomes the DX station as after "Dx selection", with
  // the source shown; nothing is written to the home set-up file. False
  // (nothing changed) when it stands at the home location.
  bool showPlacedDx(const DxPlacement& placement);
  // The CALL3 entry the last find chose, until the next click in the table.
  const std::optional<DxPlacement>& listChoice() const { return listChoice_; }

  // Runs a component event; a UserError raised inside is shown in an error
  // box and abandons the rest of the event. False when no handler exists.
  bool fire(const QString& component, UiEvent event);
  // Runs any other action the same way; false when it ended in an error.
  bool run(const std::function<void()>& action);

  // The main window's "Dx Data Base" (ColorButton6): the DX panel shown, the
  // set-up panel hidden, the window shown at the main window's top, 100
  // pixels right of its left edge, then activated.
  void Open();
  void FormActivate();
  void FormClose() {}

  void ProfGrid1Click();
  void DxSelectClick();
  void HomeStationSelectClick();
  void NoDxSelectionClick();
  void SaveINIClick();
  void AddStationClick();
  // The "Add station" dialog's entry checked, with the time zone of the
  // call's country where none is typed.
  StationEntryCheck checkEntry(const StationEntry& entry) { return checkStationEntry(entry, lookup()); }
  std::optional<double> proposedTimeZone(const QString& call) { return skyfollow::proposedTimeZone(call, lookup()); }
  // Puts a checked station into the next free user row, which becomes the
  // current row (editable, ready for "Dx selection"); returns the row.
  int addStation(const NewStation& station);
  void ColorButton1Click();
  void FormClick();
  void Edit1Change();
  // A key typed into the find box; true when it was used (Enter runs the find).
  bool Edit1KeyPress(QChar key);
  // Runs the find for FindQuery; the row found, or -1 ("Not found").
  int FastFind();

  // The main window became active: the table is read again from
  // "DADORIDOR.ini" when the file exists and no edits are pending; the
  // current cell goes to column 0, row 1 in every case. Throws UserError
  // when the file cannot be read (the table then stays as it was).
  void ReloadTable();
  // Cells changed since the table was last loaded or saved.
  bool hasUnsavedChanges() const { return unsaved_; }
  // For replacements of the whole table that the user has not saved (an import).
  void markUnsaved();
  // At program exit: with unsaved changes, asks whether to save them (Yes,
  // No or Cancel) and saves on Yes. False when the exit is called off:
  // Cancel, or a save that failed (its error has been shown).
  bool SaveOnExit();

 private:
  struct StationRow {
    QString location, call, grid;
    long double timeZone = 0, height = 0;
    long double lat = 0, lon = 0;
  };
  StationRow readRow(int row) const;
  void applyRowEditing(int row);
  void setUnsaved(bool on);
  void saveTable();
  void closeNow();
  void showDxNow();
  const CallsignLookup& lookup();
  int userRowOfCall(const QString& call) const;
  std::optional<DxPlacement> fromList(const Call3List::Entry& entry);

  StationFormLinks links_;
  bool unsaved_ = false;
  CallsignLookup lookup_;
  bool lookupTried_ = false;
  FindColumns findColumns_;  // the compared texts, taken afresh after a change of the table
  bool findColumnsStale_ = true;
  Call3List call3_;
  bool call3Tried_ = false;
  std::optional<DxPlacement> listChoice_;
};

}  // namespace skyfollow
