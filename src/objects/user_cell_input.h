#pragma once
// Typing the user right ascension (hours) and declination (degrees) into the
// two open cells of row 13 of the objects grid.
//
// The key filter lets through the digits, Backspace, a minus sign in front of
// the number and one decimal separator ("." or the locale's), so a southern
// declination and a position between whole degrees can be typed. Every other
// key is dropped without a message.
//
// A cell's text is read as a number when it is one: blanks around it, an
// optional leading minus, digits with at most one separator and at least one
// digit. A declination beyond +-90 degrees is no position either. Anything
// else (an emptied cell, a lone "-") reads as nothing, and the caller keeps
// the last good value.

#include <QChar>
#include <QString>
#include <optional>
#include <string>

namespace skyfollow {

inline constexpr QChar kBackspaceKey{0x08};

// Whether `key`, typed at `caret` into a cell holding `text`, is let through.
bool acceptUserCellKey(const QString& text, int caret, QChar key, QChar localeDecimal);

enum class UserCellKind { RightAscension, Declination };

// The number a user cell holds, or nothing.
std::optional<long double> parseUserCell(const std::string& text, UserCellKind kind,
                                         char localeDecimal);

}  // namespace skyfollow
