// Start-up and shut-down of the main window: the first start in an empty
// folder, the window position kept between runs, the release of the rotator
// when the window closes, and a program that still ends when the port
// cannot be opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimer>
#include <memory>

#include "app/main_form.h"
#include "stations/home_setup.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

using Kind = test::RecordingMessageBoxes::Kind;

// One run of the program: services, the form and the window hooks.
struct ProgramRun {
  test::FakeEphemeris ephemeris;
  test::FixedClock clock{encodeDateTime(2026, 12, 12, 20, 0, 0), ZoneInfo{-600, -60, false}};
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  std::optional<WindowGeometry> applied;
  int objectsWindowHidden = 0;
  // Counts of hook calls; expectStoppedAndEnded requires exactly one quit request per shut-down.
  int quits = 0;

  // The hooks stand in for the window calls, so each test sees what the shell asks of the window
  // without a real one.
  ProgramRun() {
    form.shell.applyWindowGeometry = [this](const WindowGeometry& g) { applied = g; };
    form.shell.hideObjectsWindow = [this] { ++objectsWindowHidden; };
    form.shell.quitRequested = [this] { ++quits; };
  }
};

class StartUp : public ::testing::Test {
 protected:
  // The C locale keeps the decimal point a '.', so numbers written and read in files and captions
  // do not depend on the machine; the destructor puts the system locale back.
  StartUp() { QLocale::setDefault(QLocale::c()); }
  ~StartUp() override { QLocale::setDefault(QLocale::system()); }
  // Every test relies on a usable temporary working folder, so a failure here stops the test
  // before a ProgramRun starts.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  test::TempWorkDir dir;
};

// With no files at all, FormShow falls back to the built-in geometry and start-up values, warns
// exactly once about a missing file, and still opens the port and runs the first cycle.
TEST_F(StartUp, FirstStartInAnEmptyFolder) {
  ProgramRun run;
  const WindowGeometry g = run.form.shell.FormShow();

  EXPECT_EQ(g, (WindowGeometry{10, 10, 500, 500}));
  ASSERT_TRUE(run.applied.has_value());
  EXPECT_EQ(*run.applied, g);
  EXPECT_EQ(run.objectsWindowHidden, 1);
  ASSERT_EQ(run.boxes.texts(Kind::Warning).size(), 1);
  EXPECT_TRUE(run.boxes.texts(Kind::Warning).first().startsWith(QStringLiteral("File not found\n")));
  EXPECT_TRUE(run.boxes.errors().isEmpty()) << run.boxes.errors().join('\n').toStdString();

  const TrackingState& s = run.form.state;
  EXPECT_EQ(s.WorkDir, dir.path());
  EXPECT_EQ(s.HomeLat, kDefaultHomeLat);
  EXPECT_EQ(s.HomeLon, kDefaultHomeLon);
  EXPECT_EQ(s.HomeHeight, 350);
  EXPECT_EQ(s.HomeTimeZone, 10);
  EXPECT_EQ(s.FreqMHz, 1296);
  EXPECT_EQ(s.BandIndex, 6);
  EXPECT_EQ(s.RxFreqKHz, 18.0L);
  EXPECT_EQ(s.AzBW, 0.1L);
  EXPECT_EQ(s.AzLead, 0.1L);
  EXPECT_EQ(s.TrackMode, 1);
  EXPECT_EQ(s.ParkAz, 25);
  EXPECT_EQ(s.ParkEl, 90);
  EXPECT_EQ(s.Resolution, 2);
  EXPECT_FALSE(s.AutoControlOn);
  EXPECT_TRUE(s.CmdDPending);

  const DisplayModel& d = run.form.display;
  EXPECT_EQ(d.caption("Panel48"), QStringLiteral("18.0"));
  EXPECT_EQ(d.caption("Panel56"), QStringLiteral("15 min"));
  EXPECT_FALSE(d.visible("Panel20"));

  // The link is up and the first cycle ran for the built-in station.
  EXPECT_TRUE(run.timers.isEnabled(TimerId::Timer1));
  EXPECT_TRUE(run.port.isOpen());
  EXPECT_FALSE(run.port.writes.isEmpty()) << "StartInterface sends one line at once";
  // At least one call into the ephemeris, made with the default home latitude, shows the first
  // cycle ran for the built-in station.
  EXPECT_GE(run.ephemeris.dataToDllCount, 1);
  EXPECT_NEAR(run.ephemeris.lastCall.latDeg, static_cast<double>(kDefaultHomeLat), 1e-12);
  EXPECT_EQ(run.quits, 0);
}

