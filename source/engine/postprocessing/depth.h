// The depth pass: the terrain, the water and the small meshes drawn a second time into a texture
// of the screen's size that holds each pixel's depth as a 24-bit number over red, green and blue,
// for the height-based fog. The engine owns the one module, reached through gDepth; GUI thread.
#pragma once

#include "engine/common/stateblockpair.h"
#include "engine/module.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <array>

class Depth : public Module
{
public:
    Depth();
    ~Depth() override;

    // Draws the depth texture while the fog asks for it and the pass works. 0 or a failing code.
    int update() override;
    // Makes the resources; a switched-off configuration, a back buffer other than X8R8G8B8 or a
    // texture or render-to-surface object that cannot be made leave the module created with the
    // pass out of order.
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;

    void requestDepth() { requested = true; }

    bool isRequested() const { return requested; }
    bool isOutOfOrder() const { return outOfOrder; }
    IDirect3DTexture9* depthTexture() const { return texture; }
    // The depth states and the saved states the fog borrows for its own planes.
    StateBlockPair& depthStates() { return states; }

    // Depth / 2048 times (1, 256, 65536) gives the three ramp coordinates, red most significant;
    // dot((r, g, b), decode.xyz) x decode.w gives the depth back in world units.
    static constexpr std::array<float, 4> encodeConstant = {1, 256, 65536, 1.0f / 2048};
    static constexpr std::array<float, 4> decodeConstant = {1, 1.0f / 256, 1.0f / 65536, 2048};

private:
    int createResources();
    int loadRamps();
    int loadShaders();
    void setConstants();
    int recordStates();
    int renderScene();
    void releaseAll();

    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* texture = nullptr;
    std::array<IDirect3DTexture9*, 3> ramps{};
    ID3DXRenderToSurface* renderToSurface = nullptr;
    StateBlockPair states;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    bool requested = false;
    bool outOfOrder = true;
};

extern Depth* gDepth;
