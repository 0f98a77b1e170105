/*
 * Implements the Direct3D 9 test interface. The fault switches and an optional replacement profile
 * live in function-local statics, and adapterProfile prefers the replacement over the measured
 * profile. The device and surface helpers cast the public interfaces to the layer's Device,
 * Surface and TextureResource classes. When an object is not one of these, the helpers return
 * D3DERR_INVALIDCALL, a null image, zero or false.
 */
#include "d3d9test.h"

#include "device.h"
#include "surface.h"
#include "textureresource.h"

#include <optional>

namespace {

std::optional<AdapterProfile>& replacedProfile()
{
    static std::optional<AdapterProfile> profile;
    return profile;
}

// dynamic_cast gives null both for a null pointer and for interfaces the layer's Device does not
// implement.
Device* layerDevice(IDirect3DDevice9* device)
{
    return dynamic_cast<Device*>(device);
}

} // namespace

namespace d3d9test {

FaultSwitches& faults()
{
    static FaultSwitches switches;
    return switches;
}

void setAdapterProfile(const AdapterProfile& profile)
{
    // The optional holds a copy, so the caller's profile need not outlive this call.
    replacedProfile() = profile;
}

void restoreMeasuredProfile()
{
    replacedProfile().reset();
}

const AdapterProfile& adapterProfile()
{
    // The returned reference points into the optional while a replacement is set, so
    // restoreMeasuredProfile invalidates it.
    return replacedProfile() ? *replacedProfile() : AdapterProfile::measured();
}

void resetAll()
{
    faults() = FaultSwitches{};
    restoreMeasuredProfile();
}

HRESULT scriptDeviceLoss(IDirect3DDevice9* device, UINT presentsBeforeLoss, UINT lostAnswers,
                         UINT failingResets)
{
    Device* target = layerDevice(device);
    if (!target)
        return D3DERR_INVALIDCALL;
    target->scriptLoss({presentsBeforeLoss, lostAnswers, failingResets});
    return D3D_OK;
}

QImage readSurface(IDirect3DSurface9* surface)
{
    auto* target = dynamic_cast<Surface*>(surface);
    if (!target)
        return {};
    // GetDevice adds a reference to the owner, following the COM rule; it is released once the
    // read is done.
    IDirect3DDevice9* owner = nullptr;
    target->GetDevice(&owner);
    QImage image = layerDevice(owner)->readSurface(*target);
    owner->Release();
    // Converting to ARGB32 gives callers one pixel format to compare, whatever format the surface
    // has.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage readBackBuffer(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    // A device without a back buffer yields a null image instead of a read.
    if (!target || !target->backBuffer())
        return {};
    return target->readSurface(*target->backBuffer()).convertToFormat(QImage::Format_ARGB32);
}

QImage lastPresentedFrame(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    return target ? target->lastPresentedFrame().convertToFormat(QImage::Format_ARGB32) : QImage();
}

UINT liveDefaultPoolResources(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    return target ? target->liveDefaultPoolResources() : 0;
}

UINT imageBytesInMemory(IDirect3DBaseTexture9* texture)
{
    auto* resource = dynamic_cast<TextureResource*>(texture);
    return resource ? UINT(resource->storage().memoryBytes()) : 0;
}

UINT shaderProgramCount(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    return target ? UINT(target->shaderProgramCount()) : 0;
}

UINT fixedFunctionProgramCount(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    return target ? UINT(target->fixedFunctionProgramCount()) : 0;
}

std::uint64_t glDrawCount(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    return target ? target->glDrawCount() : 0;
}

bool makeCurrent(IDirect3DDevice9* device)
{
    Device* target = layerDevice(device);
    if (!target || !target->makeCurrent())
        return false;
    // State is forgotten only once the context is actually current; when makeCurrent fails,
    // nothing changes.
    target->forgetGlState();
    return true;
}

} // namespace d3d9test
