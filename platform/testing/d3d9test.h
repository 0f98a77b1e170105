// The test interface of the Direct3D 9 layer: read-back of render targets and presented frames,
// the device-loss script, fault switches for creation, caps and formats, a replaceable adapter
// profile, and the count of live default-pool resources. Settings are process-wide; set them
// before the objects that read them are created.
#pragma once

#include "adapterprofile.h"
#include "d3d9.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace d3d9test {

struct FaultSwitches
{
    UINT createDeviceFailures = 0; // CreateDevice fails this many more times
    bool getDeviceCapsFails = false;
    std::vector<D3DFORMAT> unsupportedFormats; // CheckDeviceFormat refuses these
    bool depthStencilMatchFails = false;
    UINT presentFailures = 0; // Present fails this many more times with presentFailureCode
    HRESULT presentFailureCode = E_FAIL;
    // While vertexBufferFailures is above 0, CreateVertexBuffer first succeeds
    // vertexBufferCreationsBeforeFailure more times, then fails vertexBufferFailures times with
    // D3DERR_OUTOFVIDEOMEMORY.
    UINT vertexBufferCreationsBeforeFailure = 0;
    UINT vertexBufferFailures = 0;
};

FaultSwitches& faults();
// Replaces the measured adapter profile until restoreMeasuredProfile.
void setAdapterProfile(const AdapterProfile& profile);
void restoreMeasuredProfile();
const AdapterProfile& adapterProfile();
// Clears every fault switch and restores the measured profile.
void resetAll();

// After the given number of further successful presents, the next Present reports the loss;
// TestCooperativeLevel then answers lost lostAnswers times, then not-reset; Reset fails
// failingResets times before it succeeds.
HRESULT scriptDeviceLoss(IDirect3DDevice9* device, UINT presentsBeforeLoss, UINT lostAnswers,
                         UINT failingResets);

// The surface (render target, back buffer or lockable surface) as ARGB32, top row first; a null
// image when it cannot be read.
QImage readSurface(IDirect3DSurface9* surface);
QImage readBackBuffer(IDirect3DDevice9* device);
QImage lastPresentedFrame(IDirect3DDevice9* device);

UINT liveDefaultPoolResources(IDirect3DDevice9* device);
// Bytes of a texture's images held in memory (drawn textures keep theirs only in OpenGL until
// locked again).
UINT imageBytesInMemory(IDirect3DBaseTexture9* texture);
// The linked programs the device keeps for draws with shaders.
UINT shaderProgramCount(IDirect3DDevice9* device);
// The linked programs the device keeps for fixed-function draws.
UINT fixedFunctionProgramCount(IDirect3DDevice9* device);
// The OpenGL draw calls the device has issued since its creation; an instanced draw counts once.
std::uint64_t glDrawCount(IDirect3DDevice9* device);
// Makes the device's OpenGL context current, for code that compares the layer with direct GL.
// The device then forgets what it knows of the context's state, so the direct GL work that
// follows may change any of it: the device's next call sets up again all that it relies on.
bool makeCurrent(IDirect3DDevice9* device);

} // namespace d3d9test
