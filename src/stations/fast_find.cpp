#include "stations/fast_find.h"

#include <algorithm>
#include <array>
#include <utility>

#include "stations/grid_model.h"
#include "stations/station_table.h"

namespace skyfollow {

namespace {

constexpr char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; }

// `text` upper-cased equals `query` (upper case already).
bool equalsUpper(QStringView text, QStringView query) {
  if (text.size() != query.size()) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (upper(text[i].unicode()) != query[i].unicode()) return false;
  }
  return true;
}

struct Segment {
  int from = 0;  // first character, counted from 1
  int to = 0;    // last character
};

// Segments of a call-sign cell by its length, 5 to 12 characters.
constexpr std::array<std::array<Segment, 4>, 8> kSegments = {{
    /* 5 */ {{{1, 2}, {4, 5}}},
    /* 6 */ {},
    /* 7 */ {{{1, 3}, {5, 7}}},
    /* 8 */ {{{1, 2}, {4, 5}, {7, 8}}},
    /* 9 */ {{{1, 4}, {6, 8}}},
    /* 10 */ {{{1, 4}, {9, 10}}},
    /* 11 */ {{{1, 2}, {4, 5}, {7, 8}, {10, 11}}},
    /* 12 */ {{{1, 4}, {6, 9}}},
}};

}  // namespace

QString asciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = QChar(upper(c.unicode()));
  return out;
}

bool locationMatches(QStringView cell, QStringView query) { return equalsUpper(cell, query); }

bool callCellMatches(QStringView cell, QStringView query, QString* matchedPart) {
  const qsizetype n = cell.size();
  const auto matched = [&](QStringView part) {
    if (matchedPart) *matchedPart = part.toString();
    return true;
  };
  if (n >= 1 && n <= 4) {
    if (equalsUpper(cell, query)) return matched(cell);
    return false;
  }
  if (cell == query) return matched(cell);
  if (n < 5 || n > 12) return false;
  for (const Segment& s : kSegments[n - 5]) {
    if (s.from == 0) break;
    const QStringView part = cell.mid(s.from - 1, s.to - s.from + 1);
    if (equalsUpper(part, query)) return matched(part);
  }
  return false;
}

FindColumns findColumns(const GridModel& grid) {
  FindColumns out;
  const GridTable& table = grid.table();
  out.locations.reserve(table.rowCount);
  out.calls.reserve(table.rowCount);
  for (int row = 0; row < table.rowCount; ++row) {
    out.locations.append(gridShownText(table.cell(kColLocation, row)));
    out.calls.append(gridShownText(table.cell(kColCall, row)));
  }
  return out;
}

int fastFindRow(const FindColumns& columns, const QString& query, int firstRow, QString* lastCompared) {
  const qsizetype rows = std::min(columns.locations.size(), columns.calls.size());
  for (qsizetype row = std::max(firstRow, 0); row < rows; ++row) {
    const QString& location = columns.locations[row];
    if (locationMatches(location, query)) {
      if (lastCompared) *lastCompared = location;
      return int(row);
    }
    const QString& call = columns.calls[row];
    if (callCellMatches(call, query, lastCompared)) return int(row);
    if (lastCompared) *lastCompared = call;
  }
  return -1;
}

int fastFindRow(const GridModel& grid, const QString& query, int firstRow, QString* lastCompared) {
  return fastFindRow(findColumns(grid), query, firstRow, lastCompared);
}

}  // namespace skyfollow
