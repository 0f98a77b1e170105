/*
 * Implements the IDirect3D9 object for a single HAL adapter. Its identifier, display modes,
 * multisample types and optional features come from d3d9test::adapterProfile(), and
 * d3d9test::faults() can force format checks, caps queries and device creation to fail. The format
 * queries share formatSupported, which looks formats up with findFormat. CreateDevice checks the
 * vertex-processing flags, then constructs a Device and initialises it with the presentation
 * parameters, releasing the device when that fails.
 */
#include "direct3d.h"

#include "d3d9test.h"
#include "device.h"
#include "formatinfo.h"
#include "layerlog.h"

#include <algorithm>
#include <cstdio>

namespace {

// Only adapter 0 with the HAL device type passes; callers answer anything else with
// D3DERR_INVALIDCALL.
bool validAdapter(UINT adapter, D3DDEVTYPE deviceType)
{
    return adapter == 0 && deviceType == D3DDEVTYPE_HAL;
}

// The formats a display mode can have: the back-buffer formats without alpha.
bool isDisplayFormat(D3DFORMAT format)
{
    return Direct3D::isBackBufferFormat(format) && format != D3DFMT_A8R8G8B8;
}

} // namespace

// Returns null when the SDK version does not match, and also when the profile's description is
// empty.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    if (d3d9test::adapterProfile().description.empty())
        return nullptr;
    return new Direct3D;
}

bool Direct3D::isBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5;
}

// Starts from a zeroed struct, so every cap not set here reads as 0. Hardware transform and
// BUMPENVMAP are reported only when the profile has them. The stage and clip-plane limits come
// from the same constants that size DeviceState's arrays.
D3DCAPS9 Direct3D::caps(const AdapterProfile& profile)
{
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.DevCaps = profile.hardwareTransform ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_MODULATE |
                         D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_LERP |
                         (profile.bumpEnvMap ? D3DTEXOPCAPS_BUMPENVMAP : 0);
    caps.MaxTextureWidth = caps.MaxTextureHeight = 8192;
    caps.MaxTextureBlendStages = stageCount;
    caps.MaxSimultaneousTextures = stageCount;
    caps.MaxUserClipPlanes = clipPlaneCount;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.VertexShaderVersion = profile.vertexShaderVersion;
    caps.PixelShaderVersion = profile.pixelShaderVersion;
    return caps;
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    // The struct is zeroed first; snprintf truncates a string that is too long for its field and
    // keeps it terminated.
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = {};
    const AdapterProfile& profile = d3d9test::adapterProfile();
    std::snprintf(identifier->Description, sizeof(identifier->Description), "%s",
                  profile.description.c_str());
    std::snprintf(identifier->Driver, sizeof(identifier->Driver), "%s", "OpenGL 3.3");
    std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "%s", "DISPLAY1");
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    // An adapter other than 0 and every non-display format, including A8R8G8B8, report zero modes.
    // EnumAdapterModes uses this count as its bound.
    if (adapter != 0 || !isDisplayFormat(format))
        return 0;
    return UINT(d3d9test::adapterProfile().modeSizes.size());
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode,
                                   D3DDISPLAYMODE* displayMode)
{
    // Because the count is 0 for a bad adapter or format, this single check also rejects both. The
    // returned mode pairs the profile's size with the profile's refresh rate and the requested
    // format.
    if (!displayMode || mode >= GetAdapterModeCount(adapter, format))
        return D3DERR_INVALIDCALL;
    const AdapterProfile& profile = d3d9test::adapterProfile();
    const auto& size = profile.modeSizes[mode];
    *displayMode = {size.first, size.second, profile.displayMode.RefreshRate, format};
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || !displayMode)
        return D3DERR_INVALIDCALL;
    *displayMode = d3d9test::adapterProfile().displayMode;
    return D3D_OK;
}

