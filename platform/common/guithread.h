// Whether the caller runs on the toolkit application's thread, where the window, dialog, input
// and message-pump calls belong. A free function.
#pragma once

// False without an application object.
bool onGuiThread();
