// What adapter 0 reports: description, display mode, mode list, multisample types, shader
// versions and optional features. The real profile is measured once per process from OpenGL and
// the screen; tests may replace it (see d3d9test.h).
#pragma once

#include "d3d9types.h"

#include <string>
#include <vector>

struct AdapterProfile
{
    std::string description;
    D3DDISPLAYMODE displayMode = {};
    // Width and height of the modes offered for each of R5G6B5, X1R5G5B5 and X8R8G8B8.
    std::vector<std::pair<UINT, UINT>> modeSizes;
    std::vector<D3DMULTISAMPLE_TYPE> multiSampleTypes;
    DWORD vertexShaderVersion = D3DVS_VERSION(2, 0);
    DWORD pixelShaderVersion = D3DPS_VERSION(2, 0);
    bool bumpEnvMap = true;
    bool hardwareTransform = true;
    bool dxt1 = true;
    bool a8Texture = true;

    // The profile of this machine; description empty when no OpenGL context could be made.
    static const AdapterProfile& measured();
};
