#pragma once
// The program file whose version texts and date the About box shows: the
// program's file in the working folder (its name matched without regard to
// letter case), else the running program's own file. A program started from
// its build folder with another working folder still shows its own build.

#include <QString>
#include <cstdint>

namespace skyfollow {

// The program file's bare name ("skyfollow"), as the build named it.
QString programFileName();

// The program file for `workDir`; empty when there is none at all (no
// application object and no program file in the folder).
QString programFilePath(const QString& workDir);

// Date of `path` in seconds since 1970 UTC; -1 when the file does not exist
// or its date falls outside the 32-bit range of ExeFileAge.
std::int32_t fileAgeOf(const QString& path);

// ExeFileAge: the date of the program file for `workDir`, -1 when none.
std::int32_t ExeFileAge(const QString& workDir);

}  // namespace skyfollow
