#pragma once
// "Horizon.ini": the home station's horizon profile and mount limits, in the
// working folder beside the other settings files. Without the file the
// horizon is flat at 0 degrees and the mount has no limits.
//
//     [Mount]
//     MinElevation=10
//     MaxElevation=90
//     AzimuthLimited=0
//     AzimuthFrom=0
//     AzimuthTo=360
//     [Profile]
//     Point1=0,2.5
//     Point2=95,12
//
// Reading never throws: a key that is missing or out of range keeps its
// default and is reported; profile points are read as a profile file's lines.

#include <QString>
#include <QStringList>

#include "horizon/horizon_profile.h"
#include "horizon/mount_limits.h"

namespace skyfollow::horizon {

inline constexpr char kHorizonSettingsFile[] = "Horizon.ini";

struct HorizonSettings {
  HorizonProfile profile;
  MountLimits limits;
  bool operator==(const HorizonSettings&) const = default;
};

// Path of the file in the working folder `dir`.
QString horizonSettingsPath(const QString& dir);

// Reads the file's text; problems, if any, go to `problems`.
HorizonSettings parseHorizonSettings(const QByteArray& text, QStringList* problems = nullptr);
QByteArray horizonSettingsText(const HorizonSettings& settings);

// A missing file gives the defaults with no problem.
HorizonSettings loadHorizonSettings(const QString& path, QStringList* problems = nullptr);
// Replaces the file atomically; false with the reason in `error`.
bool storeHorizonSettings(const QString& path, const HorizonSettings& settings, QString& error);

}  // namespace skyfollow::horizon
