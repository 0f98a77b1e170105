// Benchmark helper: a windowless device with a depth buffer, 64 x 64 for benchmarks that load
// resources but draw nothing, larger for those that draw. device stays null when it cannot be
// made; the object releases what it made.
#pragma once

#include "d3d9.h"

struct BenchDevice
{
    explicit BenchDevice(UINT width = 64, UINT height = 64);
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};
