#include "ui/panel_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QRadioButton>
#include <QVariant>
#include <map>

#include "ui/panel_widgets.h"

namespace skyfollow {

namespace {

constexpr char kPressable[] = "pressable";

// A painted panel: a label showing a figure, or a button; its caption is
// its text.
class PanelAccessible : public QAccessibleWidget, public ReadOnlyText {
 public:
  explicit PanelAccessible(DisplayPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

  DisplayPanel* panel() const { return static_cast<DisplayPanel*>(widget()); }

  // A panel that holds controls of its own (the fast find's box, the set-up
  // panel's buttons) is a grouping: screen readers read a label or a button
  // as one leaf and never visit what lies inside it.
  QAccessible::Role role() const override {
    if (hasChildControls()) return QAccessible::Grouping;
    return panel()->property(kPressable).toBool() ? QAccessible::Button : QAccessible::StaticText;
  }

  bool hasChildControls() const {
    for (const QObject* o : widget()->children()) {
      const auto* w = qobject_cast<const QWidget*>(o);
      if (w && !w->isWindow()) return true;
    }
    return false;
  }

  QString text(QAccessible::Text t) const override {
    const DisplayPanel* p = panel();
    switch (t) {
      case QAccessible::Name:
        if (!p->accessibleName().isEmpty()) return p->accessibleName();
        return p->title().isEmpty() ? p->caption() : p->title();
      case QAccessible::Description:
        return p->accessibleDescription().isEmpty() ? p->toolTip() : p->accessibleDescription();
      case QAccessible::Value:
        return p->caption();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // Panels answer a click and some a double click (Panel88 shows the station
  // file buttons, Panel11 hides the DX station), so both can be pressed.
  static QString doubleClickAction() { return QStringLiteral("Double click"); }

  QStringList actionNames() const override { return {pressAction(), doubleClickAction()}; }

  void doAction(const QString& action) override {
    if (!widget()->isEnabled()) return;
    if (action == pressAction()) QMetaObject::invokeMethod(widget(), "clicked");  // the panel's click signal
    if (action == doubleClickAction()) QMetaObject::invokeMethod(widget(), "doubleClicked");
  }

  QString shownText() const override { return panel()->caption(); }
};

class RadioItemAccessible : public QAccessibleWidget {
 public:
  explicit RadioItemAccessible(QRadioButton* b) : QAccessibleWidget(b, QAccessible::RadioButton) {}

  QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      return button()->accessibleName().isEmpty() ? button()->text() : button()->accessibleName();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }

  QStringList actionNames() const override { return {pressAction(), toggleAction()}; }

  void doAction(const QString& action) override {
    if ((action != pressAction() && action != toggleAction()) || !widget()->isEnabled()) return;
    button()->click();  // checks the item and reports the click, as the mouse does
  }
};

class SpinAccessible : public QAccessibleWidget {
 public:
  explicit SpinAccessible(SpinButton* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}
  QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
  void doAction(const QString& action) override {
    auto* spin = static_cast<SpinButton*>(widget());
    if (!spin->isEnabled()) return;
    if (action == increaseAction()) emit spin->upClicked();
    else if (action == decreaseAction()) emit spin->downClicked();
  }
};

// One tab of the tab bar: a page tab that can be pressed.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(TabStrip* strip, int index) : strip_(strip), index_(index) {}

  bool isValid() const override { return strip_ && index_ < strip_->tabs().size(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return strip_->window()->windowHandle(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? strip_->tabs().value(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QRect r = strip_->tabRect(index_);
    return QRect(strip_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = strip_->index() == index_;
    s.invisible = !strip_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction() && strip_->isEnabled()) emit strip_->tabClicked(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TabStrip* strip_;
  int index_;
};

class TabStripAccessible : public QAccessibleWidget {
 public:
  explicit TabStripAccessible(TabStrip* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {
    for (int i = 0; i < strip->tabs().size(); ++i)
      ids_.append(QAccessible::registerAccessibleInterface(new TabAccessible(strip, i)));
  }
  ~TabStripAccessible() override {
    for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return int(ids_.size()); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < ids_.size() ? QAccessible::accessibleInterface(ids_[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < ids_.size(); ++i)
      if (QAccessible::accessibleInterface(ids_[i]) == child) return i;
    return -1;
  }

 private:
  QList<QAccessible::Id> ids_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* panel = qobject_cast<DisplayPanel*>(object)) return new PanelAccessible(panel);
  if (auto* b = qobject_cast<QRadioButton*>(object); b && qobject_cast<RadioGroupBox*>(b->parentWidget()))
    return new RadioItemAccessible(b);
  if (auto* s = qobject_cast<SpinButton*>(object)) return new SpinAccessible(s);
  if (auto* t = qobject_cast<TabStrip*>(object)) return new TabStripAccessible(t);
  return nullptr;
}

using InterfaceMaker = std::function<QAccessibleInterface*(QWidget*)>;

// What installAccessibleFactory registered, by class name (the GUI thread's alone).
std::map<QString, InterfaceMaker>& classMakers() {
  static std::map<QString, InterfaceMaker> makers;
  return makers;
}

QAccessibleInterface* classFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const auto it = classMakers().find(className);
  return it == classMakers().end() ? nullptr : it->second(static_cast<QWidget*>(object));
}

}  // namespace

void installPanelAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void setPressable(QWidget* panel, bool pressable) { panel->setProperty(kPressable, pressable); }

FigureAccessible::FigureAccessible(QWidget* widget, QAccessible::Role role, Figure figure, Reading reading)
    : QAccessibleWidget(widget, role), figure_(std::move(figure)), reading_(reading) {}

QString FigureAccessible::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Name:
      return widget()->accessibleName().isEmpty() ? shownText() : widget()->accessibleName();
    case QAccessible::Description:
      return widget()->accessibleDescription();
    case QAccessible::Value:
      return shownText();
    default:
      return QAccessibleWidget::text(t);
  }
}

void* FigureAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TextInterface && reading_ == Reading::ValueAndText)
    return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

void installAccessibleFactory(const QString& className, InterfaceMaker make) {
  static const bool installed = [] {
    QAccessible::installFactory(classFactory);
    return true;
  }();
  (void)installed;
  classMakers().try_emplace(className, std::move(make));
}

void installFigureAccessibility(const QString& className, QAccessible::Role role, FigureAccessible::Figure figure,
                                FigureAccessible::Reading reading) {
  installAccessibleFactory(className, [role, figure = std::move(figure), reading](QWidget* w) {
    return new FigureAccessible(w, role, figure, reading);
  });
}

void announceFigure(QWidget* widget, const QString& figure) {
  QAccessibleValueChangeEvent event(widget, figure);
  QAccessible::updateAccessibility(&event);
}

}  // namespace skyfollow
