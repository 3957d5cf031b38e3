#pragma once
// TrackingState: the one process-wide record that every window and periodic
// routine reads and writes directly. All access happens on the GUI thread.
//
// Angles are degrees (azimuth from true north clockwise, elevation above the
// horizon, latitude north and longitude east positive). "ext" fields are held
// as long double; the home set-up file keeps its own 10-byte form of them.
// Start values here are those of a zero-filled record; start-up then applies
// the built-in defaults (applyStartDefaults) before the set-up file is read.

#include <QString>
#include <cstdint>

#include "core/date_time.h"

namespace skyfollow {

using ext = long double;

// Texts read from the program's version information (shown in the caption and About box).
struct VersionInfoTexts {
  QString CompanyName;
  QString FileDescription;
  QString FileVersion;
  QString InternalName;
  QString LegalCopyright;
  QString LegalTrademarks;
  QString OriginalFilename;
  QString ProductName;
  QString ProductVersion;
  QString Comments;
};

// Built-in home station until a home set-up file exists: the 64 m Parkes radio
// telescope site in New South Wales, a well-known EME-capable location, whose
// time zone (UTC+10) matches the built-in home time zone.
inline constexpr long double kDefaultHomeLat = -32.998370L;
inline constexpr long double kDefaultHomeLon = 148.263520L;

struct TrackingState {
  // Clock and time base
  DateTime UtcNow = 0;
  DateTime CycleUtc = 0;
  DateTime HomeLocalTime = 0;
  DateTime DxLocalTime = 0;
  bool DaylightSaving = false;
  std::int32_t TestOffsetMin = 0;
  skyfollow::TimeFields TimeFields;  // decoded date-time scratch filled before each library call

  // Source selection and computation switches
  bool SunSelected = false;
  bool RefractionOn = false;
  bool ObjectTracking = false;
  std::uint16_t FreqMHz = 0;
  std::int32_t BandIndex = 0;
  std::int32_t Resolution = 0;
  bool TrackOffsetOn = false;
  std::int32_t TrackOffsetMin = 0;
  bool EngDataShown = false;

  // Stations
  QString HomeCall;      // text(8)
  QString HomeLocation;  // text(15)
  QString HomeGrid;      // text(6)
  ext HomeLat = 0;
  ext HomeLon = 0;
  ext HomeHeight = 0;
  ext HomeTimeZone = 0;
  QString DxCall;
  QString DxLocation;
  QString DxGrid;
  ext DxLat = 0;
  ext DxLon = 0;
  ext DxHeight = 0;
  ext DxTimeZone = 0;
  bool DxShown = false;

  // Source position, antenna and motors
  ext AzSource = 0;
  ext ElSource = 0;
  ext AzInd = 0;
  ext ElInd = 0;
  bool MotorCCW = false;
  bool MotorCW = false;
  bool MotorUp = false;
  bool MotorDown = false;
  bool AutoControlOn = false;
  bool SimulateOn = false;

  // Tracking settings
  ext AzBW = 0;
  ext ElBW = 0;
  std::int32_t TrackMode = 0;  // 0 Ahead, 1 Equal, 2 Behind
  ext AzLead = 0;
  ext ElLead = 0;
  ext AzOffSet = 0;
  ext ElOffSet = 0;
  bool AzOffSetOn = false;
  bool ElOffSetOn = false;
  ext AzIndOffSet = 0;
  ext ElIndOffSet = 0;
  // A pointing scan's present step away from the tracked object: azimuth
  // degrees (already divided by cos(elevation)) and elevation degrees, added
  // to the tracking targets. Zero except while a scan runs; never stored.
  ext ScanAzOffDeg = 0;
  ext ScanElOffDeg = 0;
  ext AzTarget = 0;
  ext ElTarget = 0;
  ext ParkAz = 0;
  ext ParkEl = 0;
  bool ParkOn = false;
  ext HeadingAz = 0;
  ext HeadingEl = 0;
  bool HeadingOn = false;

  // Frequencies
  ext TxFreqKHz = 0;
  ext RxFreqKHz = 0;

  // Interface link. While the serial port answers on a thread of its own,
  // the link's packet answerer owns these three and they show its state.
  bool ClockSetPending = false;
  bool CmdDPending = false;
  bool CmdEPending = false;

  // Objects window and program
  ext UserRA = 0;
  ext UserDec = 0;
  QString WorkDir;
  std::int32_t ExeFileAge = -1;
  VersionInfoTexts VersionInfo;
};

// The start values of the record as the program runs them, before the home
// set-up file is read: the built-in station, 1296 MHz, windows of 0.1 and so on.
void applyStartDefaults(TrackingState& s);

}  // namespace skyfollow
