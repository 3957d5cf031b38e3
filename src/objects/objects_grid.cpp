#include "objects/objects_grid.h"

namespace skyfollow {

void ObjectsGrid::setText(int col, int row, const std::string& text) {
  if (!inRange(col, row)) return;
  std::string& t = cells_[row][col].text;
  if (t == text) return;
  t = text;
  notify(col, row);
}

void ObjectsGrid::setColor(int col, int row, std::uint32_t color) {
  if (!inRange(col, row)) return;
  std::uint32_t& c = cells_[row][col].color;
  if (c == color) return;
  c = color;
  notify(col, row);
}

void ObjectsGrid::setSelectionColor(std::uint32_t color) {
  if (selectionColor_ == color) return;
  selectionColor_ = color;
  notify(-1, -1);
}

void ObjectsGrid::setEditing(bool on) {
  if (editing_ == on) return;
  editing_ = on;
  notify(-1, -1);
}

void ObjectsGrid::setCurrentCell(int col, int row) {
  if (!inRange(col, row) || (col == currentCol_ && row == currentRow_)) return;
  currentCol_ = col;
  currentRow_ = row;
  notify(-1, -1);
}

}  // namespace skyfollow
