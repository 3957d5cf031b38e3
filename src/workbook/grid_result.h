#pragma once
// Outcome of a table file operation (grid file, workbook): ok, or the error
// text to show in an error box.

#include <QString>
#include <QStringList>

namespace skyfollow {

struct [[nodiscard]] GridResult {
  QString error;
  QStringList warnings;  // on success: values taken as best they could be ("Check your system locale: ...")
  bool ok() const { return error.isEmpty(); }
  explicit operator bool() const { return ok(); }
  static GridResult success() { return {}; }
  static GridResult failure(const QString& message) { return {message, {}}; }
};

}  // namespace skyfollow
