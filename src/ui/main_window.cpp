#include "ui/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>
#include <cmath>

#include "app/main_form.h"
#include "rotator/arrow_pictures.h"
#include "ui/main_window_names.h"
#include "ui/on_screen.h"
#include "ui/panel_accessibility.h"

namespace skyfollow {

namespace {

constexpr int kHintMs = 8000;

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
Rgb toRgb(const QColor& c) {
  return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue())};
}

bool isTextKind(ComponentKind k) {
  return k == ComponentKind::Panel || k == ComponentKind::ColorButton ||
         k == ComponentKind::StopButton || k == ComponentKind::Edit || k == ComponentKind::RadioGroup;
}

// A key that produces a character in the sense of the key-press handlers:
// printable characters, backspace, tab, return and escape.
bool isCharacterKey(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 32 && u != 127) || u == 8 || u == 9 || u == 13 || u == 27;
}

}  // namespace

int windowsVirtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

TForm1::TForm1(MainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  installPanelAccessibility();
  setAccessibleName(QStringLiteral("SkyFollow"));
  setObjectName(QStringLiteral("Form1"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  // Hints: orange background, black bold Arial 10.
  QPalette tip = QToolTip::palette();
  tip.setColor(QPalette::ToolTipBase, QColor(255, 128, 0));
  tip.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(tip);
  QFont tipFont(QStringLiteral("Arial"));
  tipFont.setPointSize(10);
  tipFont.setBold(true);
  QToolTip::setFont(tipFont);

  build();
  seedModel();
  form_.display.setObserver([this](const QString& name, DisplayModel::Property what) { render(name, what); });
  renderAll();
  resize(kDesignWidth, kDesignHeight);
  applyScale();
  qApp->installEventFilter(this);

  form_.shell.applyWindowGeometry = [this](const WindowGeometry& g) {
    placeWindow(this, QPoint(g.left, g.top), QSize(g.width, g.height));
  };
  new OnScreenKeeper(this);
  // A dialog, a box or another window of the program became active.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    if (w && w != windowHandle()) form_.shell.OtherWindowActivated();
  });
  // Ends the event loop at once, without closing the windows first (closing
  // this one would run the close-time release again).
  form_.shell.quitRequested = [] { QCoreApplication::exit(0); };
}

TForm1::~TForm1() {
  qApp->removeEventFilter(this);
  form_.display.setObserver({});
  form_.shell.applyWindowGeometry = nullptr;
  form_.shell.quitRequested = nullptr;
}

void TForm1::start() {
  form_.shell.FormShow();
  show();
  activateFailed_ = !form_.run([this] { form_.shell.StartUpActivation(); });
}

WindowGeometry TForm1::placement() const {
  if (!isVisible() && closedAt_) return *closedAt_;
  const QRect frame = frameGeometry();
  return WindowGeometry{frame.left(), frame.top(), width(), height()};
}

QWidget* TForm1::component(const QString& name) const {
  if (name == objectName()) return const_cast<TForm1*>(this);
  auto it = items_.constFind(name);
  return it == items_.constEnd() ? nullptr : it->widget;
}

QString TForm1::shownCaption(const QString& name) const {
  QWidget* w = component(name);
  if (auto* p = qobject_cast<DisplayPanel*>(w)) return p->caption();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (w == this) return windowTitle();
  return {};
}

// ------------------------------------------------------------------ building

void TForm1::build() {
  for (const ComponentDesign& d : mainWindowDesign()) createComponent(d);
}

