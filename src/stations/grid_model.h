#pragma once
// GridModel: the spreadsheet-like grid behind the station database and the
// tracking-objects windows, without any widget. It holds a GridTable (typed
// cells, heading rows and columns, colours, file settings), the current cell and
// the editing switch, and serves the table to Qt item views: DisplayRole is the
// cell's shown text, EditRole what an editor starts from, ColorRole the cell's
// background as a GridColor (the window turns it into a brush).
//
// Cell addresses are (column, row), as the grid file writes them.

#include <QAbstractTableModel>

#include <optional>

#include "workbook/grid_table.h"

namespace skyfollow {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    ColorRole = Qt::UserRole + 1,  // GridColor of the cell's background (int)
    CellTypeRole,                  // CellType of the cell (int)
    FixedRole,                     // true for heading rows and columns
  };

  explicit GridModel(QObject* parent = nullptr);

  // The whole table. setTable replaces everything at once (views are reset);
  // the current cell is kept when it is still inside the table, else it moves to (0, 0).
  const GridTable& table() const { return m_table; }
  void setTable(GridTable table);

  int colCount() const { return m_table.colCount; }
  int rowTotal() const { return m_table.rowCount; }
  int fixedCols() const { return m_table.fixedCols; }
  int fixedRows() const { return m_table.fixedRows; }
  // New dimensions; cells outside them are dropped. Counts are clamped to >= 0
  // and the fixed counts to the new dimensions.
  void setDimensions(int cols, int rows, int fixedCols, int fixedRows);
  bool inRange(int col, int row) const { return m_table.inRange(col, row); }

  // Cells. Setters return false (and change nothing) for an address outside the table.
  const GridCell& cell(int col, int row) const { return m_table.cell(col, row); }
  QString shownText(int col, int row) const { return gridShownText(cell(col, row)); }
  bool setCell(int col, int row, const GridCell& cell);
  bool setText(int col, int row, const QString& text) { return setCell(col, row, GridCell::makeText(text)); }
  bool setNumber(int col, int row, double value) { return setCell(col, row, GridCell::makeNumber(value)); }
  bool setNull(int col, int row) { return setCell(col, row, GridCell::makeNull()); }
  bool setError(int col, int row, qint32 code) { return setCell(col, row, GridCell::makeError(code)); }
  bool clearCell(int col, int row) { return setCell(col, row, GridCell{}); }

  // Current cell.
  int currentCol() const { return m_currentCol; }
  int currentRow() const { return m_currentRow; }
  bool setCurrentCell(int col, int row);

  // Editing: the grid option bit 0x400.
  bool editing() const { return (m_table.options & kGridOptionEditing) != 0; }
  void setEditing(bool on);
  // Whether cells of the heading columns (below the heading rows) can be
  // edited while editing is on; off by default. The station table keeps its
  // location names there and lets the user type them in the user area.
  bool fixedColumnsEditable() const { return m_fixedColsEditable; }
  void setFixedColumnsEditable(bool on);
  // Columns whose typed entries are numbers: what is typed there and reads
  // as a number ("." as decimal point) is kept as a number cell, anything
  // else as text. Cells that already hold a number stay numbers this way in
  // every column. Kept across setTable.
  void setNumericColumns(QList<int> columns) { m_numericCols = std::move(columns); }
  bool isNumericColumn(int col) const { return m_numericCols.contains(col); }
  bool visible() const { return m_table.visible; }
  void setVisible(bool on);

  // Colours: the grid's own, the heading colour, per column and per cell (a
  // cell's colour wins over its column's, a column's over the grid's), and the
  // colour of the selected cell.
  GridColor color() const { return m_table.color; }
  void setColor(GridColor c);
  GridColor fixedColor() const { return m_table.fixedColor; }
  void setFixedColor(GridColor c);
  GridColor selectionColor() const { return m_table.selectionColor; }
  void setSelectionColor(GridColor c);
  std::optional<GridColor> columnColor(int col) const;
  void setColumnColor(int col, std::optional<GridColor> c);
  std::optional<GridColor> cellColor(int col, int row) const;
  bool setCellColor(int col, int row, std::optional<GridColor> c);
  GridColor effectiveColor(int col, int row) const;

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The heading row's texts as column headings and the heading column's as
  // row headings, for views and for screen readers.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void currentCellChanged(int col, int row);
  void editingChanged(bool on);
  void visibleChanged(bool on);
  // Grid, heading or selection colour changed.
  void appearanceChanged();

 private:
  void cellChanged(int col, int row, const QList<int>& roles);

  GridTable m_table;
  int m_currentCol = 0;
  int m_currentRow = 0;
  bool m_fixedColsEditable = false;
  QList<int> m_numericCols;
};

}  // namespace skyfollow
