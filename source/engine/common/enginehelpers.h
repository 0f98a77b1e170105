// Free functions the engine modules share: ray, plane and triangle tests with their tolerances,
// texture-coordinate arithmetic, shader and texture loading, the world transform, cube-face view
// matrices and the engine's random numbers. They keep no state between calls, except the one random
// generator, and run on the GUI thread.
#pragma once

#include "data/randomgenerator.h"
#include "data/vec3.h"

#include "d3d9.h"
#include "d3dx9.h"
#include "d3dx9math.h"

#include <cstdint>
#include <optional>

class Image;

// Height of the line origin + t direction where it reaches x (when the direction runs more along
// x than along z) or z (otherwise). The direction must not be vertical.
float rayHeightAt(const Vec3& origin, const Vec3& direction, float x, float z);
// Where the line through origin along direction meets the plane y = height, also behind the
// origin; false, writing nothing, for a horizontal direction.
bool intersectHorizontalPlane(const Vec3& origin, const Vec3& direction, float* x, float height,
                              float* z);
// The ray (or with segment set the segment to origin + direction) against the triangle a, b, c,
// edges included. The plane hit is written to hit whenever the ray meets the plane.
bool intersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                          const Vec3& c, bool segment, Vec3* hit);
// Two-sided test with the line through origin: t along direction (negative behind the origin),
// u and v the barycentric weights of b and c.
bool intersectRayTriangleUV(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                            const Vec3& c, float* t, float* u, float* v);
// Edges included; a degenerate triangle contains nothing.
bool pointInTriangle2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c,
                       const D3DXVECTOR2& point);
// Distance from the point to the ray; a point behind the origin gets its distance from the origin.
float distancePointToRay(const Vec3& point, const Vec3& origin, const Vec3& direction);
// p0 + (p1 - p0) u + (p2 - p0) v.
void interpolateTexCoord(const D3DXVECTOR2& p0, const D3DXVECTOR2& p1, const D3DXVECTOR2& p2,
                         float u, float v, D3DXVECTOR2* out);

enum TexCoordMode
{
    TexCoordUnbounded = 0,
    TexCoordClamp = 1,
    TexCoordWrap = 2,
};
// The pixel a texture coordinate falls on in a width x height picture, truncated towards zero,
// then clamped or wrapped into the picture as mode says.
void texCoordToPixel(const D3DXVECTOR2& texCoord, int width, int height, int* x, int* y, int mode);

// Assembles the shader file, then creates the vertex declaration from the elements and the vertex
// shader. An assembler message goes to the debugger output; the first failing call's code is
// returned, and a file name longer than 511 characters is refused with E_INVALIDARG. The caller
// owns (and releases) what was written to *shader and *declaration, also after a failure.
HRESULT loadVertexShader(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements,
                         const char* fileName, IDirect3DVertexShader9** shader,
                         IDirect3DVertexDeclaration9** declaration);
// The same for a pixel shader.
HRESULT loadPixelShader(IDirect3DDevice9* device, const char* fileName,
                        IDirect3DPixelShader9** shader);

// Sets the world transform; with shaderConstants also the vertex shader constants c0 to c3 to
// the transposed world x view x projection (view and projection as the device holds them) and c4
// to c7 to the transposed world matrix. Returns 0.
HRESULT setWorldTransform(IDirect3DDevice9* device, const D3DXMATRIX& world, bool shaderConstants);

// A managed texture with a full mip chain from a picture or DDS file. With a format other than
// D3DFMT_UNKNOWN, a texture that came out in another format answers E_FAIL but stays in *texture
// for the caller to release. Errors of the loader are passed on unchanged.
HRESULT loadTexture(IDirect3DDevice9* device, const char* fileName, D3DFORMAT format,
                    IDirect3DTexture9** texture);

// Whether a face of the subset covers a texel of the alpha picture whose value is at most 250. The
// mesh has 32-byte vertices (position, normal, one texture coordinate pair) and 16-bit indices;
// only pixels strictly inside each face's rectangle in texture space are looked at. Faces and
// vertices outside the mesh are skipped, and a mesh of another vertex size or whose buffers
// cannot be locked has nothing to read. Returns 0.
HRESULT subsetHasTransparency(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE& range, const Image& alpha,
                              bool* transparent);

// Left-handed view from eye along cube face 0 to 5 (+x, -x, +y, -y, +z, -z), in the face order
// and with the up vectors of Direct3D cube textures; the identity for any other face.
D3DXMATRIX cubeFaceViewMatrix(int face, const D3DXVECTOR3& eye);

// Alpha, red, green and blue in 8 bits each: every channel clamped to 0 to 1, then
// (int)(channel x 255 + 0.5).
D3DCOLOR packColor(float red, float green, float blue, float alpha);

// The engine's one random generator (0 to 32767). The cloud module seeds it from the time when
// it creates its clouds (seedEngineRandom); tests seed it with a fixed number.
RandomGenerator& engineRandom();
// Seeds the engine's generator from the time, or with the seed fixEngineRandomSeed set.
void seedEngineRandom();
// For benchmarks that compare pictures of runs: every later seedEngineRandom uses the seed
// (nullopt: the time again).
void fixEngineRandomSeed(std::optional<uint32_t> seed);
// min + a random fraction of (max - min), the fraction a multiple of 1/32767 from 0 to 1.
float randomFloat(float min, float max);
