// The opaque HWND values the layer issues for toolkit widgets, and the way back. Handles of
// destroyed widgets resolve to null. Used on the GUI thread.
#pragma once

#include "win32types.h"

class QWidget;

namespace windowhandles {

// The handle of the widget; the same widget always gets the same handle.
HWND handleFor(QWidget* widget);
// The widget of the handle, or null for unknown handles and destroyed widgets.
QWidget* widgetFor(HWND handle);

} // namespace windowhandles
