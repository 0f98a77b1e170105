// The keys a user presses in the preview page's running 3D mode once its scene has loaded: C takes
// the screenshot, Escape leaves the mode. The test fails when the file or the return does not come
// within a minute.
#pragma once

#include <string>

class PreviewGUI;

void shootAndLeave(PreviewGUI& preview, const std::string& shotPath);
