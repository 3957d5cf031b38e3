/*
 * Wires the main window's station-file controls to their handlers: a click on Panel88 hides
 * Panel17 and a double click shows it. The three buttons forward to the StationImportExport
 * commands, which work on the given station table and ask the lambda for the working folder at
 * each command.
 */
#include "stations/station_files_panel.h"

#include "core/form_core.h"
#include "core/work_files.h"

namespace skyfollow {

StationFilesPanel::StationFilesPanel(FormCore& form, GridModel& stationTable)
    : commands(stationTable, form.svc.boxes, [] { return currentWorkDir(); }), form_(form) {
  EventRouter& r = form.router;
  r.on(QStringLiteral("Panel88"), UiEvent::Click, [this] { Panel88Click(); });
  r.on(QStringLiteral("Panel88"), UiEvent::DblClick, [this] { Panel88DblClick(); });
  r.on(QStringLiteral("ImportXLS"), UiEvent::Click, [this] { commands.ImportXLSClick(); });
  r.on(QStringLiteral("ImportINI"), UiEvent::Click, [this] { commands.ImportINIClick(); });
  r.on(QStringLiteral("SaveXLS"), UiEvent::Click, [this] { commands.SaveXLSClick(); });
}

void StationFilesPanel::Panel88Click() { form_.display.setVisible(QStringLiteral("Panel17"), false); }

void StationFilesPanel::Panel88DblClick() { form_.display.setVisible(QStringLiteral("Panel17"), true); }

}  // namespace skyfollow
