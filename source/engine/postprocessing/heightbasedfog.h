// The height-based fog: a slab of fog between two horizontal planes laid over the finished frame
// from the depth pass and the depths at which the view rays enter and leave the slab, and the
// line query of how much light passes through it. The engine owns one module; the lightmap
// generator makes a second one in generator mode, which only reads the settings and answers the
// query. gHeightBasedFog designates the one constructed last; each lives on its owner's thread.
#pragma once

#include "data/vec3.h"
#include "engine/common/stateblockpair.h"
#include "engine/module.h"

#include "d3d9.h"
#include "d3dx9.h"

class HeightBasedFog : public Module
{
public:
    // Where the camera's near plane lies against the slab.
    enum Side
    {
        below = -1,
        inside = 0,
        above = 1,
    };

    HeightBasedFog();
    ~HeightBasedFog() override;

    // Draws the entry and exit depths of the slab, while enabled. 0 or a failing code.
    int update() override;
    // Lays the fog over the frame, while enabled; the pass is not looked at.
    int render(int pass) override;
    int createGeometry(IDirect3DDevice9* device) override;
    // The creation itself; in generator mode only the settings are read and nothing is made, and
    // created stays 0.
    int createGeometry(IDirect3DDevice9* device, bool generatorMode);
    int destroyGeometry() override;

    // The console's switches. Without the resources of a fog that was drawn, enable only logs
    // that the fog is not available.
    void enable();
    void disable();

    // Which side of the slab the near plane lies on; moves a plane that cuts the near plane to
    // the near plane's lowest or highest corner, so that the near plane lies wholly on one side.
    int classifyCamera();
    // The same for a near plane whose corners lie from lowest to highest; writes the plane
    // heights to draw.
    static int classifyNearPlane(float lowest, float highest, float lower, float higher,
                                 float* lowerPlane, float* higherPlane);
    // The light passing through the slab along the line origin + t direction (with segmentOnly
    // only for t from 0 to 1): true with transmission from 0 to 1 when the line crosses the slab,
    // false otherwise (the transmission then stays 1, or unwritten while the query is off).
    bool getTransmission(const Vec3& origin, const Vec3& direction, float* transmission,
                         bool segmentOnly) const;

    bool isEnabled() const { return enabled; }
    bool isGeneratorMode() const { return generatorMode; }
    float getDensity() const { return density; }
    float getLowerLayerHeight() const { return lowerLayerHeight; }
    float getHigherLayerHeight() const { return higherLayerHeight; }
    IDirect3DTexture9* exitTexture() const { return lowerLayerTexture; }
    IDirect3DTexture9* endTexture() const { return higherLayerTexture; }
    const D3DXMATRIX& lowerPlaneMatrix() const { return lowerPlaneTransform; }
    const D3DXMATRIX& higherPlaneMatrix() const { return higherPlaneTransform; }

private:
    void readSettings();
    int createResources();
    int createTargets();
    int setupPostProcessing();
    int setupFogLayers();
    int drawExitDepth(int side);
    int drawFogEnd();
    int drawEntryDepth(int side);
    int drawPlane(const D3DXMATRIX& transform, const char* failure, int line);
    int drawQuad(int line);
    bool resourcesMade() const;
    void releaseAll();

    IDirect3DDevice9* device = nullptr;
    bool generatorMode = false;
    IDirect3DTexture9* lowerLayerTexture = nullptr;
    IDirect3DTexture9* higherLayerTexture = nullptr;
    ID3DXRenderToSurface* renderToSurface = nullptr;
    D3DXMATRIX lowerPlaneTransform;
    D3DXMATRIX higherPlaneTransform;
    IDirect3DVertexBuffer9* layerVertexBuffer = nullptr;
    IDirect3DVertexBuffer9* quadVertexBuffer = nullptr;
    StateBlockPair* depthStates = nullptr; // the depth module's; not owned
    StateBlockPair postProcessingStates;
    IDirect3DPixelShader9* backShader = nullptr;
    IDirect3DPixelShader9* finalShader = nullptr;
    bool enabled = false;
    float density = 0;
    float lowerLayerHeight = 0;
    float higherLayerHeight = 20;
};

extern HeightBasedFog* gHeightBasedFog;
