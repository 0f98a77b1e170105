// The state that decides the generated fixed-function shaders: vertex format, lighting sources,
// fog, alpha test, clip planes and each texture stage. Plain bytes, so it hashes and compares
// as a whole.
#pragma once

#include "d3d9types.h"

#include <array>
#include <cstddef>
#include <cstring>

enum class StageTexture : BYTE
{
    None,
    Flat,
    Cube,
};

enum class CoordSource : BYTE
{
    Vertex,
    CameraSpacePosition,
    CameraSpaceNormal,
};

struct FixedFunctionStage
{
    BYTE colorOp = 0;
    std::array<BYTE, 3> colorArgs{}; // ARG0, ARG1, ARG2
    BYTE alphaOp = 0;
    std::array<BYTE, 3> alphaArgs{};
    StageTexture texture = StageTexture::None;
    BYTE coordIndex = 0;
    CoordSource coordSource = CoordSource::Vertex;
    BYTE transformCount = 0; // 0: no texture transform
    BYTE projected = 0;
};

struct FixedFunctionKey
{
    BYTE pretransformed = 0;
    BYTE hasNormal = 0;
    BYTE hasDiffuse = 0;
    BYTE texCoordCount = 0;
    std::array<BYTE, 8> texCoordSizes{};
    BYTE lighting = 0;
    // Lit colour sources: 1 takes the vertex diffuse colour, 0 the material.
    BYTE diffuseFromVertex = 0;
    BYTE ambientFromVertex = 0;
    BYTE emissiveFromVertex = 0;
    BYTE fogMode = 0;
    BYTE alphaFunc = 0; // D3DCMP_ALWAYS when the test is off
    BYTE clipPlanes = 0;
    BYTE activeStages = 0;
    // Matrices, ambient colour and texture factor per instance (see vertexlayout.h).
    BYTE instanced = 0;
    std::array<FixedFunctionStage, 8> stages{};

    bool operator==(const FixedFunctionKey& other) const
    {
        return std::memcmp(this, &other, sizeof(*this)) == 0;
    }
};

static_assert(sizeof(FixedFunctionKey) == 21 + 8 * sizeof(FixedFunctionStage),
              "the key must be padding-free bytes");

struct FixedFunctionKeyHash
{
    std::size_t operator()(const FixedFunctionKey& key) const;
};
