// The arithmetic that turns device state into the fixed-function shaders' uniform values, shared
// by single and instanced draws so that both hand the shaders the same bits.
#pragma once

#include "d3d9types.h"

// Direct3D's row-vector product a x b.
inline D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            r.m[row][column] = sum;
        }
    }
    return r;
}

// A packed ARGB colour as red, green, blue, alpha from 0 to 1.
inline void unpackColour(float* target, D3DCOLOR colour)
{
    target[0] = float((colour >> 16) & 0xFF) / 255.0f;
    target[1] = float((colour >> 8) & 0xFF) / 255.0f;
    target[2] = float(colour & 0xFF) / 255.0f;
    target[3] = float(colour >> 24) / 255.0f;
}
