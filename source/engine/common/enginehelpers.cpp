/*
 * Implements the engine's shared geometry tests, texture-coordinate arithmetic, resource loading
 * and random numbers. Most functions stand alone and write their results through pointers; the ray
 * tests give up on degenerate or nearly parallel cases with fixed tolerances. Both shader loaders
 * go through one assembler helper, which keeps the assembled buffer in a unique_ptr and passes it
 * to the device. subsetHasTransparency locks the mesh, reads texture coordinates straight from the
 * 32-byte vertices and scans each face's texels in the alpha picture. The random helpers share one
 * function-local generator and one optional fixed seed.
 */
#include "engine/common/enginehelpers.h"

#include "data/image.h"
#include "engine/common/meshlock.h"

#include "win32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 cross(const Vec3& a, const Vec3& b)
{
    Vec3 result;
    vec3Cross(&result, &a, &b);
    return result;
}

float cross2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Size 0 leaves -1 after the first test, which the second turns into 0.
int clampToSize(int value, int size)
{
    if (value > size - 1)
        value = size - 1;
    if (value < 0)
        value = 0;
    return value;
}

int wrapToSize(int value, int size)
{
    if (size <= 0)
        return 0;
    // The remainder keeps the sign of value, so -1 in a size of 4 gives -1 and then 3.
    value %= size;
    return value < 0 ? value + size : value;
}

// The texture coordinate pair sits at byte 24 of the 32-byte vertex.
constexpr size_t vertexSize = 32;
constexpr size_t texCoordOffset = 24;

D3DXVECTOR2 texCoordOf(const MeshLock& lock, int vertex)
{
    float uv[2];
    // memcpy reads the two floats from the raw vertex bytes without assuming the address is
    // aligned for float.
    std::memcpy(
        uv, static_cast<const char*>(lock.vertices) + size_t(vertex) * vertexSize + texCoordOffset,
        sizeof uv);
    return {uv[0], uv[1]};
}

// Reads the texels strictly inside the face's rectangle that the face covers; texels found
// opaque are marked so that neighbouring faces skip them.
bool faceCoversTransparency(const D3DXVECTOR2 (&corners)[3], const Image& alpha,
                            std::vector<unsigned char>& visited)
{
    const int width = alpha.width(), height = alpha.height();
    D3DXVECTOR2 pixels[3];
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0;
        texCoordToPixel(corners[i], width, height, &x, &y, TexCoordUnbounded);
        pixels[i] = D3DXVECTOR2(float(x), float(y));
    }
    const int left = int(std::min({pixels[0].x, pixels[1].x, pixels[2].x}));
    const int right = int(std::max({pixels[0].x, pixels[1].x, pixels[2].x}));
    const int bottom = int(std::min({pixels[0].y, pixels[1].y, pixels[2].y}));
    const int top = int(std::max({pixels[0].y, pixels[1].y, pixels[2].y}));
    // Both loops start one past the rectangle's lowest pixel and stop before its highest, so a
    // face whose corners lie at most one pixel apart on an axis reads nothing.
    for (int x = left + 1; x < right; ++x) {
        for (int y = bottom + 1; y < top; ++y) {
            // Pixels outside the picture, as unbounded texture coordinates give, are wrapped into
            // it for both the visited flag and the read.
            const int wrappedX = wrapToSize(x, width), wrappedY = wrapToSize(y, height);
            unsigned char& done = visited[size_t(wrappedY) * size_t(width) + size_t(wrappedX)];
            if (done)
                continue;
            if (!pointInTriangle2D(pixels[0], pixels[1], pixels[2],
                                   D3DXVECTOR2(float(x), float(y))))
                continue;
            // The first texel at most 250 ends the search; texels above that are flagged, so later
            // faces of the same subset skip them.
            if (alpha.pixelGray(wrappedX, wrappedY) <= 250)
                return true;
            done = 1;
        }
    }
    return false;
}

constexpr size_t maxShaderFileNameLength = 511;

