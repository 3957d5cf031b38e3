/*
 * Carries out the station table's three file commands on the shared GridModel. The INI import runs
 * at once on the calling thread. The spreadsheet import and export run as jobs on a one-thread
 * pool and return through a queued call to this object's thread before they touch the grid or show
 * a box. m_busy lets only one spreadsheet command run at a time. Each command that completes or
 * fails emits finished; a command refused while busy emits nothing.
 */
#include "stations/station_import_export.h"

#include <QFileInfo>
#include <QMetaObject>

#include "core/services.h"
#include "core/work_files.h"
#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/grid_xls.h"
#include "stations/station_table.h"
#include "workbook/workbook_table.h"

namespace skyfollow {

StationImportExport::StationImportExport(GridModel& grid, MessageBoxes& boxes, std::function<QString()> workDir,
                                         QObject* parent)
    : QObject(parent), m_grid(grid), m_boxes(boxes), m_workDir(std::move(workDir)) {
  // With one thread, jobs run one after another; m_busy refuses a second spreadsheet request
  // before it is queued.
  m_pool.setMaxThreadCount(1);
}

// Waiting here means a running job has finished before the members it uses are destroyed. A queued
// reply that is still pending is dropped by Qt together with its context object.
StationImportExport::~StationImportExport() { m_pool.waitForDone(); }

QString StationImportExport::missingText(const QString& name, const QString& folder) const {
  return QStringLiteral("There is no %1 in %2: nothing has been read, the table is unchanged.").arg(name, folder);
}

bool StationImportExport::refuseWhileBusy() {
  if (!m_busy) return false;
  m_boxes.information(
      QStringLiteral("%1 is still being read or written .. please wait.").arg(QLatin1String(kOrbisXls)));
  return true;
}

void StationImportExport::ImportINIClick() {
  const QString name = QString::fromLatin1(kOrbisIni);
  const QString folder = m_workDir();
  const QString path = workFilePath(folder, name);
  // When the file is missing, the user is told and the grid is left alone.
  if (!QFileInfo(path).isFile()) {
    m_boxes.information(missingText(name, folder));
    emit finished(false);
    return;
  }
  const GridResult r = GridIniLoad(m_grid, path);
  if (!r) {
    m_boxes.error(QStringLiteral("%1 has not been read: %2\nThe table is unchanged.").arg(name, r.error));
    emit finished(false);
    return;
  }
  // The fitting is done on a copy, and setTable then replaces the table whole.
  GridTable fitted = m_grid.table();
  fitStationTable(fitted);
  m_grid.setTable(std::move(fitted));
  if (onTableReplaced) onTableReplaced();
  if (!r.warnings.isEmpty()) {
    // At most 10 warnings are listed: 14 warnings give 10 lines plus "... and 4 more."
    constexpr int kShown = 10;
    QStringList shown = r.warnings.mid(0, kShown);
    if (r.warnings.size() > kShown) shown << QStringLiteral("... and %1 more.").arg(r.warnings.size() - kShown);
    m_boxes.warning(shown.join(u'\n'));
  }
  m_boxes.information(QString::fromLatin1(kMsgIniRead));
  emit finished(true);
}

void StationImportExport::ImportXLSClick() {
  if (refuseWhileBusy()) return;
  // This box is shown before the file check, so it appears even when the file then turns out to be
  // missing.
  m_boxes.information(QString::fromLatin1(kMsgXlsReading));
  const QString name = QString::fromLatin1(kOrbisXls);
  const QString folder = m_workDir();
  const QString path = workFilePath(folder, name);
  if (!QFileInfo(path).isFile()) {
    m_boxes.information(missingText(name, folder));
    emit finished(false);
    return;
  }
  // m_busy is set only once the file exists, so the early returns leave it clear.
  m_busy = true;
  m_pool.start([this, path, name] {
    // The sheet is held by a shared pointer so that the queued reply can carry it to the owner's
    // thread.
    auto sheet = std::make_shared<WorkbookSheet>();
    const GridResult r = readWorkbookSheet(path, SheetSelector::byIndex(1), *sheet);
    // Back on the owner's thread: the table changes there, whole, or not at all.
    QMetaObject::invokeMethod(
        this,
        [this, r, sheet, name] {
          m_busy = false;
          if (!r) {
            m_boxes.error(QStringLiteral("%1 has not been read: %2\nThe table is unchanged.").arg(name, r.error));
            emit finished(false);
            return;
          }
          // The sheet is converted with the current table as its base.
          GridTable table = sheetToTable(*sheet, m_grid.table());
          // A spreadsheet program may have dropped the frozen panes, the empty
          // user rows or the numbers' type: the station table keeps them.
          fitStationTable(table);
          m_grid.setTable(std::move(table));
          if (onTableReplaced) onTableReplaced();
          m_boxes.information(QString::fromLatin1(kMsgXlsRead));
          emit finished(true);
        },
        Qt::QueuedConnection);
  });
}

void StationImportExport::SaveXLSClick() {
  if (refuseWhileBusy()) return;
  const QString name = QString::fromLatin1(kOrbisXls);
  const QString path = workFilePath(m_workDir(), name);
  m_busy = true;
  // The table is copied and fitted on the owner's thread, so the job never reads m_grid.
  GridTable table = m_grid.table();
  fitStationTable(table);  // numbers typed as text are written as numbers
  m_pool.start([this, path, name, table = std::move(table)] {
    const GridResult r = saveWorkbookTable(table, path);
    QMetaObject::invokeMethod(
        this,
        [this, r, name] {
          // m_busy is cleared on the owner's thread before the outcome is shown, whether the save
          // succeeded or failed.
          m_busy = false;
          if (!r) {
            m_boxes.error(
                QStringLiteral("%1 has not been saved: %2\nA previous %1, if any, is unchanged.").arg(name, r.error));
            emit finished(false);
            return;
          }
          m_boxes.information(QString::fromLatin1(kMsgXlsSaved));
          emit finished(true);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace skyfollow
