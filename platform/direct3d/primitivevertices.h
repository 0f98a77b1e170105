// How many vertices or indices a Direct3D draw call of a primitive type reads, and the OpenGL
// mode that draws them.
#pragma once

#include "d3d9types.h"
#include "glapi.h"

#include <cstdint>
#include <limits>
#include <utility>

// Vertices of a draw call and the OpenGL mode, or 0 vertices for types the layer refuses and
// for more vertices than one OpenGL draw takes (counted in 64 bits, so they cannot wrap).
inline std::pair<GLenum, UINT> primitiveVertices(D3DPRIMITIVETYPE type, UINT count)
{
    const std::uint64_t primitives = count;
    std::pair<GLenum, std::uint64_t> draw = {GL_TRIANGLES, 0};
    switch (type) {
    case D3DPT_POINTLIST:
        draw = {GL_POINTS, primitives};
        break;
    case D3DPT_LINELIST:
        draw = {GL_LINES, primitives * 2};
        break;
    case D3DPT_LINESTRIP:
        draw = {GL_LINE_STRIP, primitives + 1};
        break;
    case D3DPT_TRIANGLELIST:
        draw = {GL_TRIANGLES, primitives * 3};
        break;
    case D3DPT_TRIANGLESTRIP:
        draw = {GL_TRIANGLE_STRIP, primitives + 2};
        break;
    case D3DPT_TRIANGLEFAN:
        draw = {GL_TRIANGLE_FAN, primitives + 2};
        break;
    }
    if (draw.second > std::uint64_t(std::numeric_limits<GLsizei>::max()))
        return {GL_TRIANGLES, 0};
    return {draw.first, UINT(draw.second)};
}
