// Benchmark helpers of the engine's frame benchmarks: the engine's own texture stage set-up on a
// benchmark device, and the statistic that reports the fastest of the repetitions.
#pragma once

#include "d3d9.h"

#include <algorithm>
#include <vector>

// What the engine sets once after creating or resetting its device.
inline void setEngineTextureStages(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (DWORD sampler : {0u, 1u}) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    }
}

// On a shared machine the fastest of several runs shows the frame's own cost best.
inline double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}
