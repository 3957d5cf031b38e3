#pragma once
// ObjectsTableModel: the objects grid (ObjectsGrid) served to a QTableView.
// Every cell change of the grid becomes one dataChanged of that cell, so the
// view repaints only the cells whose text or colour changed. Row 0 and
// column 0 are the grid's own headings and names; the model also reports the
// headings as the table's column headers and the names as its row headers, so
// that a screen reader reads the grid as a table ("Cassiopeia A, Azimuth,
// 313.33").

#include <QAbstractTableModel>

#include "objects/objects_grid.h"

namespace skyfollow {

class ObjectsForm;

QColor colorFromColorRef(std::uint32_t bgr);

class ObjectsTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ObjectsTableModel(ObjectsForm& form, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The grid reported a change of cell (col, row).
  void cellChanged(int col, int row);
  // The editing switch changed: the two user cells' flags follow.
  void editingChanged();

 private:
  ObjectsForm& form_;
};

}  // namespace skyfollow
