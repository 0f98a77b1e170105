// Vertex buffers written once when they are made, for the quads and texts drawn over the frame.
// The caller owns (and releases) the buffer it receives.
#pragma once

#include "d3d9.h"

// A dynamic write-only buffer in the default pool holding bytes copied from vertices; *buffer
// stays null, and the failing code is returned, when it cannot be made or filled.
HRESULT createFilledVertexBuffer(IDirect3DDevice9* device, const void* vertices, UINT bytes,
                                 DWORD format, IDirect3DVertexBuffer9** buffer);
