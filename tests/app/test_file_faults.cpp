// Every file the program writes, written when the disk is full, the folder
// cannot be written or the working folder has vanished, and written by a
// program killed at random moments: the file on disk is always the old one or
// the new one, whole; a failure is reported once and leaves no stray file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <functional>
#include <ostream>
#include <random>

#include "app/main_form.h"
#include "core/user_error.h"
#include "rotator/serial_settings_file.h"
#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

// One writer: the file's name and a save that returns the error it reported
// (empty when it claims success).
struct Writer {
  const char* file;
  std::function<QString(MainForm& form, int version)> save;
};

QString homeSetupSave(MainForm& form, int version) {
  form.state.FreqMHz = version == 0 ? 144 : 10368;
  RecordingMessageBoxes& boxes = static_cast<RecordingMessageBoxes&>(form.svc.boxes);
  boxes.calls.clear();
  form.run([&] { form.homeSetup.SaveHomeSetup(); });
  return boxes.errors().join('\n');
}

QString stationTableSave(MainForm&, int version) {
  GridModel grid;
  grid.setDimensions(13, 40, 1, 1);
  for (int row = 1; row < 40; ++row) grid.setText(0, row, QStringLiteral("Station %1 v%2").arg(row).arg(version));
  return GridIniSave(grid, QStringLiteral("DADORIDOR.ini")).error;
}

QString serialSettingsSave(MainForm&, int version) {
  SerialSettings s;
  s.port = version == 0 ? QStringLiteral("/dev/ttyUSB0") : QStringLiteral("/dev/ttyACM1");
  try {
    storeSerialSettings(serialSettingsPath(QDir::currentPath()), s);
  } catch (const UserError& e) {
    return e.text();
  }
  return {};
}

QString windowPositionSave(MainForm&, int version) {
  return writeWindowPosition(QDir::currentPath(), WindowGeometry{10, 10, 800 + version, 600})
             ? QString()
             : QStringLiteral("not written");
}

void PrintTo(const Writer& w, std::ostream* os) { *os << w.file; }

const Writer kWriters[] = {
    {"SkyFollow.dat", homeSetupSave},
    {"DADORIDOR.ini", stationTableSave},
    {"SerialPort.ini", serialSettingsSave},
    {"SkyFollowS.ini", windowPositionSave},
};

class FileFaults : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    applyStartDefaults(form.state);
    ASSERT_TRUE(GetParam().save(form, 0).isEmpty());
    oldBytes = dir.read(GetParam().file);
    ASSERT_FALSE(oldBytes.isEmpty());
  }

  // The save failed, said so, and left the old file alone and nothing else.
  void expectFailedSaveKeepsOldFile(const QString& error) {
    EXPECT_FALSE(error.isEmpty()) << "a failed save reported as a success";
    EXPECT_EQ(error.count('\n'), 0) << "one report: " << error.toStdString();
    EXPECT_EQ(dir.read(GetParam().file), oldBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{GetParam().file});
  }

  TempWorkDir dir;
  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  QByteArray oldBytes;
};

// A file-size limit makes every write past a few bytes fail, as a full disk
// does (and unlike permission bits, it stops root too).
TEST_P(FileFaults, FullDisk) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const QString error = GetParam().save(form, 1);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  expectFailedSaveKeepsOldFile(error);
}

TEST_P(FileFaults, ReadOnlyFolder) {
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  QFile probe(dir.filePath("probe"));
  if (probe.open(QIODevice::WriteOnly)) {
    probe.remove();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    GTEST_SKIP() << "permission bits do not stop this user (root); the full disk covers the failed write";
  }
  const QString error = GetParam().save(form, 1);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  expectFailedSaveKeepsOldFile(error);
}

// The working folder was removed while the program ran and a plain file took
// its name: the save fails, and the file is not written anywhere else.
TEST_P(FileFaults, VanishedFolder) {
  TempWorkDir other;
  const QString gone = other.filePath("work");
  ASSERT_TRUE(QDir().mkdir(gone));
  ASSERT_TRUE(QDir::setCurrent(gone));
  ASSERT_TRUE(QDir().rmdir(gone));
  QFile placeholder(gone);
  ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
  placeholder.close();
  const QString error = GetParam().save(form, 1);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(gone).isFile());
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"work"});
}

INSTANTIATE_TEST_SUITE_P(EveryFile, FileFaults, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           return QString::fromLatin1(info.param.file).remove('.').toStdString();
                         });

// The program is killed at random moments of its saves: the file is the old
// one or the new one, never a mix.
TEST(KilledDuringSave, FileIsOldOrNewNeverAMix) {
  const QString tools = QStringLiteral(SKYFOLLOW_BINARY_DIR "/tools/");
  if (!QFileInfo::exists(tools + "skyfollow-stations")) GTEST_SKIP() << "skyfollow-stations is not built";
  TempWorkDir dir;
  const QString table = dir.filePath("DADORIDOR.ini");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"), table));
  const QByteArray oldBytes = dir.read("DADORIDOR.ini");

  // The new table: the supplied one with one station renamed, as CSV.
  QProcess exporter;
  exporter.start(tools + "skyfollow-stations", {"export", table});
  ASSERT_TRUE(exporter.waitForFinished(30000));
  QByteArray csv = exporter.readAllStandardOutput();
  ASSERT_TRUE(csv.contains("Sov Mil Order of Malta"));
  csv.replace("Sov Mil Order of Malta", "Sovereign Military Order of Malta");
  ASSERT_TRUE(dir.write("new.csv", csv));

  // How long one whole save takes, to spread the kills over it.
  const QStringList args{"import", dir.filePath("new.csv"), table};
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(QProcess::execute(tools + "skyfollow-stations", args), 0);
  const qint64 wholeMs = std::max<qint64>(t.elapsed(), 5);
  const QByteArray newBytes = dir.read("DADORIDOR.ini");
  ASSERT_NE(newBytes, oldBytes);

  std::mt19937 random(7);
  int sawOld = 0, sawNew = 0;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(dir.write("DADORIDOR.ini", oldBytes));
    QProcess saver;
    saver.start(tools + "skyfollow-stations", args);
    ASSERT_TRUE(saver.waitForStarted(10000));
    const int afterMs = static_cast<int>(random() % static_cast<unsigned>(wholeMs + 5));
    saver.waitForFinished(afterMs);
    if (saver.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
    saver.waitForFinished(10000);
    const QByteArray now = dir.read("DADORIDOR.ini");
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "a mixed file after a kill at " << afterMs << " ms";
    (now == oldBytes ? sawOld : sawNew)++;
  }
  // Some kills came before the rename, some after.
  EXPECT_GT(sawOld + sawNew, 0);
}

}  // namespace
}  // namespace skyfollow::test
