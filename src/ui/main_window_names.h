#pragma once
// What a person calls each component of the main window: the accessible
// names that screen readers and desktop automation use ("Source azimuth",
// "DX call sign", "Band up"). Buttons and captioned panels not listed are
// called by their caption.

#include <QString>

#include "ui/main_window_layout.h"

namespace skyfollow {

QString accessibleNameOf(const ComponentDesign& d);

}  // namespace skyfollow
