// The main window's tab bar, the set-up panel's buttons and the window's
// activation: the two right-hand layouts, tabs that act as buttons, the port
// set-up sequence that stops at its first failure, the Help tab and the About
// box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/main_form.h"
#include "core/user_error.h"
#include "stations/home_setup.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/recording_help_display.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

using Kind = test::RecordingMessageBoxes::Kind;

// The port set-up dialog: counts its showings, answers OK, or fails.
struct FakePortSetup : PortSetupDialog {
  int shown = 0;
  bool fail = false;
  bool exec(SerialSettings&) override {
    ++shown;
    if (fail) throw UserError(QStringLiteral("The port set-up dialog failed"));
    return true;
  }
};

class Tabs : public ::testing::Test {
 protected:
  Tabs() { QLocale::setDefault(QLocale::c()); }
  ~Tabs() override { QLocale::setDefault(QLocale::system()); }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The arrow pictures the motors-off step shows, as a prepared working folder has them.
    const QDir data(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data"));
    for (const QString& bmp : data.entryList({QStringLiteral("*.bmp")}, QDir::Files))
      ASSERT_TRUE(QFile::copy(data.filePath(bmp), dir.filePath(bmp)));
    form.shell.hideObjectsWindow = [this] { ++objectsWindowHidden; };
    form.shell.quitRequested = [this] { ++quits; };
    ASSERT_TRUE(dir.write(QString::fromLatin1(kHelpFileName), "help collection"));
    form.shell.FormShow();  // a first start: defaults, link up, first cycle
    form.display.setVisible("Panel32", false);  // as the window's design has it
    boxes.clear();
  }

  // False when the tab's action ended in an error (shown in the error box).
  bool clickTab(MainTab tab) {
    form.display.setItemIndex("TabSet1", static_cast<int>(tab));
    return form.fire("TabSet1", UiEvent::Click);
  }
  bool visible(const char* name) const { return form.display.visible(QString::fromLatin1(name)); }

  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock{encodeDateTime(2026, 12, 12, 20, 0, 0), ZoneInfo{-600, -60, false}};
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  FakePortSetup portSetup;
  test::RecordingHelpDisplay help;
  MainForm form{Services{ephemeris, clock, boxes, timers, port, &portSetup, &help}};
  int objectsWindowHidden = 0;
  int quits = 0;
};

const char* const kSetUpOnly[] = {"Panel32", "SpinButton1", "Panel19", "ColorButton1"};
const char* const kNormalOnly[] = {"Panel20", "Panel43", "Panel44", "Label18", "Label19", "Label20", "Label21"};

TEST_F(Tabs, SetUpThenExitShowsTheDxPanelEvenWhenItWasHiddenBefore) {
  form.state.DxShown = false;
  form.display.setVisible("Panel20", false);
  form.state.AzOffSet = 12.34L;
  form.state.ElOffSet = -3.21L;

  ASSERT_TRUE(clickTab(MainTab::SetUp));
  for (const char* name : kSetUpOnly) EXPECT_TRUE(visible(name)) << name;
  for (const char* name : kNormalOnly) EXPECT_FALSE(visible(name)) << name;
  EXPECT_EQ(form.display.caption("Panel21"), QStringLiteral("12.3"));
  EXPECT_EQ(form.display.caption("Panel24"), QStringLiteral("-3.2"));

  const int cycles = ephemeris.dataToDllCount;
  ASSERT_TRUE(form.fire("ColorButton5", UiEvent::Click));
  EXPECT_TRUE(form.state.DxShown);
  for (const char* name : kSetUpOnly) EXPECT_FALSE(visible(name)) << name;
  for (const char* name : kNormalOnly) EXPECT_TRUE(visible(name)) << name;
  EXPECT_EQ(form.display.itemIndex("TabSet1"), -1);
  EXPECT_GT(ephemeris.dataToDllCount, cycles) << "Exit runs the tracking cycle";

  // A click on the set-up panel's background only swaps the two panels back.
  form.state.DxShown = false;
  ASSERT_TRUE(clickTab(MainTab::SetUp));
  ASSERT_TRUE(form.fire("Panel32", UiEvent::Click));
  EXPECT_FALSE(visible("Panel32"));
  EXPECT_TRUE(visible("Panel20"));
  EXPECT_FALSE(form.state.DxShown);
  EXPECT_FALSE(visible("Panel43"));
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Tabs, EachTabActsAsAButton) {
  const struct Case {
    MainTab tab;
    std::function<int()> actions;  // how many times the tab's action has run
    std::function<void()> undo;    // puts back what the action showed
  } cases[] = {
      {MainTab::Tracking, [this] { return ephemeris.dataToDllCount; }, {}},
      {MainTab::SetUp, [this] { return visible("Panel32") ? 1 : 0; },
       [this] { form.display.setVisible("Panel32", false); }},
      {MainTab::ComPort, [this] { return portSetup.shown; }, {}},
      {MainTab::Help, [this] { return static_cast<int>(help.calls.size()); }, {}},
      {MainTab::About, [this] { return static_cast<int>(boxes.texts(Kind::Information).size()); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tab));
    for (int click = 1; click <= 2; ++click) {
      const int before = c.actions();
      EXPECT_TRUE(clickTab(c.tab)) << "click " << click;
      EXPECT_GT(c.actions(), before) << "click " << click;
      EXPECT_EQ(form.display.itemIndex("TabSet1"), -1) << "click " << click;
      if (c.undo) c.undo();
    }
  }
  EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
  EXPECT_EQ(boxes.texts(Kind::Information).size(), 2u) << "two About boxes, nothing from Help";
  EXPECT_EQ(quits, 0);
}

