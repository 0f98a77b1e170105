// Free functions the depth pass and the fog share for their screen-sized targets and the states
// of the pictures they read. No state; GUI thread.
#pragma once

#include "d3d9.h"

// The description of back buffer 0 of swap chain 0; a failure is logged and its code returned.
HRESULT getBackBufferDescription(IDirect3DDevice9* device, D3DSURFACE_DESC* description);
// Wrapping in u, v and w, point minification and magnification and no mip filter on the samplers
// from first to last: the encoded depths and ramps are read texel for texel.
void setPointSampling(IDirect3DDevice9* device, DWORD first, DWORD last);
