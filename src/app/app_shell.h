#pragma once
// AppShell: start-up and shut-down of the main window.
//
// FormShow (the window is first shown) restores the window position from
// "SkyFollowS.ini", sets the built-in defaults of the shared record, loads
// the serial settings and the home set-up file, starts the 500 ms cycle,
// brings up the interface link and runs the first cycle. FormClose (the
// user closes the window) and ShutDown (also the "Exit" tab) stop the
// timers, turn the motors off, hand the rotator back to local operation and
// end the program; FormDestroy writes the window position back.
//
// The window wires three hooks: it applies the restored geometry, hides the
// tracking-objects window, and ends its event loop once the current event
// has finished. It passes its own geometry to FormDestroy.
//
// FormActivate (every time the window becomes active) refreshes the working
// folder, the program's version texts, the window caption ("Form1" in the
// display model) and the program file's date; it also hides the open
// tracking-objects window once the user has been in it, and reads the
// station table again (unsaved edits kept). Closing and "Exit" first offer to
// save station table edits that were not saved. The tab bar TabSet1
// acts as a row of buttons: "Tracking" applies the band and hands tracking to
// the objects window (shown, its 10 ms timer on, the cycle timer off), "Set Up" swaps the DX and
// frequency panels for the set-up panel Panel32, "ComPort" runs the port
// set-up and restarts the link, "Help" opens the manual's contents (the help
// file "LUNAX SkyFollow.qhc" of the working folder, else the program's or the
// installed one; a box names the folders when there is none), "About" shows build and
// date, and "Exit" shuts the program down. The set-up panel's "Save all Data" writes the
// home set-up file; its "Exit" (or a click on its background) brings the
// normal layout back.

#include "app/window_position.h"
#include <QString>
#include <functional>

namespace skyfollow {

class MainForm;

inline constexpr char kLocalOperationText[] = "Rotator system has been reset to local operation";
inline constexpr char kHelpFileName[] = "LUNAX SkyFollow.qhc";

// The tabs of TabSet1, by index.
enum class MainTab { Tracking = 0, SetUp = 1, ComPort = 2, Help = 3, About = 4, Exit = 5 };

// Window caption from a file version text: "LUNAX SkyFollow Ver " and the
// text from its 8th character, at most 6 characters ("2014.0.2.14" -> "2.14").
QString windowCaption(const QString& fileVersion);


class AppShell {
 public:
  // How the hand-back of the rotator at shut-down ended.
  enum class Release {
    Acknowledged,  // the controller confirmed the return to local operation
    Unconfirmed,   // the release line went out, no confirmation came in time
    NotSent,       // the port could not be opened or written
    Cancelled,     // the user kept the program running
  };

  explicit AppShell(MainForm& form);

  // Window hooks; any of them may be left empty.
  std::function<void(const WindowGeometry&)> applyWindowGeometry;
  std::function<void()> hideObjectsWindow;
  // Ends the event loop once the current event has finished.
  std::function<void()> quitRequested;

  // The window is first shown: its position, then the start-up
  // initialisation. A port that cannot be opened is shown and skips the
  // rest of the start-up; the cycle timer is already running. A settings
  // file that cannot be read is shown and its built-in values kept.
  // Returns the geometry it applied.
  WindowGeometry FormShow();
  void StartUpInitialisation();

  // The user closes the window: motors off, rotator released, "Rotator
  // system has been reset to local operation" when the controller confirmed
  // it, program ended. False, and nothing done, when the user calls the exit
  // off at the question about unsaved station edits.
  bool FormClose();
  // Releases the rotator and ends the program, without a message. When the
  // port cannot be opened the release is skipped and the program still ends.
  // Cancelled, and nothing done, as FormClose.
  Release ShutDown();
  // The window is destroyed at program end: its position is written.
  void FormDestroy(const WindowGeometry& g);

  // The window becomes the program's active window (at start and on every
  // return from another window of the program).
  void FormActivate();
  // The first activation's work, run once at start-up whether or not the
  // platform ever activates the window (no window manager, focus-stealing
  // prevention, kiosk sessions). The platform's first activation of the
  // window that follows finds it done and is skipped; any later one, after
  // another window of the program was active, runs FormActivate.
  void StartUpActivation();
  // The platform activated the main window.
  void WindowActivated();
  // Another window of the program (a dialog, a box, the station or objects
  // window) became active.
  void OtherWindowActivated() { startUpActivationFresh_ = false; }

  // A tab of TabSet1 was clicked; the window has put its index into the
  // display model. Every tab but "Exit" clears the selection afterwards, also
  // when its action failed, so each tab acts as a button.
  void TabSet1Click();
  // The set-up panel's "Exit": back to the normal layout with the DX panel.
  void ColorButton5Click();
  // The set-up panel's "Save all Data": writes the home set-up file.
  void ColorButton4Click();
  // A click on the set-up panel's background: DX panel in its place.
  void Panel32Click();

 private:
  void showSetUpLayout();
  void showHelpContents();
  void clearTabSelection();
  Release releaseRotator();
  void requestQuit();

  MainForm& form_;
  bool startUpActivationFresh_ = false;  // run, and the window not left since
};

}  // namespace skyfollow