struct BufferRelease
{
    void operator()(ID3DXBuffer* buffer) const { buffer->Release(); }
};
using BufferOwner = std::unique_ptr<ID3DXBuffer, BufferRelease>;

// The assembled code of a shader file, or the assembler's code with its message sent to the
// debugger output.
HRESULT assembleShader(const char* fileName, BufferOwner& code)
{
    if (!fileName || std::strlen(fileName) > maxShaderFileNameLength)
        return E_INVALIDARG;
    ID3DXBuffer* assembled = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result =
        D3DXAssembleShaderFromFileA(fileName, nullptr, nullptr, 0, &assembled, &errors);
    // code takes the assembled buffer even when the call failed, and errorText releases the
    // message buffer on every return.
    code.reset(assembled);
    const BufferOwner errorText(errors);
    if (FAILED(result) && errorText)
        OutputDebugStringA(static_cast<const char*>(errorText->GetBufferPointer()));
    return result;
}

const DWORD* codeOf(const BufferOwner& code)
{
    // Needs a filled buffer, as the callers hold after assembleShader succeeded.
    return static_cast<const DWORD*>(code->GetBufferPointer());
}

} // namespace

float rayHeightAt(const Vec3& origin, const Vec3& direction, float x, float z)
{
    // Dividing by the larger horizontal component keeps t from growing huge: direction (1, 0.5,
    // 0.1) takes t from x, and (0.1, 0.5, 1) takes it from z.
    const float t = std::fabs(direction.z) < std::fabs(direction.x) ? (x - origin.x) / direction.x
                                                                    : (z - origin.z) / direction.z;
    return origin.y + t * direction.y;
}

bool intersectHorizontalPlane(const Vec3& origin, const Vec3& direction, float* x, float height,
                              float* z)
{
    if (direction.y == 0)
        return false;
    // t may be negative, so points behind the origin are returned too.
    const float t = (height - origin.y) / direction.y;
    *x = origin.x + t * direction.x;
    *z = origin.z + t * direction.z;
    return true;
}

bool intersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                          const Vec3& c, bool segment, Vec3* hit)
{
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 n = cross(e1, e2);
    // Coincident or collinear corners give a zero normal and no plane.
    if (n.x == 0 && n.y == 0 && n.z == 0)
        return false;
    const float denominator = dot(n, direction);
    // Directions nearly parallel to the plane are refused instead of producing a huge t.
    if (std::fabs(denominator) < 0.00001f)
        return false;
    // Solves dot(origin + t direction - a, n) = 0; with segment set, t from 0 to 1 keeps the hit
    // between origin and origin + direction.
    const float t = -dot(origin - a, n) / denominator;
    if (segment && (t < 0 || t > 1))
        return false;
    *hit = origin + direction * t;

    const Vec3 w = *hit - a;
    const float uu = dot(e1, e1), uv = dot(e1, e2), vv = dot(e2, e2);
    const float wu = dot(w, e1), wv = dot(w, e2);
    // Solves w = s e1 + r e2 for the hit's weights from the dot products; the hit is inside when s
    // and r are at least 0 and their sum at most 1.
    const float d = uv * uv - uu * vv;
    const float s = (uv * wv - vv * wu) / d;
    if (s < 0 || s > 1)
        return false;
    const float r = (uv * wu - uu * wv) / d;
    return !(r < 0 || s + r > 1);
}

bool intersectRayTriangleUV(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                            const Vec3& c, float* t, float* u, float* v)
{
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = cross(direction, e2);
    float det = dot(e1, p);
    Vec3 q0;
    // A negative determinant means the triangle faces away. Flipping q0 and det lets the
    // comparisons below run against a positive det, so both sides are tested alike and u, v and t
    // keep their signs.
    if (det > 0) {
        q0 = origin - a;
    } else {
        q0 = a - origin;
        det = -det;
    }
    // A determinant near zero means the direction runs almost parallel to the triangle's plane.
    if (det < 0.0001f)
        return false;

    *u = dot(q0, p);
    // u and v are still scaled by det here, so their bounds are 0 and det; the divisions wait
    // until the hit is certain.
    if (*u < 0 || *u > det)
        return false;
    const Vec3 q = cross(q0, e1);
    *v = dot(direction, q);
    if (*v < 0 || *u + *v > det)
        return false;

    *t = dot(e2, q) / det;
    *u /= det;
    *v /= det;
    return true;
}