TEST_F(Tabs, TrackingTabHandsTheTimersToTheObjectsWindowAndBack) {
  ObjectsForm& objects = form.objects;
  auto oneTimer = [this](bool objectsTick) {
    EXPECT_EQ(timers.isEnabled(TimerId::ObjectsTimer), objectsTick);
    EXPECT_EQ(timers.isEnabled(TimerId::Timer1), !objectsTick);
  };
  auto open = [&] {
    ASSERT_TRUE(clickTab(MainTab::Tracking));
    EXPECT_TRUE(objects.display.visible("Form7"));
    // A late activation of the main window by the click on the tab itself
    // leaves the new window alone.
    form.shell.FormActivate();
    EXPECT_TRUE(objects.display.visible("Form7"));
    objects.FormActivate();
    oneTimer(true);
  };
  oneTimer(false);

  // Tab, then Cassiopeia A: the window hides, its tick feeds the source.
  open();
  objects.grid.setCurrentCell(0, 2);
  objects.ProfGrid1Click();
  objects.Timer1Timer();
  EXPECT_EQ(form.state.AzSource, objects.lastTick().findGridRow(2)->AzDeg);
  EXPECT_EQ(form.display.caption("Panel101"), "Cassiopeia A");
  form.shell.FormActivate();  // the main window comes to the front: tracking goes on
  oneTimer(true);
  EXPECT_TRUE(form.state.ObjectTracking);

  // The source name hands back to the Moon.
  ASSERT_TRUE(form.fire("Panel101", UiEvent::Click));
  oneTimer(false);
  EXPECT_EQ(form.display.caption("Panel101"), "Moon");

  // Opened, then left for the main window without a new choice: the object
  // chosen before goes on.
  open();
  form.shell.FormActivate();
  EXPECT_FALSE(objects.display.visible("Form7"));
  oneTimer(true);
  EXPECT_TRUE(form.state.ObjectTracking);
  ASSERT_TRUE(form.fire("Panel101", UiEvent::Click));
  oneTimer(false);

  // Opened and closed with the title-bar button: the cycle again, no tab.
  open();
  objects.FormClose();
  oneTimer(false);
  EXPECT_EQ(form.display.itemIndex("TabSet1"), -1);
  EXPECT_FALSE(objects.display.visible("Form7"));
}

TEST_F(Tabs, TheExitTabEndsTheProgramWithoutAMessage) {
  QTimer::singleShot(20, [this] { port.inject("A 123.4 56.7 69\r"); });  // release confirmed
  ASSERT_TRUE(clickTab(MainTab::Exit));
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(timers.isEnabled(TimerId::Timer1));
  EXPECT_TRUE(boxes.calls.empty()) << boxes.calls.front().text.toStdString();
}

TEST_F(Tabs, TheComPortSequenceStopsAtItsFirstFailure) {
  const QString ini = dir.filePath("SerialPort.ini");
  QFile::remove(ini);

  // The dialog fails: the settings are not stored and the link is not restarted.
  portSetup.fail = true;
  const int opens = port.opens;
  EXPECT_FALSE(clickTab(MainTab::ComPort));
  EXPECT_EQ(boxes.errors(), QStringList{QStringLiteral("The port set-up dialog failed")});
  EXPECT_FALSE(QFileInfo::exists(ini));
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.opens, opens);
  EXPECT_EQ(form.display.itemIndex("TabSet1"), -1) << "the tab still acts as a button";

  // The port cannot be opened: the settings are stored, the error is shown.
  portSetup.fail = false;
  port.failOpenWith = 2;
  boxes.clear();
  EXPECT_FALSE(clickTab(MainTab::ComPort));
  ASSERT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.errors().first().startsWith(QStringLiteral("Unable to open com port")))
      << boxes.errors().first().toStdString();
  EXPECT_TRUE(QFileInfo::exists(ini));
  EXPECT_FALSE(port.isOpen());
}

