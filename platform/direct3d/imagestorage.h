// The pixels of a texture, cube texture or surface: every face and mip level, kept in memory for
// lockable resources and uploaded to OpenGL when first drawn, or kept only in OpenGL for render
// targets and depth-stencil surfaces. A texture's images leave memory once uploaded and come
// back from OpenGL when locked again, so a drawn texture is held once, not twice. Owned by the
// resource (shared with its level surfaces).
#pragma once

#include "d3d9types.h"
#include "formatinfo.h"
#include "glapi.h"
#include "hresult.h"

#include <cstddef>
#include <vector>

class Device;

class ImageStorage
{
public:
    enum class Kind
    {
        Texture2D,
        Cube,
        Surface, // one image, never sampled
    };

    ImageStorage(Device& device, Kind kind, const FormatInfo& format, UINT width, UINT height,
                 UINT levels, DWORD usage, D3DPOOL pool, UINT samples);
    ~ImageStorage();
    ImageStorage(const ImageStorage&) = delete;
    ImageStorage& operator=(const ImageStorage&) = delete;

    // The mip levels a texture of the size gets for the requested count: the full chain down to
    // 1x1 when 0 or more than the full chain is asked for.
    static UINT levelCountFor(UINT requested, UINT width, UINT height);

    Kind kind() const { return storageKind; }
    const FormatInfo& format() const { return formatInfo; }
    UINT levelCount() const { return levels; }
    UINT faceCount() const { return storageKind == Kind::Cube ? 6 : 1; }
    UINT width(UINT level) const;
    UINT height(UINT level) const;
    DWORD usage() const { return resourceUsage; }
    D3DPOOL pool() const { return resourcePool; }
    bool gpuOnly() const { return gpuStorage; }
    bool lockable() const;
    D3DSURFACE_DESC describe(UINT level, D3DRESOURCETYPE type) const;

    HRESULT lock(UINT face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags);
    HRESULT unlock(UINT face, UINT level);
    // The image in memory, read back from OpenGL first when it left memory after an upload.
    std::vector<BYTE>& memory(UINT face, UINT level);
    // Bytes of images held in memory, for the test interface.
    std::size_t memoryBytes() const;

    // Uploads changed levels and returns the OpenGL texture (0 for surfaces and renderbuffers).
    GLuint glTexture();
    GLenum textureTarget() const
    {
        return storageKind == Kind::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    }
    // Refills levels 1 and below of a render-target texture from level 0 of each face.
    void generateMipLevels();
    // Attaches one face and level to the bound draw framebuffer.
    void attach(GLenum attachment, UINT face, UINT level);
    // Reads one face and level from OpenGL, top row first, in the resource's own format.
    bool readGpu(UINT face, UINT level, std::vector<BYTE>& rows);
    // The same into rows of width * height pixels of the given OpenGL format and type.
    bool readGpu(UINT face, UINT level, BYTE* rows, GLenum format, GLenum type);

private:
    void createGlObject();
    // Makes and binds the OpenGL texture with its level range and channel swizzle.
    void createTexture();
    void upload();
    // Whether uploaded images leave memory: sampled textures outside the system-memory pool.
    bool dropsUploadedImages() const;
    // Frees the image's memory when the OpenGL texture holds the same bytes.
    void dropIfUploaded(UINT index);
    // Reads one image back from the OpenGL texture into memory.
    void readBack(UINT face, UINT level);

    Device& device;
    const Kind storageKind;
    const FormatInfo& formatInfo;
    const UINT baseWidth;
    const UINT baseHeight;
    const UINT levels;
    const DWORD resourceUsage;
    const D3DPOOL resourcePool;
    const UINT sampleCount;
    const bool gpuStorage;
    std::vector<std::vector<BYTE>> cpuImages;
    // An image whose bytes are only in the OpenGL texture (its memory vector is empty).
    std::vector<bool> uploadedOnly;
    std::vector<bool> dirty;
    std::vector<bool> locked;
    GLuint texture = 0;
    GLuint renderbuffer = 0;
};
