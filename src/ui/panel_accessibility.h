#pragma once
// Accessibility of the window's own widgets. A painted panel tells a screen
// reader its name (the accessible name, else its caption), its hint as the
// description and its caption as the value, and offers the press action; the
// items of a radio group are radio buttons with the press and toggle actions.
// Every action has exactly the effect of a mouse click: the panel's click
// handler runs, and the chosen radio item becomes the setting (Qt's own toggle
// action would only move the dot).

namespace skyfollow {

// Installs the interfaces once per process; later calls do nothing.
void installPanelAccessibility();

}  // namespace skyfollow
