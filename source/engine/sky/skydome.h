// The vertices of the sky dome: rings of quads from the zenith down to just below the horizon,
// coloured from the zenith colour through a band that blends to the horizon colour, brightened
// around the sun. Built once by the sky when it creates its geometry; a plain value.
#pragma once

#include "data/vec3.h"

#include "d3d9.h"
#include "d3dx9math.h"

#include <vector>

struct DomeVertex
{
    float x, y, z; // relative to the dome's centre
    D3DCOLOR colour;
};
static_assert(sizeof(DomeVertex) == 16);

inline constexpr DWORD domeVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct SkyDome
{
    float radius = 0;
    D3DXCOLOR zenithColour;
    D3DXCOLOR horizonColour;
    D3DXCOLOR sunColour;
    // The sun relative to the dome's centre; below the horizon it casts no glow.
    Vec3 sun;
    // The horizon band widens when the landscape's highest point is far compared with the fog
    // end.
    float fogEnd = 0;
    float maxHeight = 0;

    // Four vertices per quad, the quads of a ring side by side, the rings from the zenith down;
    // drawn as one triangle strip. Steps in degrees, dividing 90 and 360.
    std::vector<DomeVertex> build(int azimuthStep, int polarStep) const;

private:
    D3DCOLOR applySunGlow(const Vec3& position, const D3DXCOLOR& colour) const;
};