bool pointInTriangle2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c,
                       const D3DXVECTOR2& point)
{
    const D3DXVECTOR2 ab = b - a, ac = c - a, ap = point - a;
    // A zero determinant means the three points lie on one line.
    const float det = cross2D(ab, ac);
    if (det == 0)
        return false;
    // r and s are the weights of b and c in point - a = r (b - a) + s (c - a).
    const float r = cross2D(ap, ac) / det;
    const float s = cross2D(ab, ap) / det;
    return r >= 0 && s >= 0 && r + s <= 1;
}

float distancePointToRay(const Vec3& point, const Vec3& origin, const Vec3& direction)
{
    Vec3 w = point - origin;
    const float along = dot(w, direction);
    // Only a point ahead of the origin has its part along the direction removed; any other point
    // keeps its full offset from the origin.
    if (along > 0)
        w = w - direction * (along / dot(direction, direction));
    return vec3Length(w);
}

void interpolateTexCoord(const D3DXVECTOR2& p0, const D3DXVECTOR2& p1, const D3DXVECTOR2& p2,
                         float u, float v, D3DXVECTOR2* out)
{
    *out = p0 + (p1 - p0) * u + (p2 - p0) * v;
}

void texCoordToPixel(const D3DXVECTOR2& texCoord, int width, int height, int* x, int* y, int mode)
{
    *x = int(float(width) * texCoord.x);
    *y = int(float(height) * texCoord.y);
    // Example for width 256: u 0.5 gives 128, and u 1.0 gives 256. Clamping turns 256 into 255,
    // wrapping turns it into 0, and unbounded leaves it as is.
    if (mode == TexCoordClamp) {
        *x = clampToSize(*x, width);
        *y = clampToSize(*y, height);
    } else if (mode == TexCoordWrap) {
        *x = wrapToSize(*x, width);
        *y = wrapToSize(*y, height);
    }
}

HRESULT loadVertexShader(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements,
                         const char* fileName, IDirect3DVertexShader9** shader,
                         IDirect3DVertexDeclaration9** declaration)
{
    BufferOwner code;
    HRESULT result = assembleShader(fileName, code);
    if (FAILED(result))
        return result;
    result = device->CreateVertexDeclaration(elements, declaration);
    if (FAILED(result))
        return result;
    result = device->CreateVertexShader(codeOf(code), shader);
    return FAILED(result) ? result : D3D_OK;
}

HRESULT loadPixelShader(IDirect3DDevice9* device, const char* fileName,
                        IDirect3DPixelShader9** shader)
{
    BufferOwner code;
    HRESULT result = assembleShader(fileName, code);
    if (FAILED(result))
        return result;
    result = device->CreatePixelShader(codeOf(code), shader);
    return FAILED(result) ? result : D3D_OK;
}

HRESULT setWorldTransform(IDirect3DDevice9* device, const D3DXMATRIX& world, bool shaderConstants)
{
    device->SetTransform(D3DTS_WORLD, &world);
    if (!shaderConstants)
        return 0;
    D3DXMATRIX view, projection;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX worldView, combined;
    D3DXMatrixMultiply(&worldView, &world, &view);
    // With row vectors multiplied from the left, the product applies world first, then view, then
    // projection.
    D3DXMatrixMultiply(&combined, &worldView, &projection);
    D3DXMATRIX transposed;
    device->SetVertexShaderConstantF(0, *D3DXMatrixTranspose(&transposed, &combined), 4);
    device->SetVertexShaderConstantF(4, *D3DXMatrixTranspose(&transposed, &world), 4);
    return 0;
}

