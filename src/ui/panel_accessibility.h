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

class QWidget;

namespace skyfollow {

// Installs the interfaces once per process; later calls do nothing.
void installPanelAccessibility();

// Marks a painted panel as a button (it has an action of its own) or a label.
void setPressable(QWidget* panel, bool pressable);

}  // namespace skyfollow
