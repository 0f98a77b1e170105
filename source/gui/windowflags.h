// The window flags of the program's dialogs: a title bar with the system menu and a dialog
// border, no minimise or maximise button; with or without the what's-this button.
#pragma once

#include <Qt>

namespace windowflags {

inline constexpr Qt::WindowFlags dialogWithoutHelp =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint;
inline constexpr Qt::WindowFlags dialog = dialogWithoutHelp | Qt::WindowContextHelpButtonHint;
// The 3D page's full-screen window: a title bar and a dialog border, no title-bar buttons.
inline constexpr Qt::WindowFlags fullscreenWindow =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

} // namespace windowflags
