#pragma once
// Accessibility of the window's own widgets, read and used through the
// platform's accessibility interface (AT-SPI on Linux) as Qt's own buttons
// and edits already are:
//
//   DisplayPanel  name = its accessible name (what a person calls it: "Source
//                 azimuth", "DX call sign"), else its title, else its caption;
//                 description = its hint; value and text = the caption it shows;
//                 the press action. A panel that holds widgets of its own is
//                 a grouping whose children (each with its own name, role
//                 and text) screen readers visit; else a panel marked
//                 pressable (setPressable) is a button, any other a label.
//   radio items   radio buttons with the press and toggle actions.
//   SpinButton    a spin box with the increase and decrease actions.
//   TabStrip      a page-tab list whose tabs can each be pressed.
//
// Every action has exactly the effect of a mouse click: the panel's click
// handler runs, the chosen radio item becomes the setting (Qt's own toggle
// action would only move the dot), a tab acts as clicked.
//
// The same pieces serve the other widgets that show a figure of their own
// (a chart, a changing number): FigureAccessible reads the widget's name,
// hint and figure, ReadOnlyText gives a shown text the text interface,
// installAccessibleFactory hands a class's widgets their interface, and
// named() gives any widget the name and hint a screen reader reads.

#include <QAccessibleWidget>
#include <functional>

class QWidget;

namespace skyfollow {

// Installs the interfaces once per process; later calls do nothing.
void installPanelAccessibility();

// Marks a painted panel as a button (it has an action of its own) or a label.
void setPressable(QWidget* panel, bool pressable);

// A shown text (a caption, a figure) as read-only text: no selection, no
// cursor, no attributes.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  virtual QString shownText() const = 0;

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return shownText().mid(start, end - start); }
  int characterCount() const override { return int(shownText().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
};

// A widget showing one changing figure: name = its accessible name (else the
// figure), description = its accessible description, value = the figure
// `figure` reads from it; with Reading::ValueAndText the figure is also its
// read-only text.
class FigureAccessible : public QAccessibleWidget, public ReadOnlyText {
 public:
  using Figure = std::function<QString(const QWidget*)>;
  enum class Reading { Value, ValueAndText };

  FigureAccessible(QWidget* widget, QAccessible::Role role, Figure figure, Reading reading = Reading::Value);

  QString text(QAccessible::Text t) const override;
  void* interface_cast(QAccessible::InterfaceType t) override;
  QString shownText() const override { return figure_(widget()); }

 private:
  Figure figure_;
  Reading reading_;
};

// Gives every widget of the class named `className` (its meta-object's name,
// "skyfollow::NoisePlot") the interface `make` builds. The first call for a
// class name counts; later ones do nothing.
void installAccessibleFactory(const QString& className, std::function<QAccessibleInterface*(QWidget*)> make);

// installAccessibleFactory for a FigureAccessible.
void installFigureAccessibility(const QString& className, QAccessible::Role role, FigureAccessible::Figure figure,
                                FigureAccessible::Reading reading = FigureAccessible::Reading::Value);

// Tells accessibility clients that the figure `widget` shows is now `figure`.
void announceFigure(QWidget* widget, const QString& figure);

// Gives a widget the name a person calls it (object name and accessible
// name) and its hint (accessible description and tooltip); returns it.
template <class W>
W* named(W* w, const QString& name, const QString& hint) {
  w->setObjectName(name);
  w->setAccessibleName(name);
  w->setAccessibleDescription(hint);
  w->setToolTip(hint);
  return w;
}

}  // namespace skyfollow
