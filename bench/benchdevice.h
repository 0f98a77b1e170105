// A windowless device for benchmarks: an X8R8G8B8 back buffer of the given size (64 x 64 for
// benchmarks that load resources but draw nothing), with D24S8 depth unless asked otherwise.
// device stays null when it cannot be made; the object releases what it made.
#pragma once

#include "d3d9.h"

struct BenchDevice
{
    explicit BenchDevice(UINT width = 64, UINT height = 64, bool depth = true);
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};
