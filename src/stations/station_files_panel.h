#pragma once
// StationFilesPanel: the main window's import and export buttons. Panel17
// holds "Import.xls", "Import.ini" and "Save.xls" and is hidden at start; a
// double click on Panel88 ("Station files") shows it, a click hides it. The
// buttons run the commands of StationImportExport on the station database
// table.

#include "stations/station_import_export.h"

namespace skyfollow {

class FormCore;
class GridModel;

class StationFilesPanel {
 public:
  StationFilesPanel(FormCore& form, GridModel& stationTable);

  void Panel88Click();     // hides Panel17
  void Panel88DblClick();  // shows Panel17

  StationImportExport commands;

 private:
  FormCore& form_;
};

}  // namespace skyfollow
