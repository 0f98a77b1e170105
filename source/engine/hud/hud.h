// The head-up display: the engine module that draws the minimap and the status line in screen
// pixels over the frame. Owned by the engine and reached through gHud; GUI thread only.
#pragma once

#include "engine/hud/minimap.h"
#include "engine/hud/statusline.h"
#include "engine/module.h"

class Hud : public Module
{
public:
    Hud();
    ~Hud() override;

    // Shows the display again and builds the minimap, then the status line. On a failure both are
    // released again and the first failing code is returned.
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;
    // While visible: the minimap, then the status line, including their keys.
    int update() override;
    // While visible: the minimap, then the status line, in whatever pass is asked.
    int render(int pass) override;

    // The whole display is drawn and its keys read; hud.show and hud.hide set it.
    bool visible = true;
    Minimap minimap;
    StatusLine statusLine;

private:
    void releaseParts();

    IDirect3DDevice9* device = nullptr;
};

extern Hud* gHud;
