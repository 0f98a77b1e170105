// The lens flare: a glare sprite drawn over the frame where the sun stands, sized and faded by how
// much of the sun's disc the terrain, the clouds, the objects and the height-based fog leave in
// view, and following that measure smoothly over time. A member of the camera, which creates,
// updates, draws and releases it; GUI thread only.
#pragma once

#include "data/vec3.h"
#include "engine/common/stateblockpair.h"

#include "d3d9.h"

class LensFlare
{
public:
    LensFlare() = default;
    ~LensFlare();
    LensFlare(const LensFlare&) = delete;
    LensFlare& operator=(const LensFlare&) = delete;

    // Creates the sprite's buffer, texture and states. 0 or the failing code.
    int createGeometry(IDirect3DDevice9* device);
    // Returns 0.
    int destroyGeometry();
    // Measures how much of the sun is seen, smooths it and places the sprite; nothing happens
    // until the sky, the terrain and the clouds have their geometry. 0 or the failing code.
    int update();
    // Draws the sprite while the sun is seen. 0 or the failing code.
    int render();

    // The measuring and smoothing of update with dt real seconds since the last frame, without
    // the sprite's buffer.
    void measure(float dt);

    bool isVisible() const { return visible; }
    float getIntensity() const { return intensity; }
    float getVisibility() const { return visibility; }
    float getAlpha() const { return alpha; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getLeft() const { return left; }
    int getTop() const { return top; }
    const Vec3& getPosition() const { return position; }

private:
    void releaseAll();

    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DTexture9* texture = nullptr;
    StateBlockPair states;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int baseSize = 0;
    float alpha = 0;
    bool visible = false;
    float intensity = 0;
    float visibility = 0;
    Vec3 position;
    Vec3 weightedSum;
};
