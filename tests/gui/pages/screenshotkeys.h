// The keys a user presses in the preview page's running 3D mode once its scene has loaded and
// drawn a few frames: C takes the screenshot, Escape leaves the mode. The test fails when the
// frames, the file or the return do not come within a minute or two.
#pragma once

#include <string>

class EngineHooks;
class PreviewGUI;

// Waits until the engine has loaded every module and then drawn a few frames of the whole scene.
void waitForLoadedScene(const EngineHooks& hooks);
void shootAndLeave(PreviewGUI& preview, const EngineHooks& hooks, const std::string& shotPath);
