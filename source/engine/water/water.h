// The water module: all open water of a landscape, the sea with its mirror image and the rivers.
// It reads the water settings, owns the water texture and the water light map the surfaces share,
// and answers the height of the water surface for the camera. Owned by the engine, reached through
// gWater. GUI thread only.
#pragma once

#include "engine/module.h"
#include "engine/water/rivers.h"
#include "engine/water/sea.h"
#include "engine/water/watersettings.h"

#include "d3d9.h"

class Water : public Module
{
public:
    Water();
    ~Water() override;

    int update() override;
    int render(int pass) override;
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;

    // The height of the water surface at the world position: the higher of the sea level and the
    // rivers' surface, which is the ground away from rivers.
    float getWaterHeight(float x, float z) const;

    // The switches of the console commands; they hold across re-creations of the geometry.
    void enable();
    void disable();
    void enableWireframe();
    void disableWireframe();

    WaterSettings settings;
    // Destroyed in reverse order: the rivers before the sea.
    Sea sea;
    Rivers rivers;

private:
    int createTextures();
    void releaseTextures();

    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* waterLightMap = nullptr;
    IDirect3DTexture9* waterTexture = nullptr;
};

extern Water* gWater;