void TForm1::createComponent(const ComponentDesign& d) {
  const QString name = QString::fromLatin1(d.name);
  QWidget* parent = this;
  QRect abs(d.x, d.y, d.w, d.h);
  if (*d.parent) {
    const Item& p = items_[QString::fromLatin1(d.parent)];
    parent = p.widget;
    abs.translate(p.designRect.topLeft());
  }

  QWidget* w = nullptr;
  const PanelLook look = panelLook(d.look);
  switch (d.kind) {
    case ComponentKind::Panel: {
      auto* p = new DisplayPanel(parent);
      p->setLook(look);
      p->setAlignment(Qt::Alignment(d.align));
      p->setTitle(QString::fromUtf8(d.title));
      w = p;
      break;
    }
    case ComponentKind::ColorButton:
      w = new ColorButton(QColor(135, 206, 250), QColor(255, 214, 90), parent);
      break;
    case ComponentKind::StopButton:
      w = new ColorButton(QColor(210, 20, 20), QColor(255, 60, 60), parent);
      break;
    case ComponentKind::Spin:
      w = new SpinButton(parent);
      break;
    case ComponentKind::Arrow: {
      static const QHash<QString, ArrowButton::Direction> dirs = {
          {arrows::UpButton, ArrowButton::Direction::Up},
          {arrows::DownButton, ArrowButton::Direction::Down},
          {arrows::CwButton, ArrowButton::Direction::Right},
          {arrows::CcwButton, ArrowButton::Direction::Left}};
      auto* a = new ArrowButton(dirs.value(name, ArrowButton::Direction::Up), parent);
      a->setPicture(QString(), QPixmap());
      w = a;
      break;
    }
    case ComponentKind::Edit: {
      auto* e = new QLineEdit(parent);
      QPalette ep = e->palette();
      ep.setColor(QPalette::Base, QColor(6, 8, 14));
      ep.setColor(QPalette::Text, QColor(255, 228, 0));
      ep.setColor(QPalette::Highlight, QColor(11, 157, 244));
      e->setPalette(ep);
      e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      e->setTextMargins(0, 0, 0, 0);
      w = e;
      break;
    }
    case ComponentKind::RadioGroup: {
      auto* g = new RadioGroupBox(QString::fromUtf8(d.caption),
                                  QString::fromUtf8(d.items).split(QLatin1Char('|')), d.columns, parent);
      QPalette gp = g->palette();
      const QColor bg = panelLook(ComponentLook::SetupCard).fill.value_or(Qt::black);
      gp.setColor(QPalette::Window, bg);
      gp.setColor(QPalette::WindowText, QColor(230, 232, 240));
      gp.setColor(QPalette::ButtonText, QColor(230, 232, 240));
      g->setPalette(gp);
      w = g;
      break;
    }
    case ComponentKind::TabSet:
      w = new TabStrip(QString::fromUtf8(d.items).split(QLatin1Char('|')), parent);
      break;
  }
  w->setObjectName(name);
  if (*d.hint) {
    w->setToolTip(QString::fromUtf8(d.hint));
    w->setToolTipDuration(kHintMs);
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(QString::fromUtf8(d.caption));
  // Read and pressed through the accessibility interface by its name, hint and caption.
  w->setAccessibleName(accessibleNameOf(d));
  if (*d.hint) w->setAccessibleDescription(QString::fromUtf8(d.hint));
  // A panel with its own click action is a button; the large figures, where
  // a click anywhere stops the motors, stay figures.
  const bool figure = d.look == ComponentLook::Clock || d.look == ComponentLook::SourceDisplay ||
                      d.look == ComponentLook::IndicatorDisplay || d.look == ComponentLook::Pad;
  if (d.kind == ComponentKind::Panel) setPressable(w, !figure && form_.router.has(name, UiEvent::Click));
  if (!d.visible) w->hide();
  items_.insert(name, Item{w, &d, abs});
  order_.push_back(name);
  connectEvents(d, w);
}

void TForm1::connectEvents(const ComponentDesign& d, QWidget* w) {
  const QString name = QString::fromLatin1(d.name);
  switch (d.kind) {
    case ComponentKind::Panel: {
      auto* p = static_cast<DisplayPanel*>(w);
      connect(p, &DisplayPanel::mouseDown, this, [this, name] { form_.fire(name, UiEvent::MouseDown); });
      connect(p, &DisplayPanel::clicked, this, [this, name] { form_.fire(name, UiEvent::Click); });
      connect(p, &DisplayPanel::doubleClicked, this, [this, name] { form_.fire(name, UiEvent::DblClick); });
      break;
    }
    case ComponentKind::ColorButton:
    case ComponentKind::StopButton:
    case ComponentKind::Arrow:
      connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this,
              [this, name] { form_.fire(name, UiEvent::Click); });
      break;
    case ComponentKind::Spin: {
      auto* s = static_cast<SpinButton*>(w);
      connect(s, &SpinButton::upClicked, this, [this, name] { form_.fire(name, UiEvent::UpClick); });
      connect(s, &SpinButton::downClicked, this, [this, name] { form_.fire(name, UiEvent::DownClick); });
      break;
    }
    case ComponentKind::Edit:
      connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, [this, name](const QString& text) {
        form_.display.setCaption(name, text);
        form_.fire(name, UiEvent::Change);
      });
      break;
    case ComponentKind::RadioGroup:
      connect(static_cast<RadioGroupBox*>(w), &RadioGroupBox::itemClicked, this, [this, name](int i) {
        form_.display.setItemIndex(name, i);
        form_.fire(name, UiEvent::Click);
      });
      break;
    case ComponentKind::TabSet:
      connect(static_cast<TabStrip*>(w), &TabStrip::tabClicked, this, [this, name](int i) {
        form_.display.setItemIndex(name, i);
        form_.fire(name, UiEvent::Click);
      });
      break;
  }
}