TEST_F(Tabs, SaveAllDataWritesTheHomeSetUpFile) {
  form.state.HomeCall = QStringLiteral("VK2ABC");
  form.display.setItemIndex("TabSet1", 1);
  ASSERT_TRUE(form.fire("ColorButton4", UiEvent::Click));
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{QString::fromLatin1(kHomeSetupSavedText)});
  EXPECT_EQ(form.display.itemIndex("TabSet1"), -1);
  const std::optional<HomeSetupRecord> saved = readHomeSetupFile(dir.filePath("SkyFollow.dat"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->HomeCall, QStringLiteral("VK2ABC"));
}

TEST_F(Tabs, ActivationShowsTheVersionAndAboutNamesTheEphemeris) {
  ephemeris.desc = QStringLiteral("Test ephemeris of the Moon and Sun");
  form.state.WorkDir.clear();
  form.shell.FormActivate();

  const TrackingState& s = form.state;
  EXPECT_EQ(objectsWindowHidden, 2);  // once at start-up, once now
  EXPECT_EQ(s.WorkDir, dir.path());
  EXPECT_EQ(s.VersionInfo.FileVersion, QStringLiteral(SKYFOLLOW_FILE_VERSION));
  EXPECT_EQ(s.VersionInfo.ProductName, QStringLiteral("SkyFollow"));
  EXPECT_EQ(form.display.caption("Form1"), windowCaption(QStringLiteral(SKYFOLLOW_FILE_VERSION)));
  const QFileInfo program(QCoreApplication::applicationFilePath());
  EXPECT_EQ(s.ExeFileAge, program.lastModified().toSecsSinceEpoch());

  ASSERT_TRUE(clickTab(MainTab::About));
  const QStringList shown = boxes.texts(Kind::Information);
  ASSERT_EQ(shown.size(), 1);
  const QString date = QLocale::system().toString(program.lastModified().date(), QLocale::ShortFormat);
  EXPECT_EQ(shown.first(), QStringLiteral("Build .. " SKYFOLLOW_FILE_VERSION "\n\nDate ..  ") + date +
                               QStringLiteral("\n\n") + ephemeris.desc);
}

TEST_F(Tabs, HelpOpensTheWorkingFolderManualElseTheProgramsElseNamesWhereItLooked) {
  using C = HelpCommand;
  const QString qhc = dir.filePath(QString::fromLatin1(kHelpFileName));
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::vector<HelpCall> calls;
  } cases[] = {
      {"present", [] {}, {{C::DisplayToc, qhc}}},
      {"name in other letter case", [&] { QFile::rename(qhc, dir.filePath("lunax skyfollow.QHC")); },
       {{C::DisplayToc, dir.filePath("lunax skyfollow.QHC")}}},
  };
  // The program's folder: empty, so the working folder's file is the only one.
  QTemporaryDir programDir;
  form.helpViewer.programDir = [&] { return programDir.path(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    help.calls.clear();
    ASSERT_TRUE(clickTab(MainTab::Help));
    EXPECT_EQ(help.calls, c.calls);
    EXPECT_TRUE(boxes.calls.empty());
  }
  // Not in the working folder: the one beside the program.
  QFile::remove(dir.filePath("lunax skyfollow.QHC"));
  const QString beside = QDir(programDir.path()).filePath(QString::fromLatin1(kHelpFileName));
  ASSERT_TRUE(QFile(beside).open(QIODevice::WriteOnly));
  help.calls.clear();
  ASSERT_TRUE(clickTab(MainTab::Help));
  EXPECT_EQ(help.calls, (std::vector<HelpCall>{{C::DisplayToc, beside}}));
  // Nowhere: a box names the folders looked in, the working folder first
  // (unless the machine has the program installed).
  QFile::remove(beside);
  if (!QFile::exists(QStringLiteral("/usr/share/skyfollow/") + QString::fromLatin1(kHelpFileName))) {
    help.calls.clear();
    ASSERT_TRUE(clickTab(MainTab::Help));
    EXPECT_TRUE(help.calls.empty());
    const QStringList shown = boxes.texts(Kind::Warning);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QString::fromLatin1(kHelpFileName)));
    const qsizetype work = shown.first().indexOf(QDir::toNativeSeparators(dir.path()));
    EXPECT_GE(work, 0) << shown.first().toStdString();
    EXPECT_GT(shown.first().indexOf(QStringLiteral("/usr/share/skyfollow")), work);
    EXPECT_EQ(form.display.itemIndex("TabSet1"), -1);
  }
  // Help windows close with the program.
  help.calls.clear();
  form.shell.ShutDown();
  EXPECT_EQ(help.calls, std::vector<HelpCall>{HelpCall(C::CloseAll)});
}

}  // namespace
}  // namespace skyfollow
