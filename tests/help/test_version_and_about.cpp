// The version texts read from a program file, the program file's date, and
// the About box built from them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include "core/tracking_state.h"
#include "help/about_box.h"
#include "help/file_version_info.h"
#include "help/program_file.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

// The block's start, joined at run time: this test program must hold it only
// in its own compiled-in block, which the first test reads from its file.
const QByteArray kMarker = QByteArray("@(#)SkyFollow") + "VersionInfo\n";
// Written by hand, not by the program's own block writer.
const QByteArray kBlock2014 = kMarker +
                              "CompanyName=LUNAX\n"
                              "FileVersion=2014.0.2.14\n"
                              "ProductName=SkyFollow\n"
                              "Comments=a=b\n";

TEST(ReadVersionInfo, TheRunningProgramCarriesItsBuildTexts) {
  const TFileVersionInfo own = ReadVersionInfo(QString());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(own.FileVersion).hasMatch())
      << own.FileVersion.toStdString();
  EXPECT_EQ(own.ProductName, QStringLiteral("SkyFollow"));
  EXPECT_EQ(own.OriginalFilename, QStringLiteral("skyfollow"));
  EXPECT_FALSE(own.CompanyName.isEmpty());
  EXPECT_FALSE(own.Comments.isEmpty());
  // The same texts are found in the program file itself.
  const TFileVersionInfo fromFile = ReadVersionInfo(QCoreApplication::applicationFilePath());
  EXPECT_EQ(fromFile.FileVersion, own.FileVersion);
  EXPECT_EQ(fromFile.Comments, own.Comments);
  EXPECT_EQ(fromFile.LegalCopyright, own.LegalCopyright);
}

TEST(ReadVersionInfo, ReadsTheBlockOfAnyFile) {
  test::TempWorkDir dir;
  const struct {
    const char* what;
    QByteArray bytes;  // null: no file
    const char* fileVersion;
    const char* company;
    const char* comments;
  } cases[] = {
      {"block between binary bytes", QByteArray("\x7f" "ELF\0\0junk", 10) + kBlock2014 + '\0' + "Comments=x\n",
       "2014.0.2.14", "LUNAX", "a=b"},
      {"block at the very end, no NUL", kBlock2014, "2014.0.2.14", "LUNAX", "a=b"},
      {"keys missing", kMarker + "FileVersion=1.2.3.4\n", "1.2.3.4", "", ""},
      {"no block", QByteArray("CompanyName=LUNAX\nFileVersion=9.9.9.9\n"), "", "", ""},
      {"empty file", QByteArray(""), "", "", ""},
      {"no file", QByteArray(), "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = dir.filePath(QStringLiteral("program"));
    QFile::remove(file);
    if (!c.bytes.isNull()) {
      ASSERT_TRUE(dir.write(QStringLiteral("program"), c.bytes));
    }
    const TFileVersionInfo v = ReadVersionInfo(file);
    EXPECT_EQ(v.FileVersion, QString::fromLatin1(c.fileVersion));
    EXPECT_EQ(v.CompanyName, QString::fromLatin1(c.company));
    EXPECT_EQ(v.Comments, QString::fromLatin1(c.comments));
    EXPECT_TRUE(v.ProductVersion.isEmpty());
  }
}

TEST(AboutBox, ShowsBuildAndDateOfTheProgramFile) {
  test::TempWorkDir dir;
  test::RecordingMessageBoxes boxes;
  TrackingState s;
  s.WorkDir = dir.path();
  // No program file in the folder: the running program's own.
  s.ExeFileAge = ExeFileAge(s.WorkDir);
  ASSERT_GE(s.ExeFileAge, 0);
  ShowAbout(s, boxes, QString());
  const QString ownDate = QLocale::system().toString(
      QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date(), QLocale::ShortFormat);
  EXPECT_EQ(boxes.texts(test::RecordingMessageBoxes::Kind::Information),
            QStringList{"Build .. " + ReadVersionInfo(QString()).FileVersion + "\n\nDate ..  " + ownDate});

  // The program file in the working folder, its name in other letter case.
  ASSERT_TRUE(dir.write(QStringLiteral("SkyFollow"), QByteArray("\0\0", 2) + kBlock2014 + '\0'));
  const QDateTime stamp(QDate(2014, 3, 15), QTime(12, 0), Qt::UTC);
  {
    QFile f(dir.filePath(QStringLiteral("SkyFollow")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  s.ExeFileAge = ExeFileAge(s.WorkDir);
  EXPECT_EQ(s.ExeFileAge, stamp.toSecsSinceEpoch());
  boxes.clear();
  ShowAbout(s, boxes, QStringLiteral("Ephemeris: test"));
  const QString date = QLocale::system().toString(stamp.toLocalTime().date(), QLocale::ShortFormat);
  EXPECT_EQ(boxes.texts(test::RecordingMessageBoxes::Kind::Information),
            QStringList{"Build .. 2014.0.2.14\n\nDate ..  " + date + "\n\nEphemeris: test"});
  EXPECT_EQ(s.VersionInfo.CompanyName, QStringLiteral("LUNAX"));

  // A program file without version texts and no date.
  EXPECT_EQ(aboutText(QString(), -1, QString()), QStringLiteral("Build .. \n\nDate ..  "));
}

}  // namespace
}  // namespace skyfollow
