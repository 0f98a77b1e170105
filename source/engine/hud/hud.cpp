/*
 * Builds, updates, draws and releases the minimap and status line as one engine module, and
 * publishes itself through gHud for its lifetime.
 */
#include "engine/hud/hud.h"

#include "data/log.h"

Hud* gHud = nullptr;

Hud::Hud() : Module("Hud")
{
    gHud = this;
}

Hud::~Hud()
{
    gHud = nullptr;
}

int Hud::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    // Each creation makes the display visible again, so a hidden display returns after the modules
    // reload.
    visible = true;
    int result = minimap.createGeometry(device);
    if (result >= 0)
        result = statusLine.createGeometry(device);
    if (result < 0) {
        // The engine destroys only created modules, so default-pool objects left here would
        // block the next device reset.
        releaseParts();
        return result;
    }
    return Module::createGeometry(device);
}

int Hud::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    // Both parts and the base are destroyed even when one fails. The minimap's error wins, then
    // the status line's, then the base result.
    const int minimapResult = minimap.destroyGeometry();
    const int statusLineResult = statusLine.destroyGeometry();
    const int result = Module::destroyGeometry();
    if (minimapResult < 0)
        return minimapResult;
    return statusLineResult < 0 ? statusLineResult : result;
}

void Hud::releaseParts()
{
    minimap.destroyGeometry();
    statusLine.destroyGeometry();
}

int Hud::update()
{
    if (!visible)
        return 0;
    if (const int result = minimap.update(); result < 0)
        return result;
    return statusLine.update();
}

int Hud::render(int)
{
    if (!visible)
        return 0;
    if (const int result = minimap.render(); result < 0)
        return result;
    return statusLine.render();
}
