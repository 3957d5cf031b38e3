/*
 * Builds the ordered list of folders to search for the manual, finds the first folder that holds
 * it, and words the message listing those folders when none does.
 */
#include "help/help_file_lookup.h"

#include <QDir>
#include <QFileInfo>

#include "core/work_files.h"
#include "core/work_folder.h"

namespace skyfollow {

QStringList helpFileFolders(const QString& workDir, const QString& programDir) {
  QStringList folders;
  const auto add = [&folders](const QString& folder) {
    if (folder.isEmpty()) return;
    const QString clean = QDir::cleanPath(folder);
    // Paths are cleaned before the repeat check, so "/opt/sf/" and "/opt/sf" count once, and the
    // first position wins.
    if (!folders.contains(clean)) folders << clean;
  };
  add(workDir);
  // Without a program folder, neither it nor its help subfolder is added, but shippedDataFolders
  // is still asked for its folders.
  if (!programDir.isEmpty()) {
    add(programDir);
    add(programDir + QStringLiteral("/help"));
  }
  for (const QString& folder : shippedDataFolders(programDir)) add(folder);
  return folders;
}

HelpFileSearch findHelpFile(const QString& name, const QStringList& folders) {
  HelpFileSearch search;
  search.folders = folders;
  for (const QString& folder : folders) {
    const QString path = workFilePath(folder, name);
    if (QFileInfo(path).isFile()) {
      search.file = path;
      // The first folder holding the file ends the search, so the order from helpFileFolders
      // decides which copy is used.
      break;
    }
  }
  return search;
}

QString helpFileMissingText(const QString& name, const QStringList& folders) {
  QString text = QStringLiteral("The manual \"%1\" was not found. SkyFollow looked in:\n").arg(name);
  for (const QString& folder : folders) text += QStringLiteral("\n") + QDir::toNativeSeparators(folder);
  return text;
}

}  // namespace skyfollow
