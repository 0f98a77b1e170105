// The status line of the head-up display: a grey bar at the bottom left of the view with the text
// of one status provider, switched with N and stepped to the next provider with B. A member of
// the Hud; the providers belong to the engine. GUI thread only.
#pragma once

#include "engine/common/stateblockpair.h"
#include "engine/texturefont.h"

#include "d3d9.h"

#include <string>
#include <vector>

class Keyboard;
class StatusProvider;

class StatusLine
{
public:
    StatusLine() = default;
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Appends the provider with an empty text; null and providers already listed are ignored.
    // The first provider added becomes the current one.
    void addProvider(StatusProvider* provider);
    // N and B, then the current provider's text while the line is visible. Returns 0.
    int update();
    // Draws the bar and the current text while the line is visible.
    int render();
    // Builds the font, the bar for the current viewport and the state blocks. Without a bar the
    // line still shows its text. Returns 0 or the failing state-block code.
    int createGeometry(IDirect3DDevice9* device);
    // Releases the bar, the state blocks and the font's device objects. Returns 0.
    int destroyGeometry();

    bool isVisible() const { return visible; }
    // The text last received from the current provider; empty when there is none.
    std::string currentText() const;

private:
    struct Entry
    {
        StatusProvider* provider;
        std::string text;
    };

    bool pressed(int code) const;
    void nextProvider();
    HRESULT createBackground(int viewportHeight);

    bool visible = false;
    std::vector<Entry> providers;
    // Index into providers; providers.size() when no entry is current.
    size_t current = 0;
    IDirect3DVertexBuffer9* background = nullptr;
    IDirect3DDevice9* device = nullptr;
    Keyboard* keyboard = nullptr;
    TextureFont font;
    StateBlockPair states;
    float textTop = 0;
};
