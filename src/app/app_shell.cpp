#include "app/app_shell.h"

#include <cstddef>

#include "app/main_form.h"
#include "core/number_format.h"
#include "core/user_error.h"
#include "core/work_files.h"
#include "help/about_box.h"
#include "help/file_version_info.h"
#include "help/help_file_lookup.h"
#include "help/help_log.h"
#include "help/program_file.h"

namespace skyfollow {
namespace {

const QString kTabSet = QStringLiteral("TabSet1");
// Shown only in the set-up layout: the test time offset and "Reset".
const char* const kSetUpStrip[] = {"SpinButton1", "Panel19", "ColorButton1"};
// The frequency panels and their captions, hidden in the set-up layout.
const char* const kFrequencyPanels[] = {"Panel43", "Panel44", "Label18", "Label19", "Label20", "Label21"};

template <std::size_t N>
void setVisible(DisplayModel& d, const char* const (&names)[N], bool visible) {
  for (const char* name : names) d.setVisible(QString::fromLatin1(name), visible);
}


}  // namespace

QString windowCaption(const QString& fileVersion) {
  return QStringLiteral("LUNAX SkyFollow Ver ") + fileVersion.mid(7, 6);
}

AppShell::AppShell(MainForm& form) : form_(form) {
  EventRouter& r = form_.router;
  r.on(kTabSet, UiEvent::Click, [this] { TabSet1Click(); });
  r.on(QStringLiteral("ColorButton5"), UiEvent::Click, [this] { ColorButton5Click(); });
  r.on(QStringLiteral("ColorButton4"), UiEvent::Click, [this] { ColorButton4Click(); });
  r.on(QStringLiteral("Panel32"), UiEvent::Click, [this] { Panel32Click(); });
  // The caption is there from the start, also where the window is never
  // activated (no window manager); every activation writes it again.
  form_.display.setCaption(QStringLiteral("Form1"), windowCaption(ReadVersionInfo(QString()).FileVersion));
}

WindowGeometry AppShell::FormShow() {
  if (hideObjectsWindow) hideObjectsWindow();
  form_.state.WorkDir = currentWorkDir();
  const WindowGeometry g = readWindowPosition(form_.state.WorkDir);
  if (applyWindowGeometry) applyWindowGeometry(g);
  form_.run([this] { StartUpInitialisation(); });
  return g;
}

void AppShell::StartUpInitialisation() {
  TrackingState& s = form_.state;
  DisplayModel& d = form_.display;
  // Built-in station, 1296 MHz, windows and leads of 0.1, park 25/90,
  // everything switched off, receive 18.0 kHz, track offset 15 min.
  applyStartDefaults(s);
  d.setVisible(QStringLiteral("Panel20"), s.DxShown);
  s.WorkDir = currentWorkDir();
  d.setCaption(QStringLiteral("Panel48"), formatFixed(s.RxFreqKHz, 4, 1));
  d.setCaption(QStringLiteral("Panel56"), formatFixed(s.TrackOffsetMin, 4, 0) + QStringLiteral(" min"));

  // A settings file that exists but cannot be read is reported and its
  // built-in values kept: the rest of the start-up, the cycle timer above
  // all, still runs.
  form_.run([this] {
    // One file: an unreadable one is reported once.
    form_.link.LoadSerialSettings();
    form_.rotators.LoadRotatorChoice();
  });
  form_.run([this] { form_.homeSetup.LoadHomeSetup(); });
  form_.run([this] { form_.radio.LoadRadioSettings(); });
  form_.run([this] { form_.decoder.LoadDecoderSettings(); });
  form_.run([this] { form_.LoadHorizon(); });
  s.ClockSetPending = true;
  form_.svc.timers.setEnabled(TimerId::Timer1, true);
  s.Resolution = 2;
  // A port that cannot be opened raises its error here and the rest is
  // skipped; the cycle timer runs regardless.
  form_.rotators.selector.restart();
  form_.cycle.TrackingCycle();
}

bool AppShell::FormClose() {
  if (!form_.stations.SaveOnExit()) return false;
  const Release release = releaseRotator();
  if (release == Release::Acknowledged)
    form_.svc.boxes.information(QString::fromLatin1(kLocalOperationText));
  else if (release == Release::Unconfirmed)
    form_.svc.boxes.warning(
        QStringLiteral("The rotator interface did not confirm the return to local operation."));
  requestQuit();
  return true;
}

AppShell::Release AppShell::ShutDown() {
  if (!form_.stations.SaveOnExit()) return Release::Cancelled;
  const Release release = releaseRotator();
  requestQuit();
  return release;
}

AppShell::Release AppShell::releaseRotator() {
  Timers& timers = form_.svc.timers;
  timers.setEnabled(TimerId::Timer1, false);
  timers.setEnabled(TimerId::Timer3, false);
  timers.setEnabled(TimerId::Timer4, false);
  form_.controller.AllMotorsOff();
  // The E line goes out at once and the controller has a moment to confirm;
  // the port is closed afterwards either way. A port that cannot be opened
  // or written skips the release, so the program can still end.
  Release release = Release::NotSent;
  try {
    release = form_.rotators.selector.release() ? Release::Acknowledged : Release::Unconfirmed;
  } catch (const UserError&) {
    release = Release::NotSent;
  }
  if (form_.port.isOpen()) form_.port.close();
  return release;
}

void AppShell::requestQuit() {
  // Help windows close with the program.
  form_.helpViewer.softShutDown();
  if (quitRequested) quitRequested();
}

void AppShell::FormDestroy(const WindowGeometry& g) {
  form_.state.WorkDir = currentWorkDir();
  writeWindowPosition(form_.state.WorkDir, g);
}

void AppShell::FormActivate() {
  if (form_.objects.display.visible(QStringLiteral("Form7")) && form_.objects.activatedSinceOpen()) {
    form_.objects.display.setVisible(QStringLiteral("Form7"), false);
    form_.objects.HiddenByMainWindow();
  }
  if (hideObjectsWindow) hideObjectsWindow();
  TrackingState& s = form_.state;
  s.WorkDir = currentWorkDir();
  s.VersionInfo = ReadVersionInfo(QString());
  form_.display.setCaption(QStringLiteral("Form1"), windowCaption(s.VersionInfo.FileVersion));
  s.ExeFileAge = ExeFileAge(s.WorkDir);
  // The station table read again, edits not yet saved kept.
  form_.stations.ReloadTable();
}

void AppShell::StartUpActivation() {
  startUpActivationFresh_ = true;
  FormActivate();
}

void AppShell::WindowActivated() {
  if (startUpActivationFresh_) {
    startUpActivationFresh_ = false;
    return;
  }
  FormActivate();
}

void AppShell::TabSet1Click() {
  const auto tab = static_cast<MainTab>(form_.display.itemIndex(kTabSet));
  if (tab == MainTab::Exit) {
    ShutDown();
    return;
  }
  // Cleared on the way out, whether the action ended normally or in an error.
  struct ClearSelection {
    AppShell* shell;
    ~ClearSelection() { shell->clearTabSelection(); }
  } clear{this};

  switch (tab) {
    case MainTab::Tracking:
      // The objects window takes over: shown, the band applied, the main
      // cycle stopped and the objects window's 10 ms tick started.
      form_.frequencies.applyBand();
      form_.objects.Open();
      break;
    case MainTab::SetUp:
      showSetUpLayout();
      break;
    case MainTab::ComPort:
      // A port that cannot be opened raises its error and ends the sequence.
      form_.rotators.PortSetup(form_.port, form_.link.portSetupDialog());
      break;
    case MainTab::Help:
      showHelpContents();
      break;
    case MainTab::About:
      ShowAbout(form_.state, form_.svc.boxes, form_.svc.ephemeris.description());
      break;
    case MainTab::Exit:
      break;
  }
}

void AppShell::showHelpContents() {
  // The working folder's manual first, then the program's and the installed
  // one; without any, a box says where SkyFollow looked. A file that is there
  // but cannot be read shows nothing; the viewer logs why.
  const QString name = QString::fromLatin1(kHelpFileName);
  const QString programDir = form_.helpViewer.programDir ? form_.helpViewer.programDir() : QString();
  const HelpFileSearch search = findHelpFile(name, helpFileFolders(form_.state.WorkDir, programDir));
  if (search.file.isEmpty()) {
    qCWarning(lcHelp) << "no help file" << name << "in" << search.folders;
    form_.svc.boxes.warning(helpFileMissingText(name, search.folders));
    return;
  }
  const QString& file = search.file;
  form_.helpManager.setHelpFile(file);
  if (!form_.helpManager.helpCommand(HelpManagerCommand::Contents, 0))
    qCWarning(lcHelp) << "no help viewer shows the contents of" << file;
}

void AppShell::showSetUpLayout() {
  TrackingState& s = form_.state;
  DisplayModel& d = form_.display;
  s.DxShown = false;
  d.setVisible(QStringLiteral("Panel32"), true);
  setVisible(d, kSetUpStrip, true);
  d.setVisible(QStringLiteral("Panel20"), false);
  setVisible(d, kFrequencyPanels, false);
  d.setCaption(QStringLiteral("Panel21"), formatFixed(s.AzOffSet, 5, 1));
  d.setCaption(QStringLiteral("Panel24"), formatFixed(s.ElOffSet, 5, 1));
}

void AppShell::ColorButton5Click() {
  DisplayModel& d = form_.display;
  d.setVisible(QStringLiteral("Panel32"), false);
  d.setVisible(QStringLiteral("Panel20"), true);
  form_.state.DxShown = true;
  setVisible(d, kSetUpStrip, false);
  clearTabSelection();
  setVisible(d, kFrequencyPanels, true);
  form_.cycle.TrackingCycle();
}

void AppShell::ColorButton4Click() {
  form_.homeSetup.SaveHomeSetup();
  clearTabSelection();
}

void AppShell::Panel32Click() {
  form_.display.setVisible(QStringLiteral("Panel32"), false);
  form_.display.setVisible(QStringLiteral("Panel20"), true);
}

void AppShell::clearTabSelection() { form_.display.setItemIndex(kTabSet, -1); }

}  // namespace skyfollow
