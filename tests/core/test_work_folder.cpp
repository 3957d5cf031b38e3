// The working folder: the start folder when it holds the program's files,
// else the user's data folder, filled once from the shipped files and never
// anything written under /usr.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "core/work_folder.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

const QString kUser = QStringLiteral("/home/op/.local/share/SkyFollow");

TEST(WorkFolder, ChoosesTheStartFolderOnlyWhenItHoldsTheProgramsFilesAndCanBeWritten) {
  const struct {
    const char* what;
    StartFolder start;
    QString expected;
  } cases[] = {
      {"a prepared folder", {"/home/op/eme", true, true}, "/home/op/eme"},
      {"an empty folder (the menu starts in the home folder)", {"/home/op", false, true}, kUser},
      {"files, but read-only", {"/media/cd", true, false}, kUser},
      {"the installed data folder", {"/usr/share/skyfollow", true, true}, kUser},
      {"/usr itself", {"/usr", true, true}, kUser},
      {"a folder only named like /usr", {"/usrdata/eme", true, true}, "/usrdata/eme"},
      {"the root folder", {"/", false, false}, kUser},
      {"no start folder", {"", true, true}, kUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chooseWorkFolder(c.start, kUser), c.expected);
  }
}

TEST(WorkFolder, AnyOfTheProgramsFilesInAnyLetterCaseMakesAWorkingFolder) {
  QStringList names = programFileNames();
  names << QStringLiteral("skyfollow.DAT");
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QTemporaryDir dir;
    EXPECT_FALSE(inspectStartFolder(dir.path()).holdsProgramFiles);
    QFile(QDir(dir.path()).filePath(name)).open(QIODevice::WriteOnly);
    const StartFolder start = inspectStartFolder(dir.path());
    EXPECT_TRUE(start.holdsProgramFiles);
    EXPECT_TRUE(start.writable);
  }
  // A folder of that name is no file of the program.
  QTemporaryDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("SkyFollow.dat"));
  EXPECT_FALSE(inspectStartFolder(dir.path()).holdsProgramFiles);
}

TEST(WorkFolder, ShippedFilesAreLookedForBesideTheProgramThenInItsShareFolderThenInUsr) {
  EXPECT_EQ(shippedDataFolders(QStringLiteral("/opt/x/bin")),
            (QStringList{"/opt/x/bin", "/opt/x/share/skyfollow", "/usr/share/skyfollow"}));
  EXPECT_EQ(shippedDataFolders(QStringLiteral("/usr/bin")), (QStringList{"/usr/bin", "/usr/share/skyfollow"}));
  EXPECT_EQ(shippedDataFolders(QString()), QStringList{"/usr/share/skyfollow"});
}

class Fill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir(root.path()).mkpath(QStringLiteral("share/skyfollow"));
    for (const QString& name : shippedFileNames()) put(shipped(name), "shipped " + name.toUtf8());
  }
  QString shipped(const QString& name) const { return root.filePath(QStringLiteral("share/skyfollow/") + name); }
  QString user(const QString& name = {}) const { return root.filePath(QStringLiteral("home/data/SkyFollow/") + name); }
  QStringList folders() const { return shippedDataFolders(root.filePath(QStringLiteral("bin"))); }
  static void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  static QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir root;
};

TEST_F(Fill, AFirstStartMakesTheFolderAndCopiesEveryShippedFileWritable) {
  // Installed files are read-only; their copies belong to the user.
  for (const QString& name : shippedFileNames()) QFile::setPermissions(shipped(name), QFileDevice::ReadOwner);
  QString error;
  EXPECT_EQ(fillWorkFolder(user(), folders(), &error), shippedFileNames());
  EXPECT_TRUE(error.isEmpty());
  for (const QString& name : shippedFileNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(get(user(name)), "shipped " + name.toUtf8());
    EXPECT_TRUE(QFileInfo(user(name)).isWritable());
  }
}

TEST_F(Fill, TheUsersStationTableStaysAndOnlyANewerManualReplacesTheCopy) {
  ASSERT_FALSE(fillWorkFolder(user(), folders()).isEmpty());
  put(user("DADORIDOR.ini"), "my stations");
  QFile::remove(user("Arrow1UOn.bmp"));
  EXPECT_EQ(fillWorkFolder(user(), folders()), QStringList{"Arrow1UOn.bmp"}) << "the manual is no newer";

  QThread::msleep(20);  // a package update: a newer manual
  put(shipped("LUNAX SkyFollow.qhc"), "updated manual");
  EXPECT_EQ(fillWorkFolder(user(), folders()), QStringList{"LUNAX SkyFollow.qhc"});
  EXPECT_EQ(get(user("LUNAX SkyFollow.qhc")), "updated manual");
  EXPECT_EQ(get(user("DADORIDOR.ini")), "my stations");
}

TEST_F(Fill, ABuildFolderBesideTheProgramComesBeforeTheShareFolder) {
  put(root.filePath("bin/DADORIDOR.ini"), "beside the program");
  fillWorkFolder(user(), folders());
  EXPECT_EQ(get(user("DADORIDOR.ini")), "beside the program");
}

TEST(WorkFolder, NothingIsMadeOrWrittenUnderUsr) {
  QString error;
  EXPECT_TRUE(fillWorkFolder(QStringLiteral("/usr/share/skyfollow"), {QStringLiteral("/tmp")}, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(WorkFolder, EnteringChoosesMakesAndSwitchesIntoTheFolder) {
  test::TempWorkDir start;  // empty: not a working folder
  QTemporaryDir home;
  const QString data = home.filePath(QStringLiteral("share/SkyFollow"));
  EXPECT_EQ(enterWorkFolder({}, data, {}), data);
  EXPECT_EQ(QDir::currentPath(), data);

  // A prepared start folder is kept; an asked-for folder is made and taken as it is.
  QDir::setCurrent(start.path());
  ASSERT_TRUE(start.write(QStringLiteral("SkyFollow.dat"), "[Home]\n"));
  EXPECT_EQ(enterWorkFolder({}, data, {}), start.path());
  const QString asked = home.filePath(QStringLiteral("asked"));
  EXPECT_EQ(enterWorkFolder(asked, data, {}), asked);
  EXPECT_TRUE(QDir(asked).isEmpty());

  // A user folder that cannot be made: the start folder stays, with the reason.
  QDir::setCurrent(home.path());
  QString error;
  ASSERT_TRUE(QFile(home.filePath("file")).open(QIODevice::WriteOnly));
  EXPECT_EQ(enterWorkFolder({}, home.filePath(QStringLiteral("file/SkyFollow")), {}, &error), home.path());
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace skyfollow
