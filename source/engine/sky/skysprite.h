// What the sun, the moon and the stars share: the vertex of a textured square on the sky, the turn
// that makes a square face the landscape's centre, the render states common to all three
// (blended, alpha-tested, unlit, without depth test and fog) and the drawing of a square; with
// the dome, the filling of their vertex buffers. Free functions, no state.
#pragma once

#include "data/vec3.h"
#include "engine/common/stateblockpair.h"

#include "d3d9.h"
#include "d3dx9math.h"

struct SkySpriteVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(SkySpriteVertex) == 24);

inline constexpr DWORD skySpriteFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The turn of a square in the plane x = 0 so that it faces a point in the sky at position from the
// centre (centre, 0, centre). Offsets below 0.00001 count as 0.00001, so a point straight above
// or below the centre has a turn too.
D3DXQUATERNION turnTowardsCentre(const Vec3& position, float centre);

// Scale, turn and place of a square as the sun and the moon use them.
D3DXMATRIX spriteTransformation(float scale, const D3DXQUATERNION& turn, const Vec3& position);

// The corner transformed by the matrix, with colour and texture coordinates.
SkySpriteVertex spriteVertex(const D3DXMATRIX& transform, const D3DXVECTOR3& corner,
                             D3DCOLOR colour, float u, float v);

// Alpha blending with the source alpha, alpha test >= 0, no depth test, no lighting, no fog, the
// sprite format, texture 0 and the world transform.
void setSkySpriteStates(IDirect3DDevice9* device, IDirect3DTexture9* texture,
                        const D3DXMATRIX& world);

// Copies bytes of vertices in the format into a new managed write-only buffer. The failure
// messages are logged at level 32; *buffer is null after a failed creation and holds the buffer
// after a failed lock, for the caller to release.
HRESULT createSkyVertexBuffer(IDirect3DDevice9* device, const void* vertices, UINT bytes,
                              DWORD format, const char* creationFailure, const char* lockFailure,
                              IDirect3DVertexBuffer9** buffer);

// Draws the square of the buffer as a strip of two triangles between the pair's states; a failure
// is logged with the message and returned.
HRESULT drawSkySprite(IDirect3DDevice9* device, StateBlockPair& states,
                      IDirect3DVertexBuffer9* square, const char* failure);
