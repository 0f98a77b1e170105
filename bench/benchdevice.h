// A windowless device for the layer's benchmarks: an X8R8G8B8 back buffer of the given size,
// with D24S8 depth when asked. device is null when none could be made.
#pragma once

#include "d3d9.h"

struct BenchDevice
{
    BenchDevice(UINT width, UINT height, bool depth = false);
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};
