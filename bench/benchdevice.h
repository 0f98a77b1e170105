// Benchmark helper: a 64 x 64 windowless device for benchmarks that load resources but draw
// nothing. device stays null when it cannot be made; the object releases what it made.
#pragma once

#include "d3d9.h"

struct BenchDevice
{
    BenchDevice();
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};
