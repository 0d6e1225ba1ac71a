#pragma once
// The desktop's colour preference where Qt does not read it itself: on Linux the freedesktop
// settings portal's org.freedesktop.appearance color-scheme over D-Bus, on Windows the
// AppsUseLightTheme value of the user's registry. One file per platform; GUI thread only.

#include <memory>

#include "app/look/colourscheme.h"

namespace zendrika {

std::unique_ptr<ColourSchemeSource> MakeColourSchemeSource();

} // namespace zendrika