// The windowed flag is ignored. A bad adapter gives D3DERR_INVALIDCALL, while an unusable format
// gives D3DERR_NOTAVAILABLE.
HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT displayFormat,
                                  D3DFORMAT backBufferFormat, BOOL)
{
    if (!validAdapter(adapter, deviceType))
        return D3DERR_INVALIDCALL;
    if (!isDisplayFormat(displayFormat) || !isBackBufferFormat(backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// The checks run in a fixed order: the fault list, an unknown format, then the profile switches
// for compressed and A8 formats. A depth-stencil usage needs a depth format as a surface, and a
// depth format fails under any other usage. A render-target usage follows the table's renderTarget
// flag. Otherwise a surface accepts any known format, while textures need the texture flag.
bool Direct3D::formatSupported(DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) const
{
    const auto& unsupported = d3d9test::faults().unsupportedFormats;
    if (std::find(unsupported.begin(), unsupported.end(), format) != unsupported.end())
        return false;
    const AdapterProfile& profile = d3d9test::adapterProfile();
    const FormatInfo* info = findFormat(format);
    if (!info)
        return false;
    if ((info->compressed && !profile.dxt1) || (format == D3DFMT_A8 && !profile.a8Texture))
        return false;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return info->depth && resourceType == D3DRTYPE_SURFACE;
    if (info->depth)
        return false;
    if (usage & D3DUSAGE_RENDERTARGET)
        return info->renderTarget;
    return resourceType == D3DRTYPE_SURFACE || info->texture;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                    DWORD usage, D3DRESOURCETYPE resourceType,
                                    D3DFORMAT checkFormat)
{
    if (!validAdapter(adapter, deviceType) || !isBackBufferFormat(adapterFormat))
        return D3DERR_INVALIDCALL;
    // Volume textures and all other resource types are reported unavailable.
    const bool knownType = resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE ||
                           resourceType == D3DRTYPE_CUBETEXTURE;
    if (!knownType || !formatSupported(usage, resourceType, checkFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType,
                                             D3DFORMAT surfaceFormat, BOOL,
                                             D3DMULTISAMPLE_TYPE multiSampleType,
                                             DWORD* qualityLevels)
{
    if (!validAdapter(adapter, deviceType))
        return D3DERR_INVALIDCALL;
    // The count is cleared before any format check, so every failure leaves 0 in it.
    if (qualityLevels)
        *qualityLevels = 0;
    const FormatInfo* info = findFormat(surfaceFormat);
    if (!info || !(info->renderTarget || info->depth))
        return D3DERR_NOTAVAILABLE;
    // Any render-target or depth format accepts no multisampling whatever the profile lists. Other
    // types must appear in the profile, and each success reports one quality level.
    if (multiSampleType == D3DMULTISAMPLE_NONE) {
        if (qualityLevels)
            *qualityLevels = 1;
        return D3D_OK;
    }
    const auto& types = d3d9test::adapterProfile().multiSampleTypes;
    if (std::find(types.begin(), types.end(), multiSampleType) == types.end())
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType,
                                         D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                         D3DFORMAT depthStencilFormat)
{
    if (!validAdapter(adapter, deviceType) || !isBackBufferFormat(adapterFormat) ||
        !isBackBufferFormat(renderTargetFormat))
        return D3DERR_INVALIDCALL;
    // The depth format is only required to be a depth format; it is not compared with the
    // render-target format.
    const FormatInfo* depth = findFormat(depthStencilFormat);
    if (!depth || !depth->depth || d3d9test::faults().depthStencilMatchFails)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* result)
{
    if (!validAdapter(adapter, deviceType) || !result)
        return D3DERR_INVALIDCALL;
    if (d3d9test::faults().getDeviceCapsFails)
        return D3DERR_NOTAVAILABLE;
    *result = caps(d3d9test::adapterProfile());
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                               DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentationParameters,
                               IDirect3DDevice9** returnedDeviceInterface)
{
    if (!validAdapter(adapter, deviceType) || !presentationParameters || !returnedDeviceInterface)
        return D3DERR_INVALIDCALL;
    *returnedDeviceInterface = nullptr;
    // Exactly one vertex-processing flag is allowed: processing & (processing - 1) clears the
    // lowest set bit, so a non-zero result means two or more flags, as with SOFTWARE and HARDWARE
    // together. Hardware or mixed processing also needs the profile's hardware transform.
    const DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing == 0 || (processing & (processing - 1)) != 0)
        return D3DERR_INVALIDCALL;
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        !d3d9test::adapterProfile().hardwareTransform)
        return D3DERR_INVALIDCALL;
    // A reference, so the decrement persists: a count of 2 makes the next two calls fail, and the
    // third goes on to create a device.
    UINT& failures = d3d9test::faults().createDeviceFailures;
    if (failures > 0) {
        --failures;
        return D3DERR_NOTAVAILABLE;
    }
    const D3DDEVICE_CREATION_PARAMETERS creation = {adapter, deviceType, focusWindow,
                                                    behaviorFlags};
    auto* device = new Device(*this, creation);
    const HRESULT result = device->initialize(*presentationParameters);
    // Releasing the new device on failure means the caller gets back only the error, with the
    // output left null.
    if (FAILED(result)) {
        device->Release();
        return result;
    }
    *returnedDeviceInterface = device;
    return D3D_OK;
}