HRESULT loadTexture(IDirect3DDevice9* device, const char* fileName, D3DFORMAT format,
                    IDirect3DTexture9** texture)
{
    // Width, height and the filters take the loader's defaults; 0 mip levels asks for a full
    // chain.
    HRESULT result = D3DXCreateTextureFromFileExA(device, fileName, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  0, format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, texture);
    if (FAILED(result))
        return result;
    D3DSURFACE_DESC description{};
    result = (*texture)->GetLevelDesc(0, &description);
    if (FAILED(result))
        return result;
    // Only the top level's format is compared.
    if (format != D3DFMT_UNKNOWN && description.Format != format)
        return E_FAIL;
    return D3D_OK;
}

HRESULT subsetHasTransparency(ID3DXMesh* mesh, const D3DXATTRIBUTERANGE& range, const Image& alpha,
                              bool* transparent)
{
    *transparent = false;
    if (alpha.width() <= 0 || alpha.height() <= 0)
        return 0;
    if (mesh->GetNumBytesPerVertex() != vertexSize)
        return 0;
    MeshLock lock(mesh);
    if (!lock.vertices || !lock.indices)
        return 0;
    std::vector<unsigned char> visited(size_t(alpha.width()) * size_t(alpha.height()), 0);
    // The range's end is capped at the mesh's face count, so a range reaching past the mesh stops
    // at its last face.
    const DWORD faceEnd = std::min<DWORD>(range.FaceStart + range.FaceCount, mesh->GetNumFaces());
    // The loop stops at the first transparent face, and the visited flags are shared by all faces
    // of the subset.
    for (DWORD face = range.FaceStart; face < faceEnd && !*transparent; ++face) {
        D3DXVECTOR2 corners[3];
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const int vertex = lock.indices[face * 3 + DWORD(i)];
            // Once one index is past the vertex count, the face is skipped and cannot mark the
            // subset.
            inside = inside && vertex < lock.vertexCount;
            if (inside)
                corners[i] = texCoordOf(lock, vertex);
        }
        *transparent = inside && faceCoversTransparency(corners, alpha, visited);
    }
    return 0;
}

D3DXMATRIX cubeFaceViewMatrix(int face, const D3DXVECTOR3& eye)
{
    struct FaceAxes
    {
        D3DXVECTOR3 direction;
        D3DXVECTOR3 up;
    };
    static const FaceAxes faces[6] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
        {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
    };
    D3DXMATRIX view;
    // A face outside 0 to 5 gets the identity instead of reading past the table.
    if (face < 0 || face > 5)
        return *D3DXMatrixIdentity(&view);
    const D3DXVECTOR3 at = eye + faces[face].direction;
    return *D3DXMatrixLookAtLH(&view, &eye, &at, &faces[face].up);
}

D3DCOLOR packColor(float red, float green, float blue, float alpha)
{
    const auto channel = [](float value) -> D3DCOLOR {
        if (value >= 1)
            return 255;
        // Written as !(value > 0) so that NaN, like a negative value, gives 0. Example: 0.5 gives
        // 127.5 + 0.5 = 128.
        if (!(value > 0))
            return 0;
        return D3DCOLOR(value * 255 + 0.5f);
    };
    // Alpha goes in the top byte, then red, green and blue.
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

RandomGenerator& engineRandom()
{
    // Built on first use and shared by every caller of the engine's random helpers.
    static RandomGenerator generator;
    return generator;
}

namespace {

std::optional<uint32_t>& fixedEngineSeed()
{
    // nullopt until fixEngineRandomSeed sets a seed.
    static std::optional<uint32_t> seed;
    return seed;
}

} // namespace

void seedEngineRandom()
{
    engineRandom().seedForRun(fixedEngineSeed());
}

void fixEngineRandomSeed(std::optional<uint32_t> seed)
{
    fixedEngineSeed() = seed;
}

float randomFloat(float min, float max)
{
    // Example: randomFloat(10, 20) with next() 16384 gives 10 + 16384 x 10 / 32767 ≈ 15.0, and
    // with 32767 it gives 20.
    return min + float(engineRandom().next()) * (max - min) * (1.0f / 32767);
}
