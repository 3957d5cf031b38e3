/*
 * Builds the station database window as a parentless top-level widget and links it both ways to a
 * StationForm. Outward, each user action becomes form_.fire(name, event), or a form_ method called
 * through form_.run. Inward, the form's display model reports changes through an observer;
 * render() applies each change by looking the component up in items_. The form also calls the
 * window through the std::function members that the constructor fills. The destructor empties
 * those members and the observer again, so the form holds no callback into a destroyed window.
 */
#include "ui/station_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include "ui/add_station_dialog.h"
#include "ui/grid_view.h"
#include "ui/panel_accessibility.h"
#include "ui/on_screen.h"
#include "ui/panel_widgets.h"

namespace skyfollow {

namespace {

// Serves both as the window's object name and as the display-model key for the window title and
// for clicks on the window itself.
const QString kForm2 = QStringLiteral("Form2");

// One row of the button table: object name, caption, hint (empty for none), then left, top and
// width in design pixels. Every button is made 32 high.
struct ButtonDesign {
  const char* name;
  const char* caption;
  const char* hint;
  int x, y, w;
};

// Below the grid (design pixels of a 527 x 770 window with a 500 x 650 grid).
const ButtonDesign kButtons[] = {
    {"DxSelect", "Dx selection", "Make selection as Dx Station", 12, 668, 108},
    {"HomeStationSelect", "HOME selection", "Make selection as Home Station", 124, 668, 118},
    {"NoDxSelection", "Delete Dx Selection", "Delete Dx selection (Nil)", 246, 668, 146},
    {"SaveINI", "Save Data Base", "Save changes of User Data in the LUNAX Data Base.", 396, 668, 116},
    {"ColorButton1", "DXCC Find", "", 12, 708, 96},
    {"AddStation", "Add station", "Add a station to the user area from its call sign and locator", 112, 708, 96},
    // The station files of the planner program, as on the main window's Panel17.
    {"ImportXLS", "Import.xls", "Replace the station table with the first sheet of ORBISDB.xls", 212, 708, 96},
    {"ImportINI", "Import.ini", "Replace the station table with ORBISDB.ini", 312, 708, 96},
    {"SaveXLS", "Save.xls", "Write the station table to the workbook ORBISDB.xls", 412, 708, 100},
};

}  // namespace

// No Qt parent, so the window is its own top level. mainWindow_ is only read for a position.
TForm2::TForm2(StationForm& form, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window), form_(form), mainWindow_(mainWindow) {
  installPanelAccessibility();
  setObjectName(kForm2);
  new OnScreenKeeper(this);  // opens, title bar included, on a screen
  setAccessibleName(QStringLiteral("Station database"));
  build();
  resize(527, 770);

  // The observer is set first. Then the visibility and caption of every registered component, and
  // the window title, are rendered once, so the widgets start in the model's state instead of
  // waiting for a first change.
  form_.display.setObserver([this](const QString& name, DisplayModel::Property what) { render(name, what); });
  for (const QString& name : items_.keys()) {
    render(name, DisplayModel::Property::Visible);
    render(name, DisplayModel::Property::Caption);
  }
  render(kForm2, DisplayModel::Property::Caption);

  form_.showWindow = [this](const StationWindowPlacement& p) { place(p); };
  form_.closeWindow = [this] { hide(); };
  form_.focusGrid = [this] { grid_->setFocus(); };
  // The last query stays in the box, selected, so that typing replaces it.
  form_.focusFindBox = [this] {
    findBox_->setFocus();
    findBox_->selectAll();
  };
  form_.mainWindowTopLeft = [this] { return mainWindow_ ? mainWindow_->pos() : QPoint(); };
  form_.askNewStation = [this] {
    // Made on the first request and reused. clear() empties it before each opening, and open()
    // shows it without blocking this callback.
    if (!addStation_) addStation_ = new AddStationDialog(form_, this);
    addStation_->clear();
    addStation_->open();
  };
  form_.showMessageAt = [this](const QString& text, QPoint topLeft) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("SkyFollow"), text, QMessageBox::Ok, this);
    box.adjustSize();
    // Kept on the screen where the given place would put it partly off.
    if (const QScreen* s = screen()) {
      const QRect area = s->availableGeometry();
      // Example: an available area spanning x 0 to 1919 and a box 300 wide give an upper bound of
      // 1619, so x 1800 becomes 1619. std::max keeps that bound no lower than area.left(), because
      // std::clamp needs low not above high when the box is wider than the area.
      topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - box.width())));
      topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - box.height())));
    }
    box.move(topLeft);
    // exec() blocks here until the message is dismissed.
    box.exec();
  };
}

TForm2::~TForm2() {
  // Emptying the observer and every callback stops the form from calling lambdas that capture this
  // window after it is gone.
  form_.display.setObserver({});
  form_.showWindow = nullptr;
  form_.closeWindow = nullptr;
  form_.focusGrid = nullptr;
  form_.focusFindBox = nullptr;
  form_.mainWindowTopLeft = nullptr;
  form_.showMessageAt = nullptr;
  form_.askNewStation = nullptr;
}

