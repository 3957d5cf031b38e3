#pragma once
// ReadVersionInfo: the ten version texts of a program file.
//
// A Windows program carries them in its version resource. This program
// carries them as one block of text that the build writes into it (the
// texts come from the generated header "help/build_version.h"):
//
//   "@(#)SkyFollowVersionInfo\n" then one "Key=Value\n" line per key, then NUL
//
// The "@(#)" start is the old SCCS "what" marker, so `what` and `strings`
// show the block too. ReadVersionInfo finds the block in the named file and
// fills the record from it; an empty name means the running program (its
// compiled-in block, no file read). A file that cannot be read, has no block,
// or lacks a key gives empty texts for what is missing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/tracking_state.h"

namespace skyfollow {

// The record of ten version texts; the program's one instance is
// TrackingState::VersionInfo.
using TFileVersionInfo = VersionInfoTexts;

// The keys of the version texts, in the order of the record's fields.
inline constexpr const char* kVersionInfoKeys[10] = {
    "CompanyName",      "FileDescription", "FileVersion", "InternalName", "LegalCopyRight",
    "LegalTradeMark",   "OriginalFileName", "ProductName", "ProductVersion", "Comments"};

TFileVersionInfo ReadVersionInfo(const QString& fileName);

// The block as this build wrote it into the program (NUL not included).
QByteArray compiledVersionBlock();

// A block (starting at its marker) in text form for `info`, as the build
// writes it; tests use it to make program files of other versions.
QByteArray versionBlockFor(const TFileVersionInfo& info);

// The record from the bytes of a file: the first block found, else empty.
TFileVersionInfo parseVersionBlock(QByteArrayView bytes);

}  // namespace skyfollow
