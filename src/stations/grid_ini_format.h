#pragma once
// What the grid file's reader and writer share: the [Grid] keys with their
// defaults, the sections the table interprets, and the file's small rules.

#include <QByteArray>
#include <QString>
#include <span>

namespace skyfollow::gridini {

extern const QByteArray kBom;
extern const QString kCrLf;

// [Grid] keys in the order they are written. `defaultValue` null: written only
// when the table has a value for the key. Keys the program interprets itself
// carry `interpreted`.
struct GridKeySpec {
  const char* key;
  const char* defaultValue;
  bool interpreted = false;
};

std::span<const GridKeySpec> gridKeys();
const GridKeySpec* findGridKey(const QString& key);

// Sections the table interprets; all others except [Windows] are kept as read.
bool isInterpretedSection(const QString& lowerName);

// The token must be a text without line breaks, or texts could not be written on one line.
bool usableExportTag(const QString& tag);

// Numbers the file form can carry: values too small for 15 significant digits
// (below the smallest normal double) count as 0.
double representable(double v);

}  // namespace skyfollow::gridini
