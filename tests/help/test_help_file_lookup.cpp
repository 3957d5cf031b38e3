// Where the Help tab finds the manual: the working folder, then beside the
// program (and its help/ folder), then the installed data folders; and the
// box that names them all when none holds it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "help/help_file_lookup.h"

namespace skyfollow {
namespace {

const QString kName = QStringLiteral("LUNAX SkyFollow.qhc");

TEST(HelpFileLookup, FoldersInOrderWithoutRepeats) {
  EXPECT_EQ(helpFileFolders(QStringLiteral("/home/op/eme"), QStringLiteral("/opt/sf/bin")),
            (QStringList{"/home/op/eme", "/opt/sf/bin", "/opt/sf/bin/help", "/opt/sf/share/skyfollow",
                         "/usr/share/skyfollow"}));
  // Started in the program's folder, and the installed program.
  EXPECT_EQ(helpFileFolders(QStringLiteral("/opt/sf/bin/"), QStringLiteral("/opt/sf/bin")),
            (QStringList{"/opt/sf/bin", "/opt/sf/bin/help", "/opt/sf/share/skyfollow", "/usr/share/skyfollow"}));
  EXPECT_EQ(helpFileFolders(QStringLiteral("/home/op"), QStringLiteral("/usr/bin")),
            (QStringList{"/home/op", "/usr/bin", "/usr/bin/help", "/usr/share/skyfollow"}));
}

TEST(HelpFileLookup, TheFirstFolderHoldingTheFileWins) {
  QTemporaryDir root;
  const QStringList names{"work", "program", "program/help", "share"};
  QStringList folders;
  for (const QString& n : names) {
    QDir(root.path()).mkpath(n);
    folders << root.filePath(n);
  }
  const auto put = [&](const QString& file) { ASSERT_TRUE(QFile(root.filePath(file)).open(QIODevice::WriteOnly)); };
  const struct {
    const char* what;
    const char* add;       // a file put in before the lookup
    const char* expected;  // relative to the root, empty when none is found
  } cases[] = {
      {"none anywhere", nullptr, ""},
      {"only the installed one", "share/LUNAX SkyFollow.qhc", "share/LUNAX SkyFollow.qhc"},
      {"the build's help folder before it", "program/help/LUNAX SkyFollow.qhc", "program/help/LUNAX SkyFollow.qhc"},
      {"beside the program before that", "program/LUNAX SkyFollow.qhc", "program/LUNAX SkyFollow.qhc"},
      {"the working folder's first, in any letter case", "work/lunax skyfollow.QHC", "work/lunax skyfollow.QHC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.add) put(QString::fromUtf8(c.add));
    const HelpFileSearch found = findHelpFile(kName, folders);
    EXPECT_EQ(found.file, *c.expected ? root.filePath(QString::fromUtf8(c.expected)) : QString());
    EXPECT_EQ(found.folders, folders);
  }
  // A folder of the file's name is no help file.
  QTemporaryDir other;
  QDir(other.path()).mkdir(kName);
  EXPECT_TRUE(findHelpFile(kName, {other.path()}).file.isEmpty());
}

TEST(HelpFileLookup, TheBoxNamesTheFileAndEveryFolderLookedIn) {
  const QString text = helpFileMissingText(kName, {"/home/op", "/usr/bin", "/usr/share/skyfollow"});
  EXPECT_EQ(text, QStringLiteral("The manual \"LUNAX SkyFollow.qhc\" was not found. SkyFollow looked in:\n"
                                 "\n/home/op\n/usr/bin\n/usr/share/skyfollow"));
}

}  // namespace
}  // namespace skyfollow
