#pragma once
// ObjectsGrid: the 6 x 22 grid of the tracking-objects window without any
// widget: cell texts, cell background colours, the selection colour, the
// current cell and the editing switch. Row 0 holds the headings, column 0 the
// object names. Every change that alters a cell is reported to the observer
// with the cell's address, so the window repaints only those cells; writing a
// cell's present text or colour again reports nothing.
//
// Texts are short std::strings (Latin-1, ASCII in practice), so that a 10 ms
// tick can compare and store a hundred of them without allocating.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace skyfollow {

// Windows colour numbers, 0x00BBGGRR, as the grid's colour properties hold them.
namespace gridcolors {
inline constexpr std::uint32_t MoneyGreen = 0xC0DCC0;  // the grid's background
inline constexpr std::uint32_t Silver = 0xC0C0C0;      // an object below the horizon
inline constexpr std::uint32_t Wheat = 0xB3DEF5;       // above the horizon, behind the station's profile
inline constexpr std::uint32_t ButtonFace = 0xF0F0F0;  // the system button-face colour
inline constexpr std::uint32_t SkyBlue = 0xF0CAA6;     // the selection colour
inline constexpr std::uint32_t Black = 0x000000;
}  // namespace gridcolors

class ObjectsGrid {
 public:
  static constexpr int kCols = 6;
  static constexpr int kRows = 22;
  static constexpr int kColumnWidths[kCols] = {106, 90, 90, 90, 90, 90};
  static int rowHeight(int row) { return row == 13 ? 18 : 17; }

  enum class Align { Left, Center };
  struct Cell {
    std::string text;
    std::uint32_t color = gridcolors::MoneyGreen;  // background, 0x00BBGGRR
  };

  // (col, row) of a changed cell; col == -1 and row == -1: the selection
  // colour, the current cell or the editing switch changed.
  using Observer = std::function<void(int col, int row)>;

  static bool inRange(int col, int row) {
    return col >= 0 && col < kCols && row >= 0 && row < kRows;
  }
  static Align alignment(int col, int row) {
    return col == 0 && row > 0 ? Align::Left : Align::Center;
  }

  const Cell& cell(int col, int row) const { return cells_[row][col]; }
  const std::string& text(int col, int row) const { return cells_[row][col].text; }
  std::uint32_t color(int col, int row) const { return cells_[row][col].color; }
  // Out-of-range addresses are ignored.
  void setText(int col, int row, const std::string& text);
  void setColor(int col, int row, std::uint32_t color);

  std::uint32_t selectionColor() const { return selectionColor_; }
  void setSelectionColor(std::uint32_t color);
  bool editing() const { return editing_; }
  void setEditing(bool on);
  int currentCol() const { return currentCol_; }
  int currentRow() const { return currentRow_; }
  void setCurrentCell(int col, int row);

  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  void notify(int col, int row) {
    if (observer_) observer_(col, row);
  }

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  std::uint32_t selectionColor_ = gridcolors::SkyBlue;
  bool editing_ = false;
  int currentCol_ = 1;
  int currentRow_ = 1;
  Observer observer_;
};

}  // namespace skyfollow
