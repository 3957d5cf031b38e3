#include "ui/figure_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace skyfollow {
namespace {

class FigureAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit FigureAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
  const QLabel* label() const { return static_cast<const QLabel*>(widget()); }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
      case QAccessible::Description:
        return label()->accessibleDescription();
      case QAccessible::Value:
        return label()->text();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The figure as read-only text.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return label()->text().mid(start, end - start); }
  int characterCount() const override { return int(label()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
};

QAccessibleInterface* figureFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("skyfollow::FigureLabel") && object && object->isWidgetType()) {
    return new FigureAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void installFigureLabelAccessibility() {
  static bool installed = false;
  if (!installed) {
    QAccessible::installFactory(figureFactory);
    installed = true;
  }
}

FigureLabel::FigureLabel(const QString& name, const QString& hint, QWidget* parent) : QLabel(parent) {
  installFigureLabelAccessibility();
  setObjectName(name);
  setAccessibleName(name);
  setAccessibleDescription(hint);
  setToolTip(hint);
}

void FigureLabel::setFigure(const QString& figure) {
  if (figure == text()) return;
  setText(figure);
  QAccessibleValueChangeEvent event(this, figure);
  QAccessible::updateAccessibility(&event);
}

}  // namespace skyfollow