// A set-up file written before the run is read during FormShow without any message box.
TEST_F(StartUp, TheSetUpFileIsLoadedDuringStartUp) {
  HomeSetupRecord r;
  r.HomeLat = 51.5L;
  r.HomeLon = -0.1L;
  r.FreqMHz = 432;
  r.BandIndex = 3;
  r.AzBW = 0.2L;
  r.ElBW = 0.1L;
  r.TrackMode = 0;
  r.TxFreqKHz = 55.5L;
  r.HomeCall = QStringLiteral("G3XYZ");
  writeHomeSetupFile(dir.filePath("SkyFollow.dat"), r);

  ProgramRun run;
  run.form.shell.FormShow();
  EXPECT_TRUE(run.boxes.calls.empty());
  EXPECT_EQ(run.form.state.HomeLat, 51.5L);
  EXPECT_EQ(run.form.state.FreqMHz, 432);
  EXPECT_EQ(run.form.state.HomeCall, QStringLiteral("G3XYZ"));
  EXPECT_EQ(run.form.display.caption("Panel1701"), QStringLiteral("432 MHz"));
  // BandIndex 3 in the file shows as item 2 of RadioGroup3, one below the stored index.
  EXPECT_EQ(run.form.display.itemIndex("RadioGroup3"), 2);
  EXPECT_NEAR(run.ephemeris.lastCall.latDeg, 51.5, 1e-12);
  // Leads stay the start-up copies whatever the file's windows are.
  EXPECT_EQ(run.form.state.AzLead, 0.1L);
}

// The first run's FormDestroy saves the geometry in SkyFollowS.ini; a second run in the same
// folder both returns it from FormShow and applies it through the hook.
TEST_F(StartUp, ASecondStartRestoresTheWindowPosition) {
  {
    ProgramRun first;
    first.form.shell.FormShow();
    first.form.shell.FormDestroy(WindowGeometry{120, 80, 1021, 798});
  }
  EXPECT_TRUE(QFile::exists(dir.filePath("SkyFollowS.ini")));
  ProgramRun second;
  EXPECT_EQ(second.form.shell.FormShow(), (WindowGeometry{120, 80, 1021, 798}));
  EXPECT_EQ(*second.applied, (WindowGeometry{120, 80, 1021, 798}));
}

TEST_F(StartUp, WindowPositionFileWithGapsOrGarbageFallsBackPerKey) {
  // The name differs in case from SkyFollowS.ini and is still found. Each key falls back on its
  // own: Left -40 is kept, Top "abc" gives 10, Width 0 gives 500, Height 700 is kept.
  ASSERT_TRUE(dir.write("skyfollows.INI", "[Position]\nLeft=-40\nTop=abc\nWidth=0\nHeight=700\n"));
  EXPECT_EQ(readWindowPosition(dir.path()), (WindowGeometry{-40, 10, 500, 700}));
}

// Error code 2 from the port shows in the error text; Timer1 is still enabled, but the first cycle
// is skipped, so the ephemeris is never called.
TEST_F(StartUp, PortThatCannotBeOpenedSkipsTheLinkButTheCycleTimerRuns) {
  ProgramRun run;
  run.port.failOpenWith = 2;
  run.form.shell.FormShow();
  EXPECT_EQ(run.boxes.errors(), QStringList{QStringLiteral("Unable to open com port (win error code: 2)")});
  EXPECT_TRUE(run.timers.isEnabled(TimerId::Timer1));
  EXPECT_EQ(run.ephemeris.dataToDllCount, 0) << "the first cycle is skipped with the rest of the start-up";
  EXPECT_EQ(run.form.display.caption("Panel56"), QStringLiteral("15 min"));
}

TEST_F(StartUp, AnUnreadableSerialSettingsFileIsReportedAndStartUpGoesOn) {
  // A folder under the settings file's name exists but cannot be read as a file: one load error
  // and the missing-file warning appear, and the port, timer and first cycle go on.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SerialPort.ini")));  // exists, cannot be read
  ProgramRun run;
  run.form.shell.FormShow();
  ASSERT_EQ(run.boxes.errors().size(), 1);
  EXPECT_TRUE(run.boxes.errors().first().startsWith(QStringLiteral("Failed to load settings")))
      << run.boxes.errors().first().toStdString();
  ASSERT_EQ(run.boxes.texts(Kind::Warning).size(), 1);
  EXPECT_TRUE(run.boxes.texts(Kind::Warning).first().startsWith(QStringLiteral("File not found\n")));
  EXPECT_TRUE(run.timers.isEnabled(TimerId::Timer1));
  EXPECT_TRUE(run.port.isOpen());
  EXPECT_GE(run.ephemeris.dataToDllCount, 1) << "the first cycle runs";
}

