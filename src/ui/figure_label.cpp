#include "ui/figure_label.h"

#include "ui/panel_accessibility.h"

namespace skyfollow {

void installFigureLabelAccessibility() {
  installFigureAccessibility(
      QStringLiteral("skyfollow::FigureLabel"), QAccessible::StaticText,
      [](const QWidget* w) { return static_cast<const QLabel*>(w)->text(); },
      FigureAccessible::Reading::ValueAndText);
}

FigureLabel::FigureLabel(const QString& name, const QString& hint, QWidget* parent) : QLabel(parent) {
  installFigureLabelAccessibility();
  named(this, name, hint);
}

void FigureLabel::setFigure(const QString& figure) {
  if (figure == text()) return;
  setText(figure);
  announceFigure(this, figure);
}

}  // namespace skyfollow