// Writes the design values into the model where the logic has not set them
// yet, so that the logic reads what the window shows (captions such as
// "Auto Track Off", hidden panels, start selections, switch colours).
void TForm1::seedModel() {
  DisplayModel& m = form_.display;
  for (const ComponentDesign& d : mainWindowDesign()) {
    const QString name = QString::fromLatin1(d.name);
    const PanelLook look = panelLook(d.look);
    if (*d.caption && isTextKind(d.kind) && m.caption(name).isEmpty())
      m.setCaption(name, QString::fromUtf8(d.caption));
    if (!d.visible) m.setVisible(name, false);
    if (d.itemIndex >= 0 && m.itemIndex(name) < 0) m.setItemIndex(name, d.itemIndex);
    if (d.stateColors) {
      if (!m.color(name) && look.fill) m.setColor(name, toRgb(*look.fill));
      if (!m.fontColor(name)) m.setFontColor(name, toRgb(look.text));
    }
  }
}

// ------------------------------------------------------------------ rendering

void TForm1::renderAll() {
  using P = DisplayModel::Property;
  const P all[] = {P::Caption, P::Visible, P::Color,  P::FontColor,  P::Picture,
                   P::ItemIndex, P::Enabled, P::Stale, P::Description};
  initialRender_ = true;
  for (P p : all) render(objectName(), p);
  for (const QString& name : order_) {
    if (!form_.display.find(name)) continue;
    for (P p : all) render(name, p);
  }
  initialRender_ = false;
}

