#pragma once
// The working folder: where the program reads and writes its files.
//
// Started in a folder that already holds SkyFollow's files (the home set-up
// file, the station table, the serial or window settings), that folder is the
// working folder. Started anywhere else (from the desktop's menu, from the
// home folder, from an installed program's own folder), the working folder is
// the user's data folder for the program (~/.local/share/SkyFollow on Linux),
// made at the first start and filled from the shipped files: the station
// table, the arrow pictures and the manual. The shipped files are looked for
// beside the program, in its ../share/skyfollow, and in /usr/share/skyfollow.
// Nothing is written into a folder under /usr.

#include <QString>
#include <QStringList>

namespace skyfollow {

// What the program sees of the folder it was started in.
struct StartFolder {
  QString path;
  bool holdsProgramFiles = false;  // one of programFileNames() is there
  bool writable = false;
};

// The bare names whose presence makes a folder a working folder.
QStringList programFileNames();

// True for a path in the system's own tree (/usr or below), never written to.
bool isSystemPath(const QString& path);

// The decision: the start folder when it holds the program's files, can be
// written and is no system folder; else `userDataFolder`.
QString chooseWorkFolder(const StartFolder& start, const QString& userDataFolder);

// What is known of `path` on disk, for chooseWorkFolder.
StartFolder inspectStartFolder(const QString& path);

// Folders that may hold the shipped files, best first, without repeats:
// the program's folder, <program folder>/../share/skyfollow, /usr/share/skyfollow.
QStringList shippedDataFolders(const QString& programDir);

// The shipped files copied into a new user data folder: the station table,
// the arrow pictures and the manual.
QStringList shippedFileNames();

// Fills `workFolder` (made when missing) with every shipped file it lacks,
// from the first of `dataFolders` that has it; the manual is also refreshed
// when the shipped one is newer. Never overwrites the station table. Returns
// the names copied; `error` is set when the folder cannot be made.
QStringList fillWorkFolder(const QString& workFolder, const QStringList& dataFolders, QString* error = nullptr);

// Start-up: chooses the working folder for the current folder (or takes
// `requested` as it is when not empty), makes and fills a user data folder,
// makes the choice the current folder and logs where it is. Returns the
// working folder; `error` is set (and the current folder kept) when the
// folder cannot be made or entered.
QString enterWorkFolder(const QString& requested, const QString& userDataFolder, const QString& programDir,
                        QString* error = nullptr);

}  // namespace skyfollow
