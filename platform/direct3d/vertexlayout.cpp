/*
 * Turns an FVF code or a list of declaration elements into attributes at fixed shader locations
 * with byte offsets. The result also records the flags and texture coordinate sizes the
 * fixed-function shaders depend on. Both builders return nullopt on anything outside the supported
 * subset. FVF offsets are packed in the fixed FVF order. Declaration offsets come from each
 * element, and the size is the furthest end of any element.
 */
#include "vertexlayout.h"

namespace {

// Each float is 4 bytes, so offset moves past the whole attribute.
void addFloats(VertexLayout& layout, GLuint location, GLint components, UINT& offset)
{
    layout.attributes.push_back({location, components, GL_FLOAT, GL_FALSE, offset});
    offset += UINT(components) * 4;
}

// One 4-byte attribute normalized to the range 0 to 1, with GL_BGRA standing in the components
// field.
void addColour(VertexLayout& layout, GLuint location, UINT& offset)
{
    // Direct3D colours are B, G, R, A bytes in memory.
    layout.attributes.push_back({location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset});
    offset += 4;
}

} // namespace

std::optional<VertexLayout> VertexLayout::fromFvf(DWORD fvf)
{
    // The upper 16 bits hold the texture coordinate size codes. Any bit outside this set makes the
    // code unsupported.
    constexpr DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE |
                            D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    // Only XYZ and XYZRHW positions are accepted.
    if ((fvf & ~known) != 0 || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW))
        return std::nullopt;
    VertexLayout layout;
    UINT offset = 0;
    // For example, XYZ|NORMAL|DIFFUSE|TEX1 gives position at 0, normal at 12, diffuse at 24 and
    // coordinates at 28, for a size of 36.
    layout.pretransformed = position == D3DFVF_XYZRHW;
    addFloats(layout, positionLocation, layout.pretransformed ? 4 : 3, offset);
    if (fvf & D3DFVF_NORMAL) {
        layout.hasNormal = true;
        addFloats(layout, normalLocation, 3, offset);
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.hasDiffuse = true;
        addColour(layout, diffuseLocation, offset);
    }
    if (fvf & D3DFVF_SPECULAR)
        addColour(layout, specularLocation, offset);
    layout.texCoordCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (layout.texCoordCount > maxTexCoords)
        return std::nullopt;
    for (UINT i = 0; i < layout.texCoordCount; ++i) {
        // Each set has a 2-bit code starting at bit 16. Codes 0, 1, 2 and 3 give 2, 3, 4 and 1
        // floats, so code 0 is the usual pair.
        static constexpr BYTE sizeOfCode[4] = {2, 3, 4, 1};
        const BYTE size = sizeOfCode[(fvf >> (16 + 2 * i)) & 3];
        layout.texCoordSizes[i] = size;
        addFloats(layout, firstTexCoordLocation + i, size, offset);
    }
    layout.size = offset;
    return layout;
}

std::optional<VertexLayout>
VertexLayout::fromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    VertexLayout layout;
    for (const D3DVERTEXELEMENT9& element : elements) {
        // Only stream 0 and the default method are supported.
        if (element.Stream != 0 || element.Method != D3DDECLMETHOD_DEFAULT)
            return std::nullopt;
        GLuint location = 0;
        switch (element.Usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT:
            if (element.UsageIndex != 0)
                return std::nullopt;
            location = positionLocation;
            layout.pretransformed = element.Usage == D3DDECLUSAGE_POSITIONT;
            break;
        case D3DDECLUSAGE_NORMAL:
            location = normalLocation;
            layout.hasNormal = true;
            break;
        case D3DDECLUSAGE_COLOR:
            if (element.UsageIndex > 1)
                return std::nullopt;
            location = element.UsageIndex == 0 ? diffuseLocation : specularLocation;
            // Only colour index 0 counts as diffuse. Index 1 is the specular colour and leaves the
            // flag as it is.
            layout.hasDiffuse = layout.hasDiffuse || element.UsageIndex == 0;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (element.UsageIndex >= maxTexCoords)
                return std::nullopt;
            location = firstTexCoordLocation + element.UsageIndex;
            break;
        default:
            return std::nullopt;
        }
        // offset is a copy. After the add it holds the element's end, which is what size is
        // compared with.
        UINT offset = element.Offset;
        GLint components = 0;
        if (element.Type == D3DDECLTYPE_D3DCOLOR) {
            addColour(layout, location, offset);
            components = 4;
        } else if (element.Type <= D3DDECLTYPE_FLOAT4) {
            components = GLint(element.Type) + 1;
            addFloats(layout, location, components, offset);
        } else {
            return std::nullopt;
        }
        if (element.Usage == D3DDECLUSAGE_TEXCOORD) {
            layout.texCoordSizes[element.UsageIndex] = BYTE(components);
            // The count is the highest index plus one, so unused indices below it keep size 0.
            layout.texCoordCount = std::max(layout.texCoordCount, UINT(element.UsageIndex) + 1);
        }
        layout.size = std::max(layout.size, offset);
    }
    return layout;
}
