// Where the attributes of one vertex lie in a stream, built from an FVF code or a vertex
// declaration, and how they map onto the fixed-function vertex shader's inputs.
#pragma once

#include "d3d9types.h"
#include "glapi.h"

#include <array>
#include <optional>
#include <vector>

// Shader input locations of the fixed-function pipeline.
inline constexpr GLuint positionLocation = 0;
inline constexpr GLuint normalLocation = 1;
inline constexpr GLuint diffuseLocation = 2;
inline constexpr GLuint specularLocation = 3;
inline constexpr GLuint firstTexCoordLocation = 4;
inline constexpr UINT maxTexCoords = 8;
// Instanced draws of the fixed-function pipeline take each instance's ambient colour and texture
// factor where the vertex colours would be, and its world x view x projection and world matrices
// in place of the upper four texture coordinate sets.
inline constexpr GLuint instanceAmbientLocation = diffuseLocation;
inline constexpr GLuint instanceTextureFactorLocation = specularLocation;
inline constexpr GLuint instanceWorldViewProjectionLocation = firstTexCoordLocation + 4;
inline constexpr GLuint instanceWorldLocation = firstTexCoordLocation + 8;
inline constexpr UINT maxInstancedTexCoords = 4;

struct VertexAttribute
{
    GLuint location = 0;
    GLint components = 0; // GL_BGRA for packed colours
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    UINT offset = 0;
};

struct VertexLayout
{
    std::vector<VertexAttribute> attributes;
    bool pretransformed = false;
    bool hasNormal = false;
    bool hasDiffuse = false;
    UINT texCoordCount = 0;
    std::array<BYTE, maxTexCoords> texCoordSizes{};
    UINT size = 0; // bytes of one vertex as the format describes it

    // Null when the code uses parts the layer does not offer.
    static std::optional<VertexLayout> fromFvf(DWORD fvf);
    static std::optional<VertexLayout>
    fromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);
};
