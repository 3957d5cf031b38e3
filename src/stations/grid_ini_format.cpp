/*
 * Holds what the reader and the writer share. The writer walks kGridKeys through gridKeys() to lay
 * out [Grid] in a fixed order. The reader looks each [Grid] key up with findGridKey to decide
 * whether the table interprets it or keeps it in otherProperties. isInterpretedSection sorts
 * sections into interpreted ones and kept ones on both sides. usableExportTag and representable
 * set the rules for the CR LF token and for tiny numbers.
 */
#include "stations/grid_ini_format.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace skyfollow::gridini {

// Written before the UTF-8 text on saving; on reading it is stripped from the file's start and
// from the start of any line.
const QByteArray kBom("\xEF\xBB\xBF", 3);
const QString kCrLf = QStringLiteral("\r\n");

// The order of this array is the order of keys within a saved [Grid]. Entries marked interpreted
// are written from GridTable fields, never from otherProperties. Format and HorizontalAlignment
// have neither a default nor that mark, so they appear only when the table holds a value for them.
const GridKeySpec kGridKeys[] = {
    {"About", nullptr, true},
    {"Width", "320"},
    {"Height", "120"},
    {"ScrollBars", "3"},
    {"BorderStyle", "1"},
    {"Hint", ""},
    {"ShowHint", "0"},
    {"Tag", "0"},
    {"DragMode", "0"},
    {"DragCursor", "-12"},
    {"Cursor", "0"},
    {"Enabled", "1"},
    {"Visible", nullptr, true},
    {"TabStop", "1"},
    {"DragKind", "0"},
    {"Constraints.MaxHeight", "0"},
    {"Constraints.MaxWidth", "0"},
    {"Constraints.MinHeight", "0"},
    {"Constraints.MinWidth", "0"},
    {"DoubleBuffered", "0"},
    {"DefaultColWidth", "64"},
    {"DefaultRowHeight", "24"},
    {"GridLineWidth", "1"},
    {"AbsoluteColCount", nullptr, true},
    {"AbsoluteRowCount", nullptr, true},
    {"AbsoluteFixedCols", nullptr, true},
    {"AbsoluteFixedRows", nullptr, true},
    {"WordWrap", "0"},
    {"Ctl3D", "1"},
    {"Color", nullptr, true},
    {"FixedColor", nullptr, true},
    {"GridLineColor", "12632256"},
    {"FixedGridLineColor", "8421504"},
    {"Options", nullptr, true},
    {"TabOptions", "0"},
    {"EditorOptions", "0"},
    {"EditControlOptions", "0"},
    {"EditColor", "-16777211"},
    {"SelectionColor", nullptr, true},
    {"EditFontColor", "-16777208"},
    {"SelectionFontColor", "-16777202"},
    {"Font.Charset", "1"},
    {"Font.Color", "-16777208"},
    {"Font.Name", "Tahoma"},
    {"Font.Pitch", "0"},
    {"Font.Size", "8"},
    {"Font.Style", "0"},
    {"PrintMargins.Left", " 1.00000000000000E+0001"},
    {"PrintMargins.Top", " 1.00000000000000E+0001"},
    {"PrintMargins.Right", " 1.00000000000000E+0001"},
    {"PrintMargins.Bottom", " 1.00000000000000E+0001"},
    {"PrintOptions", "0"},
    {"ExportTag", nullptr, true},
    {"SortColumn", "-1"},
    {"SortDescending", "0"},
    {"SortIndicator", "1"},
    {"SortOnDblClick", "0"},
    {"SortOnClick", "0"},
    {"InplaceScrollBar", "0"},
    {"SpreadsheetEnabled", "0"},
    {"SpreadsheetHeaders", nullptr, true},
    {"HideSelection", "0"},
    {"LoadedEvents", "0"},
    {"SpreadsheetOptions", "0"},
    {"SortIndicatorColor", "-16777200"},
    {"CellMargins.Left", "2"},
    {"CellMargins.Top", "0"},
    {"CellMargins.Right", "2"},
    {"CellMargins.Bottom", "0"},
    {"RTFMode", "0"},
    {"ButtonColor", "-16777201"},
    {"SpreadsheetStyle", "0"},
    {"Format", nullptr},
    {"HorizontalAlignment", nullptr},
    {"EndEllipsis", "0"},
    {"PrintToFitOptions.ShrinkToPagesWide", "0"},
    {"PrintToFitOptions.ShrinkToPagesTall", "0"},
    {"PrintToFitOptions.ExpandToPagesWide", "0"},
    {"PrintToFitOptions.ExpandToPagesTall", "0"},
};

// The scan is linear and ignores case. The entry it returns gives the reader the listed spelling
// to store ("width" is kept as "Width"). Null means an unknown key, which the writer appends after
// the listed ones.
const GridKeySpec* findGridKey(const QString& key) {
  for (const GridKeySpec& k : kGridKeys) {
    if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0) return &k;
  }
  return nullptr;
}

// Sections the table interprets; all others except [Windows] are kept as read.
bool isInterpretedSection(const QString& lowerName) {
  // [Windows] counts as interpreted, so a read one is not kept. The writer emits its own
  // [Windows], and keeping the read one would write that section twice.
  return lowerName == u"grid" || lowerName == u"value" || lowerName == u"formula" || lowerName == u"col.color" ||
         lowerName == u"cell.color" || lowerName == u"windows";
}

std::span<const GridKeySpec> gridKeys() { return kGridKeys; }

// The token must be a text without line breaks, or texts could not be written on one line.
bool usableExportTag(const QString& tag) {
  // An empty tag is refused too. The writer then falls back to kGridDefaultExportTag.
  return !tag.isEmpty() && !tag.contains(u'\r') && !tag.contains(u'\n');
}

// Numbers the file form can carry: values too small for 15 significant digits
// (below the smallest normal double) count as 0.
double representable(double v) {
  // For example, 1e-310 lies below the smallest normal double and becomes 0.0, while that smallest
  // value itself is kept. NaN fails the comparison and is returned unchanged.
  return std::fabs(v) < std::numeric_limits<double>::min() ? 0.0 : v;
}

}  // namespace skyfollow::gridini
