// The Direct3D object: adapter 0's caps, format and multisample checks, identifier and display
// modes, and device creation. Made by Direct3DCreate9; the application owns it by reference.
#pragma once

#include "adapterprofile.h"
#include "comobject.h"
#include "d3d9.h"

// The destructor is private, so the object ends through ComObject's reference counting rather than
// delete.
class Direct3D final : public ComObject<IDirect3D9>
{
public:
    Direct3D() = default;

    // One adapter, matching the adapter-0-only check every method applies.
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode,
                             D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                              DWORD usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat,
                                       BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                       DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters,
                         IDirect3DDevice9** returnedDeviceInterface) override;

    // The caps without the fault switch, for devices.
    static D3DCAPS9 caps(const AdapterProfile& profile);
    // Static, so devices can test back-buffer formats without a Direct3D instance.
    static bool isBackBufferFormat(D3DFORMAT format);
    // Applies the fault list, the profile switches and the format table, but does not check the
    // adapter or device type; CheckDeviceFormat does that before calling it.
    bool formatSupported(DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) const;

private:
    ~Direct3D() override = default;
};
