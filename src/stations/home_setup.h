#pragma once
// HomeSetup: the home set-up file "SkyFollow.dat" and the controls it sets.
//
// The file keeps the home and DX station and the settings the user wants
// back at the next start (record layout: stations/home_setup_record.h).
// Saving replaces the file atomically: the record goes to a temporary file
// in the same folder that is flushed and renamed over the old one, so a full
// disk, a read-only folder or a crash leaves the previous file as it was.
// Loading takes the last complete record; a field whose value cannot be
// used (a real that is not finite, a latitude outside +-90 degrees, a
// stopping point other than 0..2, a band index other than 0..12) keeps its
// start-up value and one warning names the file.

#include <QString>
#include <QStringList>
#include <optional>

#include "stations/home_setup_record.h"

namespace skyfollow {

class FormCore;
struct TrackingState;

inline constexpr char kHomeSetupFileName[] = "SkyFollow.dat";
inline constexpr char kHomeSetupSavedText[] = "The Home Set up Data File has been updated.";

// The fields of the record as the shared state holds them.
HomeSetupRecord homeSetupFromState(const TrackingState& s);
// Copies the record into the state, except the fields whose values cannot be
// used; returns those fields in words ("home latitude"), in file order.
QStringList applyHomeSetup(const HomeSetupRecord& r, TrackingState& s);

// Writes the one record to `path` atomically. Throws UserError naming the
// file and the system's reason; the old file is then unchanged.
void writeHomeSetupFile(const QString& path, const HomeSetupRecord& r);
// The last complete record of the file at `path`, the all-zero record for a
// file shorter than one record, or nothing when the file cannot be opened.
// Throws UserError naming the file when reading fails part way.
std::optional<HomeSetupRecord> readHomeSetupFile(const QString& path);

class HomeSetup {
 public:
  explicit HomeSetup(FormCore& form);

  // Writes the current values to the file in the working folder and confirms
  // with "The Home Set up Data File has been updated.".
  void SaveHomeSetup();
  // Reads the file in the working folder, if there is one ("File not found"
  // otherwise), sets the fields and shows those that have controls on the
  // main window; their change and click handlers then run.
  void LoadHomeSetup();

 private:
  void showLoadedValues();
  // Sets an edit box's text; its Change handler runs when the text changed.
  void setEditText(const QString& edit, const QString& text);
  // Selects a radio item; its Click handler runs when the selection changed.
  void selectItem(const QString& group, int index);

  FormCore& form_;
};

}  // namespace skyfollow
