// The sky module: reads the landscape's sky and dust settings, sets the device's distance fog and
// draws the sky dome with the stars, the sun and the moon around the landscape. It owns the sun,
// the moon and the stars. Owned by the engine (or the lightmap generator, for its own device) and
// reached through gSky, which designates the sky constructed last.
#pragma once

#include "engine/module.h"
#include "engine/sky/moon.h"
#include "engine/sky/skysettings.h"
#include "engine/sky/stars.h"
#include "engine/sky/sun.h"

#include "d3dx9.h"

class Sky : public Module
{
public:
    Sky();
    ~Sky() override;

    // Reads the settings, sets the fog, creates the sun, the moon, the stars and the dome. On a
    // failure everything made so far is released again and the failing code returned.
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;
    // The stars' twinkling.
    int update() override;
    // The dome with the current view and projection in the frame and the mirror pass; nothing in
    // the depth pass.
    int render(int pass) override;
    // The dome, the stars, the sun and the moon; a given view or projection replaces the device's
    // for this call only.
    int renderDome(const D3DXMATRIX* view, const D3DXMATRIX* projection);
    // Draws the sky seen from the landscape's centre at height 0 into the six faces of a cube
    // whose drawing the caller has begun (and ends after).
    int renderToCubeMap(ID3DXRenderToEnvMap* envMap);

    D3DXCOLOR getFogColor() const { return fromColour; }
    D3DXCOLOR getAmbientColor() const { return ambientColour; }
    D3DXCOLOR getDiffuseColor() const { return diffuseColour; }

    static constexpr float defaultRadius = 10000;
    static constexpr int domeAzimuthStep = 5;
    static constexpr int domePolarStep = 5;

    // Distance of the dome, the sun, the moon and the stars from the landscape's centre.
    float radius = defaultRadius;
    // Linear fog in world units; the fog end is also the other modules' visibility limit.
    float fogStart = 200;
    float fogEnd = 200;
    int vertexCount = 0;
    Sun sun;
    Stars stars;
    Moon moon;

private:
    int createMembers(const SkySettings& settings);
    int createDome(int azimuthStep, int polarStep, const Vec3& sunPosition);
    void setFog();

    IDirect3DVertexBuffer9* domeVertexBuffer = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DXCOLOR fromColour;
    D3DXCOLOR toColour;
    D3DXMATRIX domeWorld;
    D3DXCOLOR ambientColour;
    D3DXCOLOR diffuseColour;
    StateBlockPair domeStates;
};

extern Sky* gSky;

// The distance beyond which the scene modules draw nothing: the sky's fog end + 10, or its default
// fog end's without a sky.
float visibilityLimit();
