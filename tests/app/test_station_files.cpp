// The main window's station files: Panel88 shows and hides the import and
// export buttons on Panel17, and the buttons act on the station table through
// the window's message boxes, in the working folder.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <random>

#include "app/main_form.h"
#include "stations/grid_xls.h"
#include "stations/station_table.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

using Kind = test::RecordingMessageBoxes::Kind;

class StationFiles : public ::testing::Test {
 protected:
  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
};

TEST_F(StationFiles, Panel88ShowsAndHidesTheButtonsThatActOnTheStationTable) {
  form.display.setVisible("Panel17", false);  // as the window's design has it
  ASSERT_TRUE(form.fire("Panel88", UiEvent::DblClick));
  EXPECT_TRUE(form.display.visible("Panel17"));
  ASSERT_TRUE(form.fire("Panel88", UiEvent::Click));
  EXPECT_FALSE(form.display.visible("Panel17"));

  // Save.xls writes the station table into the working folder; Import.xls reads it back.
  GridTable t = stationTableTemplate(470);
  t.cells.insert(GridTable::cellKey(0, 460), GridCell::makeText(QStringLiteral("Home QTH")));
  form.stationTable.setTable(t);
  QEventLoop loop;
  QObject::connect(&form.stationFiles.commands, &StationImportExport::finished, &loop, &QEventLoop::quit);
  const auto wait = [&] {
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
  };
  ASSERT_TRUE(form.fire("SaveXLS", UiEvent::Click));
  wait();
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{QString::fromLatin1(kMsgXlsSaved)});
  ASSERT_TRUE(QFile::exists(dir.filePath("ORBISDB.xls")));

  form.stationTable.setTable(stationTableTemplate(10));
  boxes.clear();
  ASSERT_TRUE(form.fire("ImportXLS", UiEvent::Click));
  wait();
  EXPECT_EQ(boxes.texts(Kind::Information),
            (QStringList{QString::fromLatin1(kMsgXlsReading), QString::fromLatin1(kMsgXlsRead)}));
  EXPECT_EQ(form.stationTable.rowTotal(), kStationTableRows);  // never fewer than the standard table
  EXPECT_EQ(form.stationTable.shownText(0, 460), QStringLiteral("Home QTH"));

  boxes.clear();
  ASSERT_TRUE(form.fire("ImportINI", UiEvent::Click));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_TRUE(boxes.calls[0].text.startsWith(QStringLiteral("There is no ORBISDB.ini in ")));
}

QString tool() { return QStringLiteral(SKYFOLLOW_BINARY_DIR "/tools/skyfollow-stations"); }

// skyfollow-stations converts between the grid file and workbooks, and says why it cannot.
TEST(StationsTool, ConvertsTablesToAndFromWorkbooks) {
  if (!QFileInfo::exists(tool())) GTEST_SKIP() << "skyfollow-stations is not built";
  test::TempWorkDir dir;
  const QString supplied = QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini");
  const auto run = [&](const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr) {
    QProcess p;
    p.start(tool(), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    if (out) *out = p.readAllStandardOutput();
    if (err) *err = p.readAllStandardError();
    return p.exitCode();
  };
  ASSERT_EQ(run({"import", supplied, dir.filePath("table.xlsx")}), 0);
  ASSERT_EQ(run({"import", dir.filePath("table.xlsx"), dir.filePath("back.ini")}), 0);
  QByteArray a, b;
  ASSERT_EQ(run({"export", supplied}, &a), 0);
  ASSERT_EQ(run({"export", dir.filePath("table.xlsx")}, &b), 0);
  EXPECT_EQ(a, b);  // every cell of the supplied table through a workbook
  ASSERT_EQ(run({"export", dir.filePath("back.ini")}, &b), 0);
  EXPECT_EQ(a, b);

  ASSERT_TRUE(dir.write("broken.xls", "PK\x03\x04 not really a zip"));
  QByteArray err;
  EXPECT_EQ(run({"export", dir.filePath("broken.xls")}, nullptr, &err), 1);
  EXPECT_TRUE(err.contains("broken.xls\" cannot be read: the zip container cannot be opened")) << err.toStdString();
}

// A workbook save killed at any moment leaves the old workbook or the new one.
TEST(StationsTool, KilledDuringAWorkbookSaveLeavesTheOldOrTheNewFile) {
  if (!QFileInfo::exists(tool())) GTEST_SKIP() << "skyfollow-stations is not built";
  test::TempWorkDir dir;
  const QString target = dir.filePath("ORBISDB.xls");
  ASSERT_TRUE(dir.write("ORBISDB.xls", "the old workbook"));
  const QStringList args{"import", QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"), target};
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(QProcess::execute(tool(), args), 0);
  const qint64 wholeMs = std::max<qint64>(t.elapsed(), 5);
  ASSERT_TRUE(dir.read("ORBISDB.xls").startsWith("PK"));
  std::mt19937 random(15);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(dir.write("ORBISDB.xls", "the old workbook"));
    QProcess saver;
    saver.start(tool(), args);
    ASSERT_TRUE(saver.waitForStarted(10000));
    saver.waitForFinished(static_cast<int>(random() % static_cast<unsigned>(wholeMs + 5)));
    if (saver.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
    saver.waitForFinished(10000);
    const QByteArray now = dir.read("ORBISDB.xls");
    if (now == "the old workbook") continue;
    // The new workbook differs from run to run only in its time stamps: it must read whole.
    WorkbookSheet sheet;
    ASSERT_TRUE(readWorkbookSheet(target, SheetSelector::byIndex(1), sheet).ok()) << "a cut workbook after kill " << i;
    EXPECT_EQ(sheet.rows, 660);
  }
}

}  // namespace
}  // namespace skyfollow
