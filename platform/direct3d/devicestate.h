// The settable state of a device (render, stage and sampler states, transforms, bindings,
// material, clip planes, viewport) and the mask a state block uses to say which parts it holds.
// Owned by the device and by each state block; bindings hold internal references.
#pragma once

#include "comobject.h"
#include "d3d9types.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <utility>
#include <vector>

struct IDirect3DPixelShader9;
struct IDirect3DVertexShader9;
template <class Interface> class ShaderObject;
using PixelShader = ShaderObject<IDirect3DPixelShader9>;
using VertexShader = ShaderObject<IDirect3DVertexShader9>;
class IndexBuffer;
class TextureResource;
class VertexBuffer;
class VertexDeclaration;

inline constexpr DWORD renderStateCount = 256;
inline constexpr DWORD stageCount = 8;
inline constexpr DWORD stageStateCount = 33;
inline constexpr DWORD samplerStateCount = 14;
inline constexpr DWORD clipPlaneCount = 6;
inline constexpr DWORD vertexConstantCount = 256;
inline constexpr DWORD pixelConstantCount = 32;
// World, view, projection and the eight texture transforms.
inline constexpr DWORD transformSlotCount = 11;

// The slot of a transform, or -1 for transforms the layer does not keep.
int transformSlot(D3DTRANSFORMSTATETYPE state);
D3DTRANSFORMSTATETYPE transformOfSlot(int slot);

// Shader constant registers of four floats each.
template <std::size_t Count> using ConstantRegisters = std::array<std::array<float, 4>, Count>;

struct DeviceState
{
    std::array<DWORD, renderStateCount> renderStates{};
    std::array<std::array<DWORD, stageStateCount>, stageCount> stageStates{};
    std::array<std::array<DWORD, samplerStateCount>, stageCount> samplerStates{};
    std::array<D3DMATRIX, transformSlotCount> transforms{};
    std::array<BindingRef<TextureResource>, stageCount> textures;
    DWORD fvf = 0;
    BindingRef<VertexDeclaration> declaration;
    BindingRef<VertexBuffer> streamSource;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    BindingRef<IndexBuffer> indices;
    D3DMATERIAL9 material{};
    std::array<std::array<float, 4>, clipPlaneCount> clipPlanes{};
    D3DVIEWPORT9 viewport{};
    BindingRef<VertexShader> vertexShader;
    BindingRef<PixelShader> pixelShader;
    ConstantRegisters<vertexConstantCount> vertexConstants{};
    ConstantRegisters<pixelConstantCount> pixelConstants{};

    // Direct3D 9's state of a new or reset device.
    static DeviceState defaults(bool autoDepthStencil, UINT width, UINT height);
};

struct StateMask
{
    std::bitset<renderStateCount> renderStates;
    std::array<std::bitset<stageStateCount>, stageCount> stageStates;
    std::array<std::bitset<samplerStateCount>, stageCount> samplerStates;
    std::bitset<transformSlotCount> transforms;
    std::bitset<stageCount> textures;
    std::bitset<clipPlaneCount> clipPlanes;
    bool fvf = false;
    bool declaration = false;
    bool streamSource = false;
    bool indices = false;
    bool material = false;
    bool viewport = false;
    bool vertexShader = false;
    bool pixelShader = false;
    std::bitset<vertexConstantCount> vertexConstants;
    std::bitset<pixelConstantCount> pixelConstants;
};

// The parts a mask names, as lists, so that applying or capturing a state block visits only
// what it recorded.
struct StateList
{
    std::vector<DWORD> renderStates;
    std::vector<std::pair<DWORD, DWORD>> stageStates;   // stage, type
    std::vector<std::pair<DWORD, DWORD>> samplerStates; // sampler, type
    std::vector<DWORD> textures;
    std::vector<DWORD> transforms;
    std::vector<DWORD> clipPlanes;
    // Runs of consecutive registers: start, count.
    std::vector<std::pair<DWORD, DWORD>> vertexConstants;
    std::vector<std::pair<DWORD, DWORD>> pixelConstants;

    static StateList of(const StateMask& mask);
};
