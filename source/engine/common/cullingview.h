// What the quad tree needs to know of the viewer to cull: the camera's view and its reflection in
// the sea plane, the projection both share, and the distance beyond which nothing is drawn (the
// sky's fog end + 10). Filled by the module that owns the tree, once per frame.
#pragma once

#include "d3dx9math.h"

struct ViewPoint
{
    D3DXVECTOR3 eye;
    D3DXVECTOR3 forward;
    D3DXVECTOR3 up;
    D3DXMATRIX view; // D3DXMatrixLookAtLH(eye, eye + forward, up)
};

struct CullingView
{
    ViewPoint camera;
    // Used only while the configuration's terrainReflection switch is on.
    ViewPoint mirror;
    D3DXMATRIX projection;
    float distanceLimit;
};