// ---- shut-down --------------------------------------------------------------------

class ShutDown : public StartUp {
 protected:
  // After a normal start, the boxes are cleared so start-up messages do not count, and Timer3 plus
  // two latched motors give the shut-down something to stop.
  void SetUp() override {
    StartUp::SetUp();
    // The arrow pictures the motors-off step shows, as a prepared working folder has them.
    const QDir data(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data"));
    for (const QString& bmp : data.entryList({QStringLiteral("*.bmp")}, QDir::Files))
      ASSERT_TRUE(QFile::copy(data.filePath(bmp), dir.filePath(bmp)));
    run = std::make_unique<ProgramRun>();
    run->form.shell.FormShow();
    run->boxes.clear();
    run->timers.setEnabled(TimerId::Timer3, true);
    run->form.state.MotorCW = run->form.state.MotorUp = true;
  }

  // The controller confirms the release line as soon as it arrives.
  void controllerConfirmsRelease() {
    // The reply is injected 20 ms after the shut-down starts, so it arrives while the shut-down is
    // waiting for the controller.
    QTimer::singleShot(20, [this] { run->port.inject("A 123.4 56.7 69\r"); });
  }

  // Shared end state for every shut-down path: all three timers off, no motor running, the port
  // closed and one quit request.
  void expectStoppedAndEnded() {
    const ProgramRun& r = *run;
    EXPECT_FALSE(r.timers.isEnabled(TimerId::Timer1));
    EXPECT_FALSE(r.timers.isEnabled(TimerId::Timer3));
    EXPECT_FALSE(r.timers.isEnabled(TimerId::Timer4));
    EXPECT_FALSE(r.form.state.MotorCW || r.form.state.MotorCCW || r.form.state.MotorUp || r.form.state.MotorDown);
    EXPECT_FALSE(r.port.isOpen());
    EXPECT_EQ(r.quits, 1);
  }

  std::unique_ptr<ProgramRun> run;
};

TEST_F(ShutDown, ClosingTheWindowReleasesTheRotatorAndSaysSo) {
  controllerConfirmsRelease();
  run->form.shell.FormClose();
  expectStoppedAndEnded();
  ASSERT_FALSE(run->port.writes.isEmpty());
  // The release line is the last write to the port and begins with "69 ".
  EXPECT_TRUE(run->port.writes.last().startsWith("69 ")) << run->port.writes.last().toStdString();
  EXPECT_EQ(run->boxes.texts(Kind::Information),
            QStringList{QStringLiteral("Rotator system has been reset to local operation")});
}

TEST_F(ShutDown, ExitTabEndsWithoutAMessage) {
  controllerConfirmsRelease();
  // ShutDown reports the confirmed release and, unlike FormClose, shows no information box.
  EXPECT_EQ(run->form.shell.ShutDown(), AppShell::Release::Acknowledged);
  expectStoppedAndEnded();
  EXPECT_TRUE(run->boxes.calls.empty()) << run->boxes.calls.front().text.toStdString();
}

TEST_F(ShutDown, AnUnconfirmedReleaseIsNotReportedAsDone) {
  // With no reply injected, the program still stops and ends, but gives a warning in place of the
  // information message.
  run->form.shell.FormClose();  // the controller stays silent for the whole wait
  expectStoppedAndEnded();
  EXPECT_TRUE(run->boxes.texts(Kind::Information).isEmpty());
  EXPECT_EQ(run->boxes.texts(Kind::Warning).size(), 1);
}

// With the port closed and unable to reopen, FormClose still ends the program without any box. A
// later ShutDown reports NotSent and asks to quit once more.
TEST_F(ShutDown, APortThatCannotBeOpenedStillLetsTheProgramEnd) {
  run->port.close();
  run->port.failOpenWith = 2;
  run->form.shell.FormClose();
  expectStoppedAndEnded();
  EXPECT_TRUE(run->boxes.calls.empty()) << run->boxes.calls.front().text.toStdString();

  run->quits = 0;
  EXPECT_EQ(run->form.shell.ShutDown(), AppShell::Release::NotSent);
  EXPECT_EQ(run->quits, 1);
}

}  // namespace
}  // namespace skyfollow
