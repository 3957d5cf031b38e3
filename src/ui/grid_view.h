#pragma once
// GridView: a table view of a GridModel as the grid control shows it. The
// heading row stands still above the cells (the model gives its texts as
// column headings), the heading columns stand still at the left while the
// rest scrolls sideways, every cell is painted in its own colour, and the
// current cell follows the model's in both directions. Typing into a cell
// that the model lets edit starts the editor with that key.
//
// Keys as in a spreadsheet: Tab and Shift+Tab move right and left along the
// row (from the last column to the next row), also out of an editor, which
// they commit and open again in the next cell; Enter commits an edit and
// moves right; Delete and Backspace clear an editable cell.
//
// Screen readers see it as a table: each cell's shown text, the heading row's
// texts as column headings.

#include <QTableView>

namespace skyfollow {

class GridModel;
class FrozenColumns;

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(GridModel& model, QWidget* parent = nullptr);

  GridModel& gridModel() const { return model_; }

 signals:
  // The user moved to or clicked a cell (mouse or keyboard).
  void cellClicked();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* e) override;
  // Typing where no cell takes it does nothing (no jump to a matching row).
  void keyboardSearch(const QString&) override {}
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  // Cells of the heading columns are edited in the frozen part that shows them.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void updateGeometries() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class FrozenColumns;
  friend class CellColorDelegate;
  // Enter in an editor: the edit is committed; the current cell moves right.
  void moveAfterEnter();
  void applyTable();
  void followModelCell(int col, int row);
  void placeFrozen();
  int frozenWidth() const;

  GridModel& model_;
  FrozenColumns* frozen_ = nullptr;  // the heading columns, over the left edge
  bool syncing_ = false;
  int hiddenRows_ = 0;  // heading rows hidden by the last table
};

}  // namespace skyfollow
