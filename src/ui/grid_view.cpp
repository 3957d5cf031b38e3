#include "ui/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "stations/grid_model.h"

namespace skyfollow {

namespace {

// A grid colour on screen: RGB as stored, system colours from the palette.
QColor screenColor(GridColor c, const QPalette& pal) {
  if (!isGridSystemColor(c)) return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  switch (c & 0xFF) {
    case 5: return pal.color(QPalette::Base);
    case 8: return pal.color(QPalette::Text);
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);
    case 16: return pal.color(QPalette::Dark);
    default: return pal.color(QPalette::Base);
  }
}

}  // namespace

class CellColorDelegate : public QStyledItemDelegate {
 public:
  CellColorDelegate(GridView* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

 protected:
  // Enter commits and moves right instead of staying in the cell.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        grid_->moveAfterEnter();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant c = index.data(GridModel::ColorRole);
    if (c.isValid()) option->backgroundBrush = screenColor(GridColor(c.toInt()), option->palette);
    if (index.data(GridModel::FixedRole).toBool()) option->font.setBold(true);
  }

 private:
  GridView* grid_;
};

// The heading columns, drawn over the table's left edge while the rest scrolls.
// Moves and edits of cells beyond the heading columns go to the table, so
// that Tab out of a location goes on along the row, not down the column.
class FrozenColumns : public QTableView {
 public:
  explicit FrozenColumns(GridView* grid) : QTableView(grid), grid_(grid) {}
  bool startEdit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return QTableView::edit(index, trigger, event);
  }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    return grid_->moveCursor(action, modifiers);
  }
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (index.isValid() && index.column() >= grid_->model_.fixedCols())
      return grid_->QTableView::edit(index, trigger, event);
    return QTableView::edit(index, trigger, event);
  }

 private:
  GridView* grid_;
};

GridView::GridView(GridModel& model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(&model);
  setItemDelegate(new CellColorDelegate(this, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setDefaultSectionSize(60);
  horizontalHeader()->setHighlightSections(false);
  setWordWrap(false);

  frozen_ = new FrozenColumns(this);
  frozen_->setModel(&model);
  frozen_->setItemDelegate(new CellColorDelegate(this, frozen_));
  frozen_->setSelectionModel(selectionModel());
  // The keyboard stays with the table: a click into the frozen part, or the
  // end of an edit there, hands the focus to it.
  frozen_->setFocusProxy(this);
  frozen_->verticalHeader()->hide();
  frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollMode(verticalScrollMode());
  frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  frozen_->setEditTriggers(editTriggers());
  frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
  // The frozen copy draws; the table itself is what assistive technology reads.
  frozen_->setAccessibleName(QStringLiteral("Location column"));
  viewport()->stackUnder(frozen_);

  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section < model_.fixedCols()) {
      frozen_->setColumnWidth(section, size);
      placeFrozen();
    }
  });
  connect(frozen_, &QTableView::clicked, this, [this] { emit cellClicked(); });
  connect(this, &QTableView::clicked, this, [this] { emit cellClicked(); });
  connect(&model, &QAbstractItemModel::modelReset, this, &GridView::applyTable);
  connect(&model, &GridModel::currentCellChanged, this, &GridView::followModelCell);
  connect(&model, &GridModel::visibleChanged, this, &QWidget::setVisible);
  applyTable();
}

// Heading rows go into the column headings, heading columns into the frozen part.
void GridView::applyTable() {
  // A reset keeps hidden rows by number: only the heading rows change state.
  const int rows = std::min(model_.rowTotal(), std::max(model_.fixedRows(), hiddenRows_));
  for (int r = 0; r < rows; ++r) {
    const bool heading = r < model_.fixedRows();
    setRowHidden(r, heading);
    frozen_->setRowHidden(r, heading);
  }
  hiddenRows_ = model_.fixedRows();
  for (int c = 0; c < model_.colCount(); ++c) frozen_->setColumnHidden(c, c >= model_.fixedCols());
  // Column widths of the file's [Col.Width] section where it has one.
  for (const GridSection& s : model_.table().otherSections) {
    if (s.name.compare(QStringLiteral("Col.Width"), Qt::CaseInsensitive) != 0) continue;
    for (const GridKeyValue& kv : s.lines) {
      bool okCol = false, okWidth = false;
      const int col = kv.key.toInt(&okCol);
      const int width = kv.value.toInt(&okWidth);
      if (okCol && okWidth && col >= 0 && col < model_.colCount() && width > 0) {
        setColumnWidth(col, width);
        frozen_->setColumnWidth(col, width);
      }
    }
  }
  setVisible(model_.visible());
  followModelCell(model_.currentCol(), model_.currentRow());
  placeFrozen();
}

void GridView::followModelCell(int col, int row) {
  if (syncing_) return;
  const QModelIndex i = model_.index(row, col);
  if (!i.isValid() || currentIndex() == i) return;
  syncing_ = true;
  setCurrentIndex(i);
  syncing_ = false;
  scrollTo(i);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!current.isValid() || syncing_) return;
  syncing_ = true;
  model_.setCurrentCell(current.column(), current.row());
  syncing_ = false;
  emit cellClicked();
}

int GridView::frozenWidth() const {
  int w = 0;
  for (int c = 0; c < model_.fixedCols() && c < model_.colCount(); ++c) w += columnWidth(c);
  return w;
}

void GridView::placeFrozen() {
  if (!frozen_) return;
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                       viewport()->height() + horizontalHeader()->height());
  frozen_->setVisible(model_.fixedCols() > 0);
}

void GridView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  placeFrozen();
}

void GridView::updateGeometries() {
  QTableView::updateGeometries();
  placeFrozen();
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (index.isValid() && index.column() < model_.fixedCols() && frozen_->isVisible())
    return frozen_->startEdit(index, trigger, event);
  return QTableView::edit(index, trigger, event);
}

// Moving left does not hide the current cell under the frozen columns.
QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = QTableView::moveCursor(action, modifiers);
  if ((action == MoveLeft || action == MovePrevious) && current.column() >= model_.fixedCols() &&
      visualRect(current).topLeft().x() < frozenWidth()) {
    const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth();
    horizontalScrollBar()->setValue(newValue);
  }
  return current;
}

void GridView::moveAfterEnter() {
  const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
  if (next.isValid()) selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

void GridView::keyPressEvent(QKeyEvent* e) {
  const bool clear = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
  if (clear && state() != EditingState && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    const QModelIndex i = currentIndex();
    if (i.isValid() && (model_.flags(i) & Qt::ItemIsEditable)) model_.setData(i, QString(), Qt::EditRole);
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

}  // namespace skyfollow