void TForm1::render(const QString& name, DisplayModel::Property what) {
  using P = DisplayModel::Property;
  const DisplayField* f = form_.display.find(name);
  if (!f) return;
  if (name == objectName()) {
    if (what == P::Caption) setWindowTitle(f->caption);
    if (what == P::Color) {
      QPalette pal = palette();
      pal.setColor(QPalette::Window, f->color ? toQColor(*f->color) : QColor(Qt::black));
      setPalette(pal);
    }
    return;
  }
  auto it = items_.constFind(name);
  if (it == items_.constEnd()) return;
  QWidget* w = it->widget;
  const ComponentDesign& d = *it->design;

  switch (what) {
    case P::Caption:
      switch (d.kind) {
        case ComponentKind::Panel: static_cast<DisplayPanel*>(w)->setCaption(f->caption); break;
        case ComponentKind::ColorButton:
        case ComponentKind::StopButton: static_cast<QAbstractButton*>(w)->setText(f->caption); break;
        case ComponentKind::Edit: {
          auto* e = static_cast<QLineEdit*>(w);
          if (e->text() != f->caption) e->setText(f->caption);
          break;
        }
        case ComponentKind::RadioGroup: static_cast<RadioGroupBox*>(w)->setCaption(f->caption); break;
        default: break;
      }
      break;
    case P::Visible:
      if (f->visible) {
        w->show();
        // Shown in front, as the set-up and DX panels swap places; the first
        // rendering keeps the design's order.
        if (!initialRender_) w->raise();
      } else {
        w->hide();
      }
      break;
    case P::Color:
      if (auto* p = qobject_cast<DisplayPanel*>(w))
        p->setFill(f->color ? std::optional<QColor>(toQColor(*f->color)) : panelLook(d.look).fill);
      else if (auto* b = qobject_cast<ColorButton*>(w); b && f->color)
        b->setBaseColor(toQColor(*f->color));
      break;
    case P::FontColor:
      if (auto* p = qobject_cast<DisplayPanel*>(w))
        p->setTextColor(f->fontColor ? toQColor(*f->fontColor) : panelLook(d.look).text);
      break;
    case P::Picture:
      if (auto* a = qobject_cast<ArrowButton*>(w)) a->setPicture(f->picture, loadPicture(f->picture));
      break;
    case P::ItemIndex:
      if (auto* g = qobject_cast<RadioGroupBox*>(w)) g->setIndex(f->itemIndex);
      else if (auto* t = qobject_cast<TabStrip*>(w)) t->setIndex(f->itemIndex);
      break;
    case P::Enabled:
      w->setEnabled(f->enabled);
      break;
    case P::Stale:
      if (auto* p = qobject_cast<DisplayPanel*>(w)) p->setStale(f->stale);
      [[fallthrough]];
    case P::Description: {
      // What the state means (Auto Track below the horizon) and whether a
      // figure is current, for screen readers; otherwise the hint.
      QString text = f->description.isEmpty() ? QString::fromUtf8(d.hint) : f->description;
      if (f->stale) text = QStringLiteral("Not current: this figure is not being computed now. ") + text;
      text = text.trimmed();
      if (w->accessibleDescription() != text) {
        w->setAccessibleDescription(text);
        if (QAccessible::isActive()) {
          QAccessibleEvent ev(w, QAccessible::DescriptionChanged);
          QAccessible::updateAccessibility(&ev);
        }
      }
      break;
    }
  }
}

// The picture file from the working folder (letter case ignored); a null
// pixmap for a built-in picture or a file that cannot be loaded, which the
// button then draws itself.
QPixmap TForm1::loadPicture(const QString& picture) {
  if (picture.isEmpty() || arrows::isBuiltIn(picture)) return {};
  const QString dirPath = form_.state.WorkDir.isEmpty() ? QDir::currentPath() : form_.state.WorkDir;
  const QString key = dirPath + QLatin1Char('/') + picture;
  auto it = pictures_.constFind(key);
  if (it != pictures_.constEnd()) return *it;
  QDir dir(dirPath);
  QPixmap pm(dir.filePath(picture));
  if (pm.isNull()) {
    for (const QString& entry : dir.entryList(QDir::Files))
      if (entry.compare(picture, Qt::CaseInsensitive) == 0 && pm.load(dir.filePath(entry))) break;
  }
  pictures_.insert(key, pm);
  return pm;
}

// ------------------------------------------------------------------ scaling

