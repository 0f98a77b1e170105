/*
 * Keeps a table of the twelve supported Direct3D formats, built once on first use, and answers
 * lookups and size questions from it. findFormat scans the table; pitch and imageSize round sizes
 * up to whole blocks, so DXT formats with 4x4 blocks and plain formats with 1x1 share one formula.
 */
#include "formatinfo.h"

namespace {

// Fills the fields every entry shares and marks it sampleable; the table then overrides blockSize,
// compressed, depth or texture where a format differs.
FormatInfo colour(D3DFORMAT format, UINT bytes, GLenum internalFormat, GLenum uploadFormat,
                  GLenum type, std::array<GLint, 4> swizzle, bool renderTarget)
{
    FormatInfo info;
    info.format = format;
    info.bytesPerBlock = bytes;
    info.internalFormat = internalFormat;
    info.uploadFormat = uploadFormat;
    info.uploadType = type;
    info.swizzle = swizzle;
    info.renderTarget = renderTarget;
    info.texture = true;
    return info;
}

const std::array<FormatInfo, 12>& formats()
{
    // A lambda initialising a function-local static, so the table is built once, on the first
    // call, and the initialisation is thread-safe.
    static const std::array<FormatInfo, 12> table = [] {
        constexpr std::array<GLint, 4> rgba = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        constexpr std::array<GLint, 4> rgb1 = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
        std::array<FormatInfo, 12> t;
        t[0] = colour(D3DFMT_A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, rgba, true);
        t[1] = colour(D3DFMT_X8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, rgb1, true);
        t[2] = colour(D3DFMT_R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rgb1, true);
        t[3] = colour(D3DFMT_X1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, rgb1,
                      true);
        t[4] = colour(D3DFMT_A8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE,
                      {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false);
        t[5] = colour(D3DFMT_L8, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE,
                      {GL_RED, GL_RED, GL_RED, GL_ONE}, false);
        // Signed du, dv in the first two channels; the rest read as 1 like Direct3D's sampler.
        t[6] = colour(D3DFMT_V8U8, 2, GL_RG8_SNORM, GL_RG, GL_BYTE,
                      {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, false);
        // With blockSize 4, the 8 bytes per block here are the bytes of one 4x4 texel block.
        t[7] = colour(D3DFMT_DXT1, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, rgba, false);
        t[7].blockSize = 4;
        t[7].compressed = true;
        t[8] = colour(D3DFMT_D16, 2, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                      rgba, false);
        t[9] = colour(D3DFMT_D24S8, 4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                      rgba, false);
        // Depth formats are not sampled textures; ImageStorage gives them GPU-only renderbuffer
        // storage.
        t[8].depth = t[9].depth = true;
        t[8].texture = t[9].texture = false;
        t[10] = colour(D3DFMT_DXT3, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, rgba, false);
        t[11] = colour(D3DFMT_DXT5, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, rgba, false);
        t[10].blockSize = t[11].blockSize = 4;
        t[10].compressed = t[11].compressed = true;
        return t;
    }();
    return table;
}

} // namespace

UINT FormatInfo::pitch(UINT width) const
{
    // Rounds the width up to whole blocks: DXT1 at width 10 gives (10 + 3) / 4 = 3 blocks of 8
    // bytes, 24 bytes, while A8R8G8B8 at width 10 gives 40.
    return (width + blockSize - 1) / blockSize * bytesPerBlock;
}

UINT FormatInfo::imageSize(UINT width, UINT height) const
{
    // Block rows times the row pitch: DXT5 at 10x6 is 3 blocks x 16 bytes x 2 block rows = 96
    // bytes.
    return pitch(width) * ((height + blockSize - 1) / blockSize);
}

const FormatInfo* findFormat(D3DFORMAT format)
{
    if (format == D3DFMT_UNKNOWN)
        return nullptr;
    for (const FormatInfo& info : formats()) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}
