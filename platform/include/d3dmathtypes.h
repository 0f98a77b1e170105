// The plain Direct3D 9 value types shared by the device and the math library: vector, 4x4 matrix
// (row vectors, m[row][column]) and floating-point colour. Plain data, owned by whoever holds them.
#pragma once

struct D3DVECTOR
{
    float x;
    float y;
    float z;
};

struct D3DMATRIX
{
    union {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DCOLORVALUE
{
    float r;
    float g;
    float b;
    float a;
};
