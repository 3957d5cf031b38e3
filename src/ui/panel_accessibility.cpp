#include "ui/panel_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QRadioButton>

#include "ui/panel_widgets.h"

namespace skyfollow {

namespace {

class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(DisplayPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const auto* p = static_cast<const DisplayPanel*>(widget());
    switch (t) {
      case QAccessible::Name:
        return p->accessibleName().isEmpty() ? p->caption() : p->accessibleName();
      case QAccessible::Description:
        return p->accessibleDescription().isEmpty() ? p->toolTip() : p->accessibleDescription();
      case QAccessible::Value:
        return p->caption();
      default:
        return QAccessibleWidget::text(t);
    }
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

QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* panel = qobject_cast<DisplayPanel*>(object)) return new PanelAccessible(panel);
  if (auto* b = qobject_cast<QRadioButton*>(object); b && qobject_cast<RadioGroupBox*>(b->parentWidget()))
    return new RadioItemAccessible(b);
  return nullptr;
}

}  // namespace

void installPanelAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

}  // namespace skyfollow