void TForm1::applyScale() {
  const double sx = width() / double(kDesignWidth);
  const double sy = height() / double(kDesignHeight);
  scale_ = std::min(sx, sy);
  auto sc = [](int v, double s) { return static_cast<int>(std::lround(v * s)); };
  for (const QString& name : order_) {
    const Item& item = items_[name];
    const ComponentDesign& d = *item.design;
    QPoint parentOrigin(0, 0);
    if (*d.parent) parentOrigin = items_[QString::fromLatin1(d.parent)].designRect.topLeft();
    const QRect& r = item.designRect;
    const int x0 = sc(r.left(), sx) - sc(parentOrigin.x(), sx);
    const int y0 = sc(r.top(), sy) - sc(parentOrigin.y(), sy);
    const int x1 = sc(r.left() + r.width(), sx) - sc(parentOrigin.x(), sx);
    const int y1 = sc(r.top() + r.height(), sy) - sc(parentOrigin.y(), sy);
    item.widget->setGeometry(x0, y0, x1 - x0, y1 - y0);

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(6, static_cast<int>(std::lround(d.fontPt * 96.0 / 72.0 * scale_))));
    f.setBold(d.bold);
    item.widget->setFont(f);
    if (auto* p = qobject_cast<DisplayPanel*>(item.widget)) p->setScale(scale_);
    else if (auto* b = qobject_cast<ColorButton*>(item.widget)) b->setScale(scale_);
    else if (auto* g = qobject_cast<RadioGroupBox*>(item.widget)) g->setScale(scale_);
  }
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyScale();
}

// ------------------------------------------------------------------ input

void TForm1::mousePressEvent(QMouseEvent* e) {
  backgroundPressed_ = e->button() == Qt::LeftButton;
  form_.fire(objectName(), UiEvent::MouseDown);
}

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
  const bool click = backgroundPressed_ && rect().contains(e->position().toPoint());
  backgroundPressed_ = false;
  if (click) form_.fire(objectName(), UiEvent::Click);
}

// Closing the window releases the rotator and ends the program.
void TForm1::closeEvent(QCloseEvent* e) {
  closedAt_ = placement();
  bool closing = true;
  form_.run([this, &closing] { closing = form_.shell.FormClose(); });
  // Called off at the question about unsaved station edits: the program runs on.
  if (closing) e->accept();
  else e->ignore();
}

void TForm1::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // Closing the error box of a failed activation activates the window again:
  // that one activation is skipped, so a failure cannot repeat endlessly.
  if (activateFailed_) {
    activateFailed_ = false;
    return;
  }
  activateFailed_ = !form_.run([this] { form_.shell.WindowActivated(); });
}

// The window sees every key before the focused control: a key that produces a
// character goes to the key-press handler (and on to the control unless it is
// a position box refusing it), a released key to the key-up handler.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != this) return false;
  // Only the first delivery: a key the focused control leaves alone travels on
  // to its parents, and the filter sees it again there.
  auto* key = static_cast<QKeyEvent*>(event);
  const bool propagated = event == lastKey_.event && lastKey_.target && target->isAncestorOf(lastKey_.target) &&
                          type == lastKey_.type && key->timestamp() == lastKey_.timestamp;
  lastKey_ = LastKey{event, target, type, key->timestamp()};
  if (propagated) return false;

  if (type == QEvent::KeyPress) {
    const QString text = key->text();
    if (text.isEmpty() || !isCharacterKey(text.at(0))) return false;
    const QChar c = text.at(0);
    keyPressed(c);
    if (auto* edit = qobject_cast<QLineEdit*>(target); edit && c.unicode() >= 32)
      return !form_.manual.EditKeyPress(edit->objectName(), c);
    return false;
  }
  if (key->isAutoRepeat()) return false;  // a held key acts once, at its release
  // In a text box the arrow keys only move the caret.
  if (const int vk = windowsVirtualKey(key->key())) keyReleased(vk, qobject_cast<QLineEdit*>(target) != nullptr);
  return false;
}

void TForm1::keyPressed(QChar c) {
  form_.run([this, c] { form_.manual.FormKeyPress(c); });
}

void TForm1::keyReleased(int virtualKey, bool inTextBox) {
  form_.run([this, virtualKey, inTextBox] { form_.manual.FormKeyUp(virtualKey, inTextBox); });
}

}  // namespace skyfollow
