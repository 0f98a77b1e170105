/*
 * Returns the camera's recorded viewport size, otherwise the device's viewport, and 0 by 0 when
 * neither can be read.
 */
#include "engine/hud/viewportsize.h"

#include "engine/camera/camera.h"

ViewportSize hudViewportSize(IDirect3DDevice9* device)
{
    if (gCamera)
        return {gCamera->viewportWidth, gCamera->viewportHeight};
    D3DVIEWPORT9 viewport{};
    if (device && SUCCEEDED(device->GetViewport(&viewport)))
        return {int(viewport.Width), int(viewport.Height)};
    return {};
}
