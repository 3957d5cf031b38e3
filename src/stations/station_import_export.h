#pragma once
// StationImportExport: the three commands that move the whole station table
// to and from the planner's files in the working folder, without widgets.
//
//   ImportINIClick  "Import.ini"  reads "ORBISDB.ini" (the grid file) into the table
//   ImportXLSClick  "Import.xls"  reads the first worksheet of "ORBISDB.xls" into the table
//   SaveXLSClick    "Save.xls"    writes the table to "ORBISDB.xls", replacing any old file
//
// An import replaces the table only when the whole file was read; nothing is
// written to the station database file (that is "Save Data Base"). A success
// is confirmed with the usual message; a missing file is reported as such; a
// failure shows the file and the reason in an error box and never the success
// message. The workbook is read and written on a worker thread; the result is
// applied and reported on the thread that owns this object (the GUI thread),
// which stays free meanwhile. `finished` tells when a command has ended.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>

namespace skyfollow {

class GridModel;
class MessageBoxes;

inline constexpr auto kOrbisIni = "ORBISDB.ini";
inline constexpr auto kOrbisXls = "ORBISDB.xls";
inline constexpr auto kMsgIniRead = "ORBISDB.ini file has been read";
inline constexpr auto kMsgXlsReading = "File is being read .. hit OK .. please wait";
inline constexpr auto kMsgXlsRead = "ORBISDB.xls file has been read";
inline constexpr auto kMsgXlsSaved = "The ORBISDB.xls file has been saved.";

class StationImportExport : public QObject {
  Q_OBJECT

 public:
  // `workDir` gives the working folder, read again before each command.
  StationImportExport(GridModel& grid, MessageBoxes& boxes, std::function<QString()> workDir,
                      QObject* parent = nullptr);
  // Waits for a workbook operation in progress; its result is dropped.
  ~StationImportExport() override;

  void ImportINIClick();
  void ImportXLSClick();
  void SaveXLSClick();

  // Called on the GUI thread when an import has replaced the table, before
  // the confirmation is shown.
  std::function<void()> onTableReplaced;

  // A workbook is being read or written; further workbook commands are refused until it ends.
  bool busy() const { return m_busy; }

 signals:
  // A command has ended: `ok` when the table was replaced (imports) or the file written (save).
  void finished(bool ok);

 private:
  bool refuseWhileBusy();
  QString missingText(const QString& name, const QString& folder) const;

  GridModel& m_grid;
  MessageBoxes& m_boxes;
  std::function<QString()> m_workDir;
  bool m_busy = false;
  QThreadPool m_pool;
};

}  // namespace skyfollow
