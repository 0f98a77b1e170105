// The minimap of the head-up display: the landscape's picture in the bottom right corner of the
// view with an arrow at the camera's position, turned to its heading; M shows and hides it. A
// member of the Hud, which owns its device objects. GUI thread only.
#pragma once

#include "engine/common/stateblockpair.h"

#include "d3d9.h"
#include "d3dx9math.h"

#include <array>

class Minimap
{
public:
    Minimap();
    ~Minimap();
    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // Lays the map out in the current viewport, loads the landscape's "minimap.jpg" (or its
    // "heightmap.png") and the arrow picture and records the states. Returns 0 or the first
    // failing code; what was made before a failure stays until destroyGeometry.
    int createGeometry(IDirect3DDevice9* device);
    // Releases every device object. Returns 0.
    int destroyGeometry();
    // M, then while visible the arrow for the camera of this frame.
    int update();
    // Draws the map and then the arrow while visible.
    int render();
    // Writes the arrow's corners, moved by the arrow matrix, into its buffer.
    int updateArrow();

    bool isVisible() const { return visible; }
    // The arrow's turn and place on the screen as the last update while visible computed them.
    const D3DXMATRIX& getArrowMatrix() const { return arrowMatrix; }

private:
    struct MapVertex
    {
        float x, y, z, rhw;
        float u, v;
    };
    using Quad = std::array<MapVertex, 4>;

    HRESULT loadMapTexture();
    static Quad squareAround(float left, float top, float right, float bottom);

    IDirect3DDevice9* device = nullptr;
    bool visible = false;
    float scale = 0;
    IDirect3DVertexBuffer9* mapVertices = nullptr;
    IDirect3DTexture9* mapTexture = nullptr;
    StateBlockPair mapStates;
    int left = 0;
    int top = 0;
    int side = 0;
    Quad arrowCorners{};
    IDirect3DVertexBuffer9* arrowVertices = nullptr;
    IDirect3DTexture9* arrowTexture = nullptr;
    D3DXMATRIX arrowMatrix;
    float arrowHalfSize = 0;
    StateBlockPair arrowStates;
};
