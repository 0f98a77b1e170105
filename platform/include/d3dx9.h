// What the D3DX9 part of the layer offers besides the math library: textures from files (JPEG,
// PNG, BMP through Image, DDS through our own reader), render-to-surface and environment-map
// helpers, meshes from .x files (through Assimp), and the shader assembler that reads GLSL shader
// files written against the register prelude of shaderprelude.h. Not offered: effects, fonts,
// sprites, volume textures, skinned meshes, progressive meshes. Objects are reference counted as
// in COM: every Create call hands out one reference the caller releases.
#pragma once

#include "d3d9.h"
#include "d3dx9math.h"

inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
inline constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;
inline constexpr D3DFORMAT D3DFMT_FROM_FILE = D3DFORMAT(0xFFFFFFFDu);

// Image filters: the low byte picks the filter, the flags above it modify it.
inline constexpr DWORD D3DX_FILTER_NONE = 1;
inline constexpr DWORD D3DX_FILTER_POINT = 2;
inline constexpr DWORD D3DX_FILTER_LINEAR = 3;
inline constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
inline constexpr DWORD D3DX_FILTER_BOX = 5;
inline constexpr DWORD D3DX_FILTER_MIRROR_U = 0x10000;
inline constexpr DWORD D3DX_FILTER_MIRROR_V = 0x20000;
inline constexpr DWORD D3DX_FILTER_MIRROR_W = 0x40000;
inline constexpr DWORD D3DX_FILTER_MIRROR = 0x70000;
inline constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

// Mesh creation options and optimisation flags.
inline constexpr DWORD D3DXMESH_32BIT = 0x001;
inline constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
inline constexpr DWORD D3DXMESH_MANAGED = 0x220;
inline constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
inline constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
inline constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
inline constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
inline constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;

enum D3DXIMAGE_FILEFORMAT : DWORD
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct D3DXMATERIAL
{
    D3DMATERIAL9 MatD3D;
    char* pTextureFilename; // null when the material has no texture
};

struct D3DXATTRIBUTERANGE
{
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

struct D3DXRTS_DESC
{
    UINT Width;
    UINT Height;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

struct D3DXRTE_DESC
{
    UINT Size;
    UINT MipLevels;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

struct ID3DXBuffer : IUnknown
{
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

struct ID3DXMesh;

struct ID3DXBaseMesh : IUnknown
{
    virtual HRESULT DrawSubset(DWORD attribId) = 0;
    // The layer's own addition: the subset once per instance, in order, as DrawSubset draws it
    // after the world transform, D3DRS_AMBIENT and D3DRS_TEXTUREFACTOR are set to the instance's
    // values; the device keeps the last instance's values. One OpenGL draw for all instances
    // when the device draws with the fixed-function pipeline and the stages take no camera-space
    // coordinates; otherwise one draw each.
    virtual HRESULT DrawSubsetInstances(DWORD attribId, const D3DINSTANCEVALUES* instances,
                                        UINT count) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device,
                                 ID3DXMesh** cloneMesh) = 0;
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** vertexBuffer) = 0;
    virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** indexBuffer) = 0;
    virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) = 0;

protected:
    ~ID3DXBaseMesh() = default;
};

struct ID3DXMesh : ID3DXBaseMesh
{
    // The attribute buffer holds one DWORD attribute id per face.
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    // Only D3DXMESHOPT_ATTRSORT and the flags that include it change the mesh: faces are
    // grouped by attribute id, each group's vertices made contiguous (vertices shared between
    // groups are duplicated) and the attribute table is built. Adjacency is not offered.
    virtual HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                             DWORD* faceRemap, ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh) = 0;
    virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                                    DWORD* faceRemap, ID3DXBuffer** vertexRemap) = 0;

protected:
    ~ID3DXMesh() = default;
};

struct ID3DXRenderToSurface : IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
    // Makes the surface the render target with the object's own depth buffer and the viewport
    // (the whole surface when null), after saving the device's target, depth buffer and viewport.
    virtual HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) = 0;
    // Restores what BeginScene saved; a filter other than D3DX_FILTER_NONE refills the lower mip
    // levels of the surface's texture.
    virtual HRESULT EndScene(DWORD mipFilter) = 0;

protected:
    ~ID3DXRenderToSurface() = default;
};

struct ID3DXRenderToEnvMap : IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDesc(D3DXRTE_DESC* desc) = 0;
    virtual HRESULT BeginCube(IDirect3DCubeTexture9* cubeTexture) = 0;
    // Ends the previous face's scene and starts drawing into the face.
    virtual HRESULT Face(D3DCUBEMAP_FACES face, DWORD mipFilter) = 0;
    virtual HRESULT End(DWORD mipFilter) = 0;

protected:
    ~ID3DXRenderToEnvMap() = default;
};

// Textures. Files are read by content (DDS by its magic, pictures through Image). Default sizes
// round up to powers of two (and to 4 for DXT formats), default mip levels make the full chain,
// an unknown format takes the file's own, and a format the device lacks becomes A8R8G8B8.
// A missing or unreadable file gives D3DXERR_INVALIDDATA, as does a JPEG whose decoder warns of
// damage in its data.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR srcFile, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* srcInfo, void* palette,
                                     IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR srcFile,
                                   IDirect3DTexture9** texture);
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT mipLevels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** cubeTexture);

// Render targets. The objects hold default-pool resources: release them before Reset.
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height,
                                  D3DFORMAT format, BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface);
HRESULT D3DXCreateRenderToEnvMap(IDirect3DDevice9* device, UINT size, UINT mipLevels,
                                 D3DFORMAT format, BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                 ID3DXRenderToEnvMap** renderToEnvMap);

// Meshes. Text, binary and compressed .x files; every mesh of the file is merged into one, with
// frame transforms applied. Positions, normals and texture coordinates stay as the file holds
// them. The materials buffer holds one D3DXMATERIAL per attribute id. Adjacency and effect
// instances are not offered: those arguments must be null.
HRESULT D3DXLoadMeshFromXA(LPCSTR filename, DWORD options, IDirect3DDevice9* device,
                           ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh);

// Shaders. Reads a shader file (see shaderprelude.h), checks that it compiles and hands its text
// back as the code for CreateVertexShader or CreatePixelShader. Defines and includes are not
// offered and must be null. A shader with an error fails with D3DXERR_INVALIDDATA and the
// compiler's message in the error buffer (and the log).
struct D3DXMACRO;
struct ID3DXInclude;
HRESULT D3DXAssembleShaderFromFileA(LPCSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include,
                                    DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errorMessages);
