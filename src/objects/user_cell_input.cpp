/*
 * A keystroke filter and a text parser for the user right ascension and declination cells.
 * acceptUserCellKey judges each key against the cell's current text, and parseUserCell reads the
 * finished text. Both treat "." and the locale's separator as the same separator, and the parser
 * rewrites either one to "." before std::from_chars reads the number.
 */
#include "objects/user_cell_input.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace skyfollow {

namespace {
bool isSeparator(QChar c, QChar localeDecimal) { return c == u'.' || c == localeDecimal; }
}  // namespace

bool acceptUserCellKey(const QString& text, int caret, QChar key, QChar localeDecimal) {
  if (key == kBackspaceKey || (key >= u'0' && key <= u'9')) return true;
  // A minus is let through only at caret 0 and only while the text has no leading minus yet.
  if (key == u'-') return caret == 0 && !text.startsWith(u'-');
  if (isSeparator(key, localeDecimal)) {
    // A separator anywhere in the text blocks a second one, wherever the caret stands.
    for (QChar c : text) {
      if (isSeparator(c, localeDecimal)) return false;
    }
    return true;
  }
  return false;
}

std::optional<long double> parseUserCell(const std::string& text, UserCellKind kind,
                                         char localeDecimal) {
  // Only spaces count as blanks; an empty or all-space text reads as nothing.
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(' ');
  std::string number;
  number.reserve(last - first + 1);
  bool separator = false;
  bool digit = false;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
      number += c;
    } else if (c == '-' && i == first) {
      number += c;
    } else if ((c == '.' || c == localeDecimal) && !separator) {
      separator = true;
      number += '.';
    } else {
      return std::nullopt;
    }
  }
  // Texts such as "-", "." or "-." have no digit and read as nothing.
  if (!digit) return std::nullopt;
  // from_chars reads "." whatever the C locale says.
  long double v = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  // Right ascension gets no range check; a declination of exactly 90 or -90 is accepted.
  if (kind == UserCellKind::Declination && std::fabs(v) > 90) return std::nullopt;
  return v;
}

}  // namespace skyfollow
