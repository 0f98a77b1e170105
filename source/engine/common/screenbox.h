// Boxes and pictures drawn in screen pixels over the frame by the console and the head-up
// display: the grey box's vertex and buffer, the blended render states they share and the drawing
// of one quad between its state blocks.
#pragma once

#include "engine/common/stateblockpair.h"

#include "d3d9.h"

// A pre-transformed vertex with a colour.
struct BoxVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD boxVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr D3DCOLOR boxColour = 0xA0A0A0A0;

// A dynamic buffer of four grey vertices for a triangle strip covering the rectangle, at depth 1;
// the buffer stays null when it cannot be made or filled.
HRESULT createBoxBuffer(IDirect3DDevice9* device, float left, float top, float right, float bottom,
                        IDirect3DVertexBuffer9** buffer);

// The texture on stage 0, clockwise culling, blending by the source's alpha, no depth test or
// write, no fog: the sky's distance fog would colour quads at depth 1.
void setBlendedOverlayStates(IDirect3DDevice9* device, IDirect3DTexture9* texture);
// The blended states without a texture, the alpha taken from the vertices, the box format.
void setBoxStates(IDirect3DDevice9* device);

// Draws the buffer's four vertices as a triangle strip between the states' begin and end, which
// restores the device's states also when the draw fails; a failure is logged with its message.
// Without a buffer or recorded states nothing is drawn and D3D_OK returned.
HRESULT drawQuad(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, UINT stride,
                 StateBlockPair& states, const char* failure);
