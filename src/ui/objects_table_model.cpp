#include "ui/objects_table_model.h"

#include <QColor>
#include <QFont>

#include "objects/objects_form.h"

namespace skyfollow {

namespace {
constexpr int kUserRow = 13;
bool isUserCell(int col, int row) { return row == kUserRow && (col == 3 || col == 4); }
}  // namespace

QColor colorFromColorRef(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

ObjectsTableModel::ObjectsTableModel(ObjectsForm& form, QObject* parent)
    : QAbstractTableModel(parent), form_(form) {}

int ObjectsTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ObjectsGrid::kRows;
}

int ObjectsTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ObjectsGrid::kCols;
}

QVariant ObjectsTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row();
  const ObjectsGrid& g = form_.grid;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
      return QString::fromLatin1(g.text(col, row));
    case Qt::BackgroundRole:
      return colorFromColorRef(g.color(col, row));
    case Qt::ForegroundRole:
      return QColor(Qt::black);
    case Qt::TextAlignmentRole:
      return static_cast<int>(ObjectsGrid::alignment(col, row) == ObjectsGrid::Align::Left
                                  ? Qt::AlignLeft | Qt::AlignVCenter
                                  : Qt::AlignCenter);
    case Qt::AccessibleDescriptionRole:
      if (isUserCell(col, row)) return QStringLiteral("Type the user position: right ascension in hours, declination in degrees");
      if (row > 0 && row != 14) return QStringLiteral("Click to track this object");
      return {};
    default:
      return {};
  }
}

QVariant ObjectsTableModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  if (o == Qt::Horizontal && section >= 0 && section < ObjectsGrid::kCols)
    return QString::fromLatin1(form_.grid.text(section, 0));
  if (o == Qt::Vertical && section >= 0 && section < ObjectsGrid::kRows)
    return QString::fromLatin1(form_.grid.text(0, section));
  return {};
}

Qt::ItemFlags ObjectsTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.row() == 0) return Qt::ItemIsEnabled;  // the headings select nothing
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (form_.grid.editing() && isUserCell(index.column(), index.row())) f |= Qt::ItemIsEditable;
  return f;
}

bool ObjectsTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !isUserCell(index.column(), index.row())) return false;
  form_.setUserCellText(index.column(), value.toString());
  return true;
}

void ObjectsTableModel::cellChanged(int col, int row) {
  const QModelIndex i = this->index(row, col);
  emit dataChanged(i, i, {Qt::DisplayRole, Qt::BackgroundRole});
}

void ObjectsTableModel::editingChanged() {
  for (int col : {3, 4}) cellChanged(col, kUserRow);
}

}  // namespace skyfollow
