#include "workbook/workbook_sheet.h"

#include <cmath>

Q_LOGGING_CATEGORY(lcWorkbook, "skyfollow.workbook", QtWarningMsg)

namespace skyfollow {

namespace {

struct ErrorName {
  qint32 code;
  const char16_t* text;
};

constexpr ErrorName kErrors[] = {
    {2000, u"#NULL!"}, {2007, u"#DIV/0!"}, {2015, u"#VALUE!"}, {2023, u"#REF!"},
    {2029, u"#NAME?"}, {2036, u"#NUM!"},   {2042, u"#N/A"},
};

// Excel's maximum digit width of its default font (Calibri 11) in pixels.
constexpr double kDigitPx = 7.0;

}  // namespace

QString SheetSelector::describe() const {
  switch (kind) {
    case Kind::Active:
      return QStringLiteral("the active worksheet");
    case Kind::Name:
      return QStringLiteral("the worksheet \"%1\"").arg(name);
    case Kind::Index:
      return QStringLiteral("worksheet %1").arg(index);
  }
  return {};
}

qint32 workbookErrorCode(QStringView text) {
  for (const ErrorName& e : kErrors) {
    if (text.compare(QStringView(e.text), Qt::CaseInsensitive) == 0) return e.code;
  }
  return 2015;
}

QString workbookErrorText(qint32 code) {
  for (const ErrorName& e : kErrors) {
    if (e.code == code) return QString::fromUtf16(e.text);
  }
  return QStringLiteral("#VALUE!");
}

int columnCharsToPixels(double chars) {
  if (!std::isfinite(chars) || chars <= 0) return 0;
  return int(std::lround(std::min(chars, 255.0) * kDigitPx));
}

// The writer adds the cell padding (5 px) to the width it is given: take it off
// so that a width read back gives the same pixels.
double columnPixelsToChars(int px) { return std::max(0.0, (px - 5) / kDigitPx); }

int rowPointsToPixels(double points) {
  if (!std::isfinite(points) || points <= 0) return 0;
  return int(std::lround(std::min(points, 409.0) * 96.0 / 72.0));
}

double rowPixelsToPoints(int px) { return std::max(0, px) * 72.0 / 96.0; }

}  // namespace skyfollow
