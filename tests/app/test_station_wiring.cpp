// The station database in the program: the main window's activation reads
// the table again (edits not yet saved kept), "Dx Data Base" opens the
// window, and leaving the program offers to save unsaved edits.
#include <gtest/gtest.h>

#include <QFile>

#include "app/main_form.h"
#include "stations/grid_ini.h"
#include "stations/station_table.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

using Kind = test::RecordingMessageBoxes::Kind;

class StationWiring : public ::testing::Test {
 protected:
  StationWiring() {
    form.shell.quitRequested = [this] { ++quits; };
    form.stations.showWindow = [this](const StationWindowPlacement&) { ++opened; };
    port.failOpenWith = 2;  // no controller: leaving does not wait for one
  }
  bool copyShippedTable() {
    return QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"),
                       dir.filePath(QString::fromLatin1(kStationFileName)));
  }

  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  int quits = 0;
  int opened = 0;
};

TEST_F(StationWiring, ActivationReadsTheTableAndTheButtonOpensTheWindow) {
  // No file: the designed empty table stays, hidden; no message.
  ASSERT_TRUE(form.run([this] { form.shell.FormActivate(); }));
  EXPECT_FALSE(form.stations.grid.visible());
  EXPECT_TRUE(boxes.calls.empty());

  ASSERT_TRUE(copyShippedTable());
  ASSERT_TRUE(form.run([this] { form.shell.FormActivate(); }));
  EXPECT_TRUE(form.stations.grid.visible());
  EXPECT_EQ(form.stations.grid.rowTotal(), kUserFirstRow + kUserRowsReady);
  EXPECT_EQ(form.stations.grid.currentRow(), 1);
  EXPECT_EQ(form.stations.grid.currentCol(), 0);

  EXPECT_TRUE(form.fire(QStringLiteral("ColorButton6"), UiEvent::Click));
  EXPECT_EQ(opened, 1);
}

TEST_F(StationWiring, StartUpDoesTheFirstActivationsWorkOnceWithOrWithoutThePlatform) {
  ASSERT_TRUE(copyShippedTable());
  ASSERT_TRUE(form.run([this] { form.shell.StartUpActivation(); }));
  EXPECT_TRUE(form.stations.grid.visible());  // no activation by the platform needed

  // The platform's own first activation that follows finds the work done:
  // a table changed on disk in between is not read again.
  form.stations.grid.setVisible(false);
  ASSERT_TRUE(form.run([this] { form.shell.WindowActivated(); }));
  EXPECT_FALSE(form.stations.grid.visible());
  // A return from another window of the program is an activation again.
  form.shell.OtherWindowActivated();
  ASSERT_TRUE(form.run([this] { form.shell.WindowActivated(); }));
  EXPECT_TRUE(form.stations.grid.visible());
  form.stations.grid.setVisible(false);
  ASSERT_TRUE(form.run([this] { form.shell.WindowActivated(); }));
  EXPECT_TRUE(form.stations.grid.visible());
}

TEST_F(StationWiring, LeavingWithUnsavedEditsAsksToSaveThem) {
  ASSERT_TRUE(copyShippedTable());
  ASSERT_TRUE(form.run([this] { form.shell.FormActivate(); }));
  // Nothing typed: the program ends without a question.
  form.shell.ShutDown();
  EXPECT_TRUE(boxes.texts(Kind::Confirm).isEmpty());

  form.stations.grid.setData(form.stations.grid.index(kUserFirstRow, 0), QStringLiteral("My Shack"));
  ASSERT_TRUE(form.run([this] { form.shell.FormActivate(); }));
  EXPECT_EQ(form.stations.grid.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  // Cancel keeps the program running, the cycle on and the edits unsaved.
  timers.setEnabled(TimerId::Timer1, true);
  boxes.cancelAnswer = true;
  EXPECT_FALSE(form.shell.FormClose());
  EXPECT_EQ(form.shell.ShutDown(), AppShell::Release::Cancelled);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(timers.isEnabled(TimerId::Timer1));
  EXPECT_TRUE(form.stations.hasUnsavedChanges());
  boxes.clear();
  boxes.cancelAnswer = false;
  boxes.confirmAnswer = true;
  EXPECT_TRUE(form.shell.FormClose());
  EXPECT_EQ(boxes.texts(Kind::Confirm), QStringList{kSaveOnExitQuestion});
  GridModel onDisk;
  ASSERT_TRUE(GridIniLoad(onDisk, dir.filePath(QString::fromLatin1(kStationFileName))).ok());
  EXPECT_EQ(onDisk.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  EXPECT_EQ(quits, 2);
}

}  // namespace
}  // namespace skyfollow
