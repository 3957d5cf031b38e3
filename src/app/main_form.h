#pragma once
// MainForm: the main window's logic without widgets, and the composition root
// of the program's logic. It owns the shared record, the display model and the
// event routing (through FormCore), and one object per area of the main
// window, and hands each area the others it works with. The Qt window (TForm1)
// renders `display` and forwards its component events, keys and timer ticks
// here; tests drive it with fakes.

#include "app/app_shell.h"
#include "app/decoder_hub.h"
#include "app/noise_hub.h"
#include "app/rotator_hub.h"
#include "core/cycle_logic.h"
#include "core/form_core.h"
#include "core/frequency_panel.h"
#include "help/chm_help_viewer.h"
#include "help/help_manager.h"
#include "objects/objects_form.h"
#include "radio/radio_panel.h"
#include "rotator/interface_link.h"
#include "rotator/manual_control.h"
#include "rotator/port_setup.h"
#include "rotator/serial_port.h"
#include "rotator/tracking_controller.h"
#include "stations/grid_model.h"
#include "stations/home_setup.h"
#include "stations/station_files_panel.h"
#include "stations/station_form.h"

namespace skyfollow {

struct Services {
  Ephemeris& ephemeris;
  Clock& clock;
  MessageBoxes& boxes;
  Timers& timers;
  SerialPort& port;
  PortSetupDialog* portSetup = nullptr;  // none: the port set-up shows no dialog
  HelpDisplay* help = nullptr;           // none: help requests are skipped
};

class MainForm : public FormCore {
 public:
  explicit MainForm(Services services);

  SerialPort& port;

  // The help manager and the program's help viewer, registered with it
  // before any window exists and released when the form goes.
  HelpManager helpManager;
  ChmHelpViewer helpViewer;

  // One object per area; each registers its component handlers with `router`.
  CycleLogic cycle;
  FrequencyPanel frequencies;
  InterfaceLink link;
  RotatorHub rotators;  // back-end in use (link or Hamlib), rotctld server
  TrackingController controller;
  ManualControl manual;
  HomeSetup homeSetup;
  ObjectsForm objects;  // the tracking-objects window's logic
  StationForm stations;  // the station database window's logic, opened by "Dx Data Base"
  RadioPanel radio;
  DecoderHub decoder;  // the decoder program's network messages
  NoiseHub noise;      // receiver noise: Y-factor runs and pointing scans
  AppShell shell;
  // The station database table (the station window's grid) and the main
  // window's import and export buttons that replace or save it.
  GridModel& stationTable;
  StationFilesPanel stationFiles;

  // Reads "Horizon.ini" from the working folder and hands the profile and
  // mount limits to tracking and the objects window. A file with problems is
  // reported once (its good lines are used); no file: flat, no limits.
  void LoadHorizon();
  // Uses `settings` from now on, and writes them to "Horizon.ini"; false
  // with the reason shown when the file cannot be written.
  bool StoreHorizon(const horizon::HorizonSettings& settings);
  void applyHorizon(const horizon::HorizonSettings& settings);

  void runTrackingDecision() override;
  bool rotatorLinkOpen() const override;
  void downMotorStoppedAtHorizon() override;
};

}  // namespace skyfollow
