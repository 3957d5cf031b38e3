#pragma once
// ObjectsForm: the logic of the tracking-objects window (TForm7) without
// widgets. It owns the window's own display model ("Form7" for the window
// itself, "Panel1", "Panel2", "ColorButton1", "SaveHomeData", "PreciseButton",
// "Label1"), its own event router and the object grid ProfGrid1. The Qt window
// renders them and forwards its events; tests drive this object headless.
//
// The 10 ms tick (Timer1Timer) reads the clock through TimeBase, computes all
// twenty objects - the classic figures, or with the precise switch on the
// apparent places of date and the precise planets - rewrites the grid and the
// two date lines, feeds the selected object to AzSource/ElSource and the main
// window's source panels, and ends with the tracking controller's decision.
//
// Hand-over with the main window: while this window drives tracking its timer
// runs and the main window's cycle timer stands still. Closing the window
// hands back to the Moon (the Moon/Sun switch of the main window does the
// same), so at most one of the two periodic timers runs. While the main
// cycle stands still the tick keeps the main window's clocks running and
// marks the figures only the cycle computes as not current (CycleFigures).

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/display_model.h"
#include "core/event_router.h"
#include "core/services.h"
#include "core/tracking_state.h"
#include "horizon/horizon_profile.h"
#include "objects/objects_grid.h"
#include "objects/tracking_objects.h"

namespace skyfollow {

class PrecisePositions;

// What the objects window reaches outside itself.
struct ObjectsFormPeers {
  TrackingState& state;
  DisplayModel& mainDisplay;  // the main window's fields
  const Clock& clock;
  Timers& timers;
  std::function<void()> trackingDecision;  // the tracking controller's decision
  std::function<void()> saveHomeSetup;     // writes the home set-up file
};

class ObjectsForm {
 public:
  explicit ObjectsForm(ObjectsFormPeers peers);
  ~ObjectsForm();
  ObjectsForm(const ObjectsForm&) = delete;
  ObjectsForm& operator=(const ObjectsForm&) = delete;

  DisplayModel display;
  EventRouter router;
  ObjectsGrid grid;

  // Grid row of the object chosen for tracking; 0 until the first choice.
  int SelectedRow = 0;
  // Columns 3 to 5 in hh:mm:ss / dd:mm:ss instead of decimals.
  bool DmsDisplay = false;

  // The main window's "Tracking" tab: the window is shown, the main cycle
  // stops and this window's timer starts.
  void Open();
  // Component and window events.
  void FormActivate();
  void FormClose();
  void ProfGrid1Click();  // with the grid's current cell
  // A key typed into an open user cell holding `text`, the caret at `caret`;
  // false when the key is dropped.
  bool ProfGrid1KeyPress(const QString& text, int caret, QChar key) const;
  void ColorButton1Click();
  void SaveHomeDataClick();
  void PreciseButtonClick();
  void Timer1Timer();

  // Whether this window has been active since the Tracking tab opened it: only
  // then does an activation of the main window mean the user went back there
  // (the click on the tab can activate the main window once more, late).
  bool activatedSinceOpen() const { return activatedSinceOpen_; }

  // The main window became active and hid this window. With an object in
  // tracking nothing changes; after a re-opening the chosen object goes on
  // as before; with no object chosen at all the Moon/Sun cycle takes over
  // again, as on closing.
  void HiddenByMainWindow();

  // The text an editor left in user cell (3, 13) or (4, 13).
  void setUserCellText(int col, const QString& text);

  // The precise-positions switch (on by default). Its button writes the new
  // state into the window-position file; loadSettings reads it from there.
  void loadSettings();
  bool precisePositions() const { return precise_; }
  void setPrecisePositions(bool on);

  // The home station's horizon profile: rows above the flat horizon but
  // behind the profile turn wheat instead of the grid's green.
  horizon::HorizonProfile horizon;
  // Whether the grid row's object stood behind the profile at the last tick.
  bool rowBehindHorizon(int gridRow) const;

  // The last tick's rows (for the window's accessibility and the tools).
  const TrackingObjectsTick& lastTick() const { return tick_; }

 private:
  void UpdateCatalogueRows();
  void UpdatePlanetRows();
  void writeRow(const TrackingObjectRow& row);
  void writeSelectedOutputs(const TrackingObjectRow& row);
  void writeDateLines(DateTime utc);
  void readUserCells();
  void handBackToCycle();
  void setGridDesign();
  void showPreciseCaption();

  ObjectsFormPeers peers_;
  bool precise_ = true;
  std::vector<bool> behind_ = std::vector<bool>(ObjectsGrid::kRows, false);
  char decimalPoint_ = '.';
  TrackingObjectsTick tick_;
  TrackingObjectsInput classicInput_;  // the input of tick_ in classic mode
  bool classicValid_ = false;
  bool preciseValid_ = true;
  bool activatedSinceOpen_ = false;  // the last precise computation succeeded
  std::unique_ptr<PrecisePositions> precisePositions_;
};

}  // namespace skyfollow
