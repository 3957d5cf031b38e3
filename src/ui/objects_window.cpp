#include "ui/objects_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

#include "objects/objects_form.h"
#include "objects/user_cell_input.h"
#include "ui/objects_table_model.h"
#include "ui/on_screen.h"
#include "ui/panel_widgets.h"

namespace skyfollow {

namespace {

const QColor kSkyBlue = colorFromColorRef(gridcolors::SkyBlue);

// A label of this window speaks its name (what it is) and, as its value,
// the text it shows (the date lines change every second).
class FigureLabel : public QLabel {
 public:
  using QLabel::QLabel;
};

class FigureLabelAccessible : public QAccessibleWidget {
 public:
  explicit FigureLabelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return static_cast<QLabel*>(widget())->text();
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* figureLabelFactory(const QString& className, QObject* object) {
  // FigureLabel has no meta-object of its own: it comes here as a "QLabel".
  if (className == QLatin1String("QLabel") && object && object->isWidgetType() &&
      dynamic_cast<FigureLabel*>(object))
    return new FigureLabelAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

// The editor of a user cell passes each typed key through the form's filter.
class UserCellDelegate : public QStyledItemDelegate {
 public:
  UserCellDelegate(QObject* filter, QObject* parent) : QStyledItemDelegate(parent), filter_(filter) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setObjectName(QStringLiteral("UserCellEditor"));
    editor->setAccessibleName(index.column() == 3 ? QStringLiteral("User right ascension, hours")
                                                  : QStringLiteral("User declination, degrees"));
    editor->installEventFilter(filter_);
    return editor;
  }

 private:
  QObject* filter_;
};

}  // namespace

TForm7::TForm7(ObjectsForm& form, std::function<void(const std::function<void()>&)> run,
               QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      form_(form),
      run_(std::move(run)),
      mainWindow_(mainWindow) {
  new OnScreenKeeper(this);  // opens, title bar included, on a screen
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(figureLabelFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setObjectName(QStringLiteral("Form7"));
  setAccessibleName(QStringLiteral("Tracking objects"));
  setFixedSize(kWidth, kHeight);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(11);
  setFont(tahoma);
  build();
  form_.display.setObserver([this](const QString& name, DisplayModel::Property what) { render(name, what); });
  form_.grid.setObserver([this](int col, int row) { gridChanged(col, row); });
  for (const QString& name : widgets_.keys()) render(name, DisplayModel::Property::Caption);
  setWindowTitle(form_.display.caption(QStringLiteral("Form7")));
}

TForm7::~TForm7() {
  form_.display.setObserver({});
  form_.grid.setObserver({});
}

void TForm7::build() {
  auto label = [this](const QString& name, QRect r, bool bold, const QString& accessible) {
    auto* l = new FigureLabel(this);
    l->setObjectName(name);
    l->setGeometry(r);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(bold);
    l->setFont(f);
    l->setAccessibleName(accessible);
    widgets_.insert(name, l);
    return l;
  };
  label(QStringLiteral("Label1"), QRect(8, 3, 556, 18), true, QStringLiteral("Instruction"));

  model_ = new ObjectsTableModel(form_, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("ProfGrid1"));
  view_->setAccessibleName(QStringLiteral("Tracking objects grid"));
  view_->setAccessibleDescription(QStringLiteral("Select Tracking Object by clicking over Object Name."));
  view_->setModel(model_);
  view_->setItemDelegate(new UserCellDelegate(this, view_));
  view_->horizontalHeader()->hide();
  view_->verticalHeader()->hide();
  // The design's 17-pixel rows, smaller than the style's default minimum.
  view_->verticalHeader()->setMinimumSectionSize(1);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setMinimumSectionSize(1);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->setFrameShape(QFrame::Box);
  view_->setLineWidth(1);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  view_->setFont(arial);
  int width = 2;
  for (int col = 0; col < ObjectsGrid::kCols; ++col) {
    view_->setColumnWidth(col, ObjectsGrid::kColumnWidths[col]);
    width += ObjectsGrid::kColumnWidths[col];
  }
  int height = 2;
  for (int row = 0; row < ObjectsGrid::kRows; ++row) {
    view_->setRowHeight(row, ObjectsGrid::rowHeight(row));
    height += ObjectsGrid::rowHeight(row);
  }
  view_->setGeometry(8, 23, width, height);
  QPalette pal = view_->palette();
  pal.setColor(QPalette::Base, colorFromColorRef(gridcolors::MoneyGreen));
  pal.setColor(QPalette::Highlight, kSkyBlue);
  pal.setColor(QPalette::HighlightedText, Qt::black);
  view_->setPalette(pal);
  widgets_.insert(QStringLiteral("ProfGrid1"), view_);
  connect(view_, &QTableView::clicked, this,
          [this](const QModelIndex& i) { cellClicked(i.column(), i.row()); });

  const int y = 23 + height + 4;
  label(QStringLiteral("Panel1"), QRect(8, y, 280, 20), true, QStringLiteral("UTC date and time"));
  label(QStringLiteral("Panel2"), QRect(292, y, 276, 20), true, QStringLiteral("Home local date and time"));

  auto button = [this](const QString& name, QRect r, const QColor& hover, const QString& accessible,
                       const QString& hint) {
    auto* b = new ColorButton(kSkyBlue, hover, this);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setAccessibleName(accessible);
    b->setAccessibleDescription(hint);
    b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, [this, name] { fire(name); });
    widgets_.insert(name, b);
  };
  const int by = y + 23;
  button(QStringLiteral("SaveHomeData"), QRect(8, by, 150, 22), Qt::red,
         QStringLiteral("Save User RA/Dec"), QStringLiteral("Save the user position with the home set-up"));
  button(QStringLiteral("ColorButton1"), QRect(166, by, 190, 22), Qt::yellow,
         QStringLiteral("Display mode"), QStringLiteral("Switch between decimal and degrees-minutes-seconds display"));
  button(QStringLiteral("PreciseButton"), QRect(364, by, 200, 22), Qt::yellow,
         QStringLiteral("Precise positions"),
         QStringLiteral("On: apparent places of date and precise planets. Off: the classic figures"));
}

void TForm7::render(const QString& name, DisplayModel::Property what) {
  const DisplayModel& d = form_.display;
  if (name == QStringLiteral("Form7")) {
    if (what == DisplayModel::Property::Visible) {
      if (d.visible(name)) {
        show();
        raise();
        activateWindow();
      } else {
        hide();
      }
    } else if (what == DisplayModel::Property::Caption) {
      setWindowTitle(d.caption(name));
    }
    return;
  }
  QWidget* w = widgets_.value(name);
  if (!w || what != DisplayModel::Property::Caption) return;
  const QString text = d.caption(name);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
    if (QAccessible::isActive()) {
      QAccessibleValueChangeEvent ev(l, text);
      QAccessible::updateAccessibility(&ev);
    }
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->setText(text);
  }
}

void TForm7::gridChanged(int col, int row) {
  if (col >= 0) {
    model_->cellChanged(col, row);
    return;
  }
  // Selection colour, current cell or the editing switch.
  QPalette pal = view_->palette();
  pal.setColor(QPalette::Highlight, colorFromColorRef(form_.grid.selectionColor()));
  view_->setPalette(pal);
  model_->editingChanged();
}

void TForm7::cellClicked(int col, int row) {
  if (row < 1) return;  // the headings select nothing
  form_.grid.setCurrentCell(col, row);
  fire(QStringLiteral("ProfGrid1"));
  const QModelIndex i = model_->index(row, col);
  if (form_.grid.editing() && (model_->flags(i) & Qt::ItemIsEditable)) view_->edit(i);
}

void TForm7::fire(const QString& component) {
  run_([this, component] { form_.router.fire(component, UiEvent::Click); });
}

void TForm7::setVisible(bool visible) {
  // Placed before it is shown: a window not yet framed would otherwise put
  // its inside, not its frame, at the main window's corner.
  if (visible && !isVisible() && mainWindow_) placeWindow(this, mainWindow_->pos(), size());
  QWidget::setVisible(visible);
}

void TForm7::closeEvent(QCloseEvent* e) {
  run_([this] { form_.FormClose(); });
  e->accept();
}

void TForm7::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
    run_([this] { form_.FormActivate(); });
  QWidget::changeEvent(e);
}

bool TForm7::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* editor = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (editor && !key->text().isEmpty()) {
      const QChar c = key->key() == Qt::Key_Backspace ? kBackspaceKey : key->text().at(0);
      if (c.isPrint() || c == kBackspaceKey) {
        QString text = editor->text();
        int caret = editor->cursorPosition();
        if (editor->hasSelectedText()) {
          caret = editor->selectionStart();
          text.remove(caret, editor->selectedText().size());
        }
        if (!form_.ProfGrid1KeyPress(text, caret, c)) return true;  // dropped
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace skyfollow
