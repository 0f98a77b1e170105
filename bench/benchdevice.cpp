/*
 * Creates the Direct3D 9 object, then a windowed hardware device with one discarding back buffer.
 * If Direct3DCreate9 returns null, CreateDevice is skipped and device keeps its null default. The
 * destructor releases only the pointers that are non-null, the device before direct3D.
 */
#include "benchdevice.h"

BenchDevice::BenchDevice(UINT width, UINT height, bool depth)
{
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = depth ? TRUE : FALSE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (direct3D)
        direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                               &parameters, &device);
}

BenchDevice::~BenchDevice()
{
    if (device)
        device->Release();
    if (direct3D)
        direct3D->Release();
}
