// The main window's station files: Panel88 shows and hides the import and
// export buttons on Panel17, and the buttons act on the station table through
// the window's message boxes, in the working folder.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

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
  EXPECT_EQ(form.stationTable.rowTotal(), 470);
  EXPECT_EQ(form.stationTable.shownText(0, 460), QStringLiteral("Home QTH"));

  boxes.clear();
  ASSERT_TRUE(form.fire("ImportINI", UiEvent::Click));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_TRUE(boxes.calls[0].text.startsWith(QStringLiteral("There is no ORBISDB.ini in ")));
}

}  // namespace
}  // namespace skyfollow
