// The size in pixels of the view that the head-up display lays itself out in, read when its parts
// create their geometry.
#pragma once

#include "d3d9.h"

struct ViewportSize
{
    int width = 0;
    int height = 0;
};

// The viewport the camera recorded, or the device's own viewport when there is no camera.
ViewportSize hudViewportSize(IDirect3DDevice9* device);
