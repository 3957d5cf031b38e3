/*
 * Serves a GridTable to Qt item views as a table model and keeps the current cell, the editing
 * switch and the colours in step with it. Views read through data, flags and headerData and write
 * through setData, which turns typed text into number or text cells and ends in setCell. Changes
 * to a cell, a column colour or a cell colour are announced with dataChanged for just the cells
 * and roles involved. Whole-table changes go through setTable, which resets the views and then
 * announces the current cell, editing and visibility, since those partly live in the table.
 * Addresses are (column, row) everywhere except in Qt indexes.
 */
#include "stations/grid_model.h"

#include <algorithm>
#include <cmath>

namespace skyfollow {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setTable(GridTable table) {
  // Editing and visibility are read from the table itself, so their old values must be taken
  // before it is replaced to know afterwards whether to signal.
  const bool wasEditing = editing();
  const bool wasVisible = visible();
  beginResetModel();
  m_table = std::move(table);
  endResetModel();
  // The current cell survives only if it is still inside the new table; e.g. current (4, 9) in a
  // new table of 3 columns and 20 rows moves to (0, 0).
  if (!inRange(m_currentCol, m_currentRow)) {
    m_currentCol = 0;
    m_currentRow = 0;
    emit currentCellChanged(m_currentCol, m_currentRow);
  }
  if (wasEditing != editing()) emit editingChanged(editing());
  if (wasVisible != visible()) emit visibleChanged(visible());
  emit appearanceChanged();
}

void GridModel::setDimensions(int cols, int rows, int fixedCols, int fixedRows) {
  // Works on a copy so the change reaches views through setTable's reset. E.g. (5, -3, 7, 2) gives
  // 5 columns, 0 rows, 5 fixed columns and 0 fixed rows.
  GridTable t = m_table;
  t.colCount = std::max(cols, 0);
  t.rowCount = std::max(rows, 0);
  t.fixedCols = std::clamp(fixedCols, 0, t.colCount);
  t.fixedRows = std::clamp(fixedRows, 0, t.rowCount);
  t.dropOutside();
  setTable(std::move(t));
}

bool GridModel::setCell(int col, int row, const GridCell& cell) {
  if (!inRange(col, row)) return false;
  const quint64 key = GridTable::cellKey(col, row);
  // An empty cell is stored as no entry at all, so the map holds only cells with content.
  if (cell.isEmpty()) {
    m_table.cells.remove(key);
  } else {
    m_table.cells.insert(key, cell);
  }
  // ColorRole is not listed: cell colours live in a separate map that this does not touch.
  cellChanged(col, row, {Qt::DisplayRole, Qt::EditRole, CellTypeRole});
  return true;
}

bool GridModel::setCurrentCell(int col, int row) {
  if (!inRange(col, row)) return false;
  if (col == m_currentCol && row == m_currentRow) return true;
  m_currentCol = col;
  m_currentRow = row;
  emit currentCellChanged(col, row);
  return true;
}

void GridModel::setEditing(bool on) {
  if (on == editing()) return;
  if (on) {
    m_table.options |= kGridOptionEditing;
  } else {
    m_table.options &= ~kGridOptionEditing;
  }
  emit editingChanged(on);
  // Editability is part of every cell's flags.
  if (m_table.rowCount > 0 && m_table.colCount > 0) {
    // No role list means views refetch every role; an empty grid has no valid index to name, hence
    // the guard.
    emit dataChanged(index(0, 0), index(m_table.rowCount - 1, m_table.colCount - 1));
  }
}

void GridModel::setFixedColumnsEditable(bool on) {
  if (on == m_fixedColsEditable) return;
  m_fixedColsEditable = on;
  if (m_table.rowCount > 0 && m_table.fixedCols > 0) {
    // Only the heading columns change flags. E.g. 10 rows and 2 fixed columns refresh row 0,
    // column 0 to row 9, column 1.
    emit dataChanged(index(0, 0), index(m_table.rowCount - 1, std::min(m_table.fixedCols, m_table.colCount) - 1));
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // Column headings come from row 0 and row headings from column 0, only when such a heading row
  // or column exists; otherwise Qt's default numbering is used.
  if (orientation == Qt::Horizontal) {
    if (m_table.fixedRows > 0 && section >= 0 && section < m_table.colCount) return shownText(section, 0);
  } else if (m_table.fixedCols > 0 && section >= 0 && section < m_table.rowCount) {
    return shownText(0, section);
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

void GridModel::setVisible(bool on) {
  if (on == m_table.visible) return;
  m_table.visible = on;
  emit visibleChanged(on);
}

void GridModel::setColor(GridColor c) {
  m_table.color = c;
  emit appearanceChanged();
}

void GridModel::setFixedColor(GridColor c) {
  m_table.fixedColor = c;
  emit appearanceChanged();
}

void GridModel::setSelectionColor(GridColor c) {
  m_table.selectionColor = c;
  emit appearanceChanged();
}

std::optional<GridColor> GridModel::columnColor(int col) const {
  const auto it = m_table.columnColors.constFind(col);
  if (it == m_table.columnColors.constEnd()) return std::nullopt;
  return *it;
}

void GridModel::setColumnColor(int col, std::optional<GridColor> c) {
  if (col < 0 || col >= m_table.colCount) return;
  if (c) {
    m_table.columnColors.insert(col, *c);
  } else {
    m_table.columnColors.remove(col);
  }
  if (m_table.rowCount > 0) {
    emit dataChanged(index(0, col), index(m_table.rowCount - 1, col), {ColorRole});
  }
}

std::optional<GridColor> GridModel::cellColor(int col, int row) const {
  const auto it = m_table.cellColors.constFind(GridTable::cellKey(col, row));
  if (it == m_table.cellColors.constEnd()) return std::nullopt;
  return *it;
}

bool GridModel::setCellColor(int col, int row, std::optional<GridColor> c) {
  if (!inRange(col, row)) return false;
  const quint64 key = GridTable::cellKey(col, row);
  if (c) {
    m_table.cellColors.insert(key, *c);
  } else {
    m_table.cellColors.remove(key);
  }
  cellChanged(col, row, {ColorRole});
  return true;
}

GridColor GridModel::effectiveColor(int col, int row) const {
  // A cell or column colour wins even inside heading rows and columns; the heading colour only
  // replaces the grid's own. E.g. cell (0, 5) in a coloured column 0 shows the column colour, not
  // fixedColor.
  if (const auto c = cellColor(col, row)) return *c;
  if (const auto c = columnColor(col)) return *c;
  if (col < m_table.fixedCols || row < m_table.fixedRows) return m_table.fixedColor;
  return m_table.color;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_table.rowCount; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_table.colCount; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole: return shownText(col, row);
    case Qt::EditRole: {
      const GridCell& c = cell(col, row);
      // An editor opens on the formula when the cell has one, otherwise on the text the cell
      // shows.
      return c.formula.isEmpty() ? gridShownText(c) : c.formula;
    }
    case ColorRole: return effectiveColor(col, row);
    case CellTypeRole: return int(cell(col, row).type);
    case FixedRole: return col < m_table.fixedCols || row < m_table.fixedRows;
    default: return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int col = index.column();
  const int row = index.row();
  const QString text = value.toString();
  if (text.isEmpty()) return clearCell(col, row);
  // A number cell, or a cell of a numeric column, holds a number while what
  // is typed is one; anything else is text.
  const GridCell& old = cell(col, row);
  if (old.type == CellType::Number || isNumericColumn(col)) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A number cell keeps its value type; a text or empty cell in a numeric column becomes a
    // double. E.g. " 12.5 " in a numeric column gives 12.5, while "12,5" or a non-finite reading
    // is stored as text.
    const quint16 valueType = old.type == CellType::Number ? old.valueType : kValueDouble;
    if (ok && std::isfinite(v)) return setCell(col, row, GridCell::makeNumber(v, valueType));
  }
  return setText(col, row, text);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Heading rows are never editable; heading columns only when setFixedColumnsEditable turned them
  // on.
  const bool fixed = (index.column() < m_table.fixedCols && !m_fixedColsEditable) || index.row() < m_table.fixedRows;
  if (editing() && !fixed) f |= Qt::ItemIsEditable;
  return f;
}

void GridModel::cellChanged(int col, int row, const QList<int>& roles) {
  // Qt's index takes (row, column), the reverse of this model's addresses.
  const QModelIndex i = index(row, col);
  emit dataChanged(i, i, roles);
}

}  // namespace skyfollow
