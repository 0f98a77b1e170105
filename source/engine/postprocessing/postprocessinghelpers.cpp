/*
 * Two helpers shared by the post-processing passes: one reads the back buffer's description to
 * size their targets, and the other sets up the samplers that read them.
 */
#include "engine/postprocessing/postprocessinghelpers.h"

#include "data/log.h"
#include "engine/common/release.h"

namespace {

constexpr int errorLevel = 32;

} // namespace

HRESULT getBackBufferDescription(IDirect3DDevice9* device, D3DSURFACE_DESC* description)
{
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result)) {
        LOG_MESSAGE("Retrieving back buffer failed", errorLevel);
        return result;
    }
    result = backBuffer->GetDesc(description);
    // The surface is released before the result of GetDesc is checked, so it is freed on both
    // paths.
    release(backBuffer);
    if (FAILED(result))
        LOG_MESSAGE("Retrieving back buffer description failed", errorLevel);
    return result;
}

void setPointSampling(IDirect3DDevice9* device, DWORD first, DWORD last)
{
    // Both first and last are included, so (0, 2) covers three samplers; with last below first,
    // nothing is set.
    for (DWORD sampler = first; sampler <= last; ++sampler) {
        for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
            device->SetSamplerState(sampler, address, D3DTADDRESS_WRAP);
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
}
