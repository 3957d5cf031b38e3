#pragma once
// One section of a Windows-style INI text: read its keys, or put a new text
// in its place while every other line of the file stays as it was.

#include <QHash>
#include <QString>

namespace skyfollow {

// Keys of section `name` (matched without regard to case), lower-cased, with
// their trimmed values; the first occurrence of a key wins.
QHash<QString, QString> readIniSection(const QString& text, const QString& name);

// `text` with section `name` replaced by `section` (its header line
// included), or with `section` appended when there is none. Lines end in CR LF.
QString replaceIniSection(const QString& text, const QString& name, const QString& section);

}  // namespace skyfollow
