// The moon of the sky: a textured square opposite the sun, shown from 19 to 5 o'clock and fading
// towards dawn and dusk. A member of the Sky, which creates and destroys it. GUI thread.
#pragma once

#include "data/vec3.h"
#include "engine/common/stateblockpair.h"

#include "d3d9.h"
#include "d3dx9math.h"

class Moon
{
public:
    Moon();
    ~Moon();
    Moon(const Moon&) = delete;
    Moon& operator=(const Moon&) = delete;

    // At the night hours: places the moon at position from the landscape's centre, loads its
    // picture and records its states. By day it stays invisible and loads nothing. On a failure
    // everything made so far is released again.
    int createGeometry(IDirect3DDevice9* device, const Vec3& position, int hour);
    // Returns 0.
    int destroyGeometry();
    // Draws the square while visible.
    int render();

    bool isVisible() const { return visible; }
    // The opacity of the square at this hour: 1 at midnight, down to about 0.41 at 5 and 19.
    static float alphaAt(int hour);

private:
    // What destroyGeometry releases, without its trace: also for the destructor.
    void releaseResources();
    IDirect3DDevice9* device = nullptr;
    bool visible = false;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DTexture9* texture = nullptr;
    D3DXMATRIX world;
    StateBlockPair states;
};