void TForm2::build() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(206, 240, 206));
  setPalette(pal);
  setAutoFillBackground(true);

  grid_ = new GridView(form_.grid, this);
  grid_->setObjectName(QStringLiteral("ProfGrid1"));
  grid_->setAccessibleName(QStringLiteral("Station database table"));
  grid_->setAccessibleDescription(
      QStringLiteral("DXCC entities in rows 1 to 458, your own stations from row 460"));
  grid_->setGeometry(12, 8, 500, 650);
  // items_ maps object names to widgets. render() and component() reach components only through
  // it, so a widget left out of it cannot be driven by the display model.
  items_.insert(grid_->objectName(), grid_);
  connect(grid_, &GridView::cellClicked, this, [this] { form_.fire(QStringLiteral("ProfGrid1"), UiEvent::Click); });

  for (const ButtonDesign& d : kButtons) {
    auto* b = new ColorButton(QColor(135, 206, 250), QColor(255, 214, 90), this);
    const QString name = QString::fromLatin1(d.name);
    b->setObjectName(name);
    b->setText(QString::fromLatin1(d.caption));
    // An empty hint leaves the button with no tool tip and no accessible description.
    if (*d.hint) {
      b->setToolTip(QString::fromLatin1(d.hint));
      b->setToolTipDuration(8000);
      b->setAccessibleDescription(QString::fromLatin1(d.hint));
    }
    b->setGeometry(d.x, d.y, d.w, 32);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    items_.insert(name, b);
    // name is captured by value, so each button fires its own name.
    connect(b, &QAbstractButton::clicked, this, [this, name] { form_.fire(name, UiEvent::Click); });
  }

  // The panel is a sibling placed over the grid's area. render() raises it when it is made
  // visible, so it draws above the grid.
  findPanel_ = new DisplayPanel(this);
  findPanel_->setObjectName(QStringLiteral("Panel20"));
  findPanel_->setLook(PanelLook{QColor(14, 18, 28), Qt::white, QColor(255, 204, 90), 10, QColor(255, 204, 90)});
  findPanel_->setTitle(QStringLiteral("DXCC Data Base fast find"));
  findPanel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  findPanel_->setCaption(QStringLiteral("\n\nEnter a Location or prefix or Call sign then\ncomplete with a CR"));
  findPanel_->setAccessibleName(QStringLiteral("DXCC Data Base fast find"));
  findPanel_->setGeometry(94, 250, 340, 130);
  items_.insert(findPanel_->objectName(), findPanel_);

  findBox_ = new QLineEdit(findPanel_);
  findBox_->setObjectName(QStringLiteral("Edit1"));
  findBox_->setAccessibleName(QStringLiteral("Find location, prefix or call sign"));
  findBox_->setAccessibleDescription(QStringLiteral("Enter a Location or prefix or Call sign then complete with a CR"));
  findBox_->setGeometry(70, 86, 200, 28);
  items_.insert(findBox_->objectName(), findBox_);
  // textEdited fires only for user edits, not for setText. So render() writing the caption back
  // into the box does not loop into another Change event.
  connect(findBox_, &QLineEdit::textEdited, this, [this](const QString& text) {
    form_.display.setCaption(QStringLiteral("Edit1"), text);
    form_.fire(QStringLiteral("Edit1"), UiEvent::Change);
  });
  // Lets eventFilter see Enter before the line edit handles it.
  findBox_->installEventFilter(this);
}

// Enter in the find box runs the find; other keys type as usual.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == findBox_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Both the main Return key and the keypad Enter pass a carriage return to the form's key
      // handler, through form_.run.
      form_.run([this] { form_.Edit1KeyPress(u'\r'); });
      // Returning true stops the key here, so the line edit never receives this Enter.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm2::render(const QString& name, DisplayModel::Property what) {
  using P = DisplayModel::Property;
  const DisplayField* f = form_.display.find(name);
  // Names the model does not know are ignored, and so are names with no registered widget below.
  if (!f) return;
  if (name == kForm2) {
    if (what == P::Caption) setWindowTitle(f->caption);
    return;
  }
  QWidget* w = items_.value(name);
  if (!w) return;
  // Visibility is never applied to the grid. A Visible change for it matches neither branch and
  // does nothing.
  if (what == P::Visible && w != grid_) {
    w->setVisible(f->visible);
    // Raising puts a newly shown widget above its siblings, for example the find panel above the
    // grid.
    if (f->visible) w->raise();
  } else if (what == P::Caption) {
    // Captions are applied only to line edits. Comparing first leaves the cursor and selection
    // alone when the text is already the same.
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text() != f->caption) e->setText(f->caption);
  }
}

void TForm2::place(const StationWindowPlacement& p) {
  // The grid gets its new size before the window is placed and shown.
  grid_->resize(p.gridWidth, p.gridHeight);
  placeWindow(this, QPoint(p.left, p.top), QSize(p.width, p.height));
  show();
  raise();
  activateWindow();
}

void TForm2::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  // Only a left-button release inside the window's own rectangle counts as a click on the window.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) form_.fire(kForm2, UiEvent::Click);
}

void TForm2::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // ActivationChange arrives both when the window gains activation and when it loses it.
  // isActiveWindow() keeps only the gain.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) form_.run([this] { form_.FormActivate(); });
}

// Closing only hides the window; it exists for the whole run.
void TForm2::closeEvent(QCloseEvent* e) {
  form_.FormClose();
  hide();
  // ignore() keeps Qt from closing the widget, so it stays alive, only hidden.
  e->ignore();
}

}  // namespace skyfollow
