/*
 * Backs Direct3D surfaces, textures and cube textures with OpenGL objects, plus a CPU copy of each
 * face and level for images that can be locked. Depth formats and render targets live only on the
 * GPU, in renderbuffers or textures; the rest start as zeroed CPU images that lock marks dirty and
 * glTexture uploads on demand. After upload, texture and cube storage outside the system-memory
 * pool frees its CPU copy and reads it back from OpenGL when next needed. Each image sits at index
 * face * levels + level in the parallel vectors cpuImages, uploadedOnly, dirty and locked.
 */
#include "imagestorage.h"

#include "device.h"
#include "layerlog.h"

#include <algorithm>
#include <cstring>

namespace {

GLenum faceTarget(ImageStorage::Kind kind, UINT face)
{
    // Adding the face to GL_TEXTURE_CUBE_MAP_POSITIVE_X gives the OpenGL face target, whose +X,
    // -X, +Y, -Y, +Z, -Z order matches Direct3D's cube face numbering.
    return kind == ImageStorage::Kind::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

} // namespace

ImageStorage::ImageStorage(Device& device, Kind kind, const FormatInfo& format, UINT width,
                           UINT height, UINT levels, DWORD usage, D3DPOOL pool, UINT samples)
    : device(device), storageKind(kind), formatInfo(format), baseWidth(width), baseHeight(height),
      levels(levels), resourceUsage(usage), resourcePool(pool), sampleCount(samples),
      gpuStorage(format.depth || (usage & D3DUSAGE_RENDERTARGET) != 0)
{
    // GPU-side storage leaves cpuImages, uploadedOnly, dirty and locked empty, so every path that
    // indexes them must first rule such storage out.
    if (gpuStorage) {
        createGlObject();
        return;
    }
    // Every CPU image starts zero-filled and dirty, so the first glTexture call uploads each face
    // and level.
    const UINT images = faceCount() * levels;
    cpuImages.resize(images);
    for (UINT face = 0; face < faceCount(); ++face) {
        for (UINT level = 0; level < levels; ++level)
            cpuImages[face * levels + level].assign(
                format.imageSize(this->width(level), this->height(level)), 0);
    }
    uploadedOnly.assign(images, false);
    dirty.assign(images, true);
    locked.assign(images, false);
}

std::vector<BYTE>& ImageStorage::memory(UINT face, UINT level)
{
    const UINT index = face * levels + level;
    // An image whose CPU copy was dropped after upload is read back from OpenGL before it is
    // handed out.
    if (uploadedOnly[index])
        readBack(face, level);
    return cpuImages[index];
}

size_t ImageStorage::memoryBytes() const
{
    size_t bytes = 0;
    // Sums capacity rather than size, so it reports allocated memory; images freed by the swap in
    // dropIfUploaded count as zero.
    for (const std::vector<BYTE>& image : cpuImages)
        bytes += image.capacity();
    return bytes;
}

bool ImageStorage::dropsUploadedImages() const
{
    // Only texture and cube storage outside D3DPOOL_SYSTEMMEM frees its CPU copy; plain surfaces
    // and system-memory resources keep theirs.
    return storageKind != Kind::Surface && resourcePool != D3DPOOL_SYSTEMMEM;
}

void ImageStorage::dropIfUploaded(UINT index)
{
    // The copy is kept while it holds writes not yet uploaded, while no texture exists to read it
    // back from, or when it is already dropped.
    if (!dropsUploadedImages() || !texture || dirty[index] || uploadedOnly[index])
        return;
    // Swapping with an empty temporary releases the allocation, which clear() would keep.
    std::vector<BYTE>().swap(cpuImages[index]);
    uploadedOnly[index] = true;
}

void ImageStorage::readBack(UINT face, UINT level)
{
    const UINT index = face * levels + level;
    std::vector<BYTE>& image = cpuImages[index];
    // The image is resized, zeroed and marked present before the read, so a failed read leaves
    // zeros instead of being retried on each access.
    image.assign(formatInfo.imageSize(width(level), height(level)), 0);
    uploadedOnly[index] = false;
    if (!texture || !device.makeCurrent()) {
        LAYER_LOG("A texture's image could not be read back; it reads as zeros", 20);
        return;
    }
    const GLsizei w = GLsizei(width(level));
    const GLsizei h = GLsizei(height(level));
    // Alignment 1 matches the tightly packed rows pitch() computes: an R5G6B5 row of width 3 is 6
    // bytes, not padded to 8.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The texture-image queries treat a cube map's faces as layers, so the face is passed as the z
    // offset with a depth of 1.
    if (formatInfo.compressed)
        glGetCompressedTextureSubImage(texture, GLint(level), 0, 0, GLint(face), w, h, 1,
                                       GLsizei(image.size()), image.data());
    else
        glGetTextureSubImage(texture, GLint(level), 0, 0, GLint(face), w, h, 1,
                             formatInfo.uploadFormat, formatInfo.uploadType, GLsizei(image.size()),
                             image.data());
}

ImageStorage::~ImageStorage()
{
    // CPU-only storage never made an OpenGL object and needs no context to be released.
    if (!texture && !renderbuffer)
        return;
    // Deleting needs the device's context current on this thread; otherwise the objects are left
    // rather than deleted in some other context.
    if (!device.makeCurrent()) {
        LAYER_LOG("Texture released on a foreign thread; its OpenGL storage is left behind", 20);
        return;
    }
    if (texture) {
        // The device is told while the name still refers to this texture, before OpenGL frees it.
        device.forgetTexture(texture);
        glDeleteTextures(1, &texture);
    }
    if (renderbuffer)
        glDeleteRenderbuffers(1, &renderbuffer);
}

UINT ImageStorage::levelCountFor(UINT requested, UINT width, UINT height)
{
    // Counts levels down to 1x1: 8x2 gives 8x2, 4x1, 2x1, 1x1, four levels; a request of 0 or
    // beyond that gets the whole chain.
    UINT fullChain = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++fullChain;
    }
    return requested == 0 || requested > fullChain ? fullChain : requested;
}

UINT ImageStorage::width(UINT level) const
{
    // Each level halves the base size, clamped at 1: a base of 10 at level 4 gives 10 >> 4 = 0,
    // read as 1.
    return std::max(1u, baseWidth >> level);
}

UINT ImageStorage::height(UINT level) const
{
    return std::max(1u, baseHeight >> level);
}

bool ImageStorage::lockable() const
{
    // Besides GPU-only storage, only default-pool resources without D3DUSAGE_DYNAMIC refuse to
    // lock.
    return !gpuOnly() && (resourcePool != D3DPOOL_DEFAULT || (resourceUsage & D3DUSAGE_DYNAMIC));
}

D3DSURFACE_DESC ImageStorage::describe(UINT level, D3DRESOURCETYPE type) const
{
    D3DSURFACE_DESC desc{};
    desc.Format = formatInfo.format;
    desc.Type = type;
    desc.Usage = resourceUsage;
    desc.Pool = resourcePool;
    desc.MultiSampleType = D3DMULTISAMPLE_TYPE(sampleCount);
    desc.Width = width(level);
    desc.Height = height(level);
    return desc;
}

HRESULT ImageStorage::lock(UINT face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                           DWORD flags)
{
    if (!lockedRect || face >= faceCount() || level >= levels || !lockable())
        return D3DERR_INVALIDCALL;
    const UINT index = face * levels + level;
    // Locks are exclusive per image: a second lock before unlock fails.
    if (locked[index])
        return D3DERR_INVALIDCALL;
    const UINT pitch = formatInfo.pitch(width(level));
    // A discarding lock takes fresh memory instead of reading the old image back.
    if (uploadedOnly[index] && (flags & D3DLOCK_DISCARD)) {
        cpuImages[index].assign(formatInfo.imageSize(width(level), height(level)), 0);
        uploadedOnly[index] = false;
    }
    UINT offset = 0;
    if (rect) {
        const UINT block = formatInfo.blockSize;
        // The rectangle must be non-empty and inside the level, and for DXT formats its top-left
        // corner must lie on a 4-texel block edge.
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                            rect->top < rect->bottom && UINT(rect->right) <= width(level) &&
                            UINT(rect->bottom) <= height(level);
        if (!inside || rect->left % block != 0 || rect->top % block != 0)
            return D3DERR_INVALIDCALL;
        // Byte offset of the first locked block: rect left 8, top 4 on DXT1 at width 16 is one
        // block row of pitch 32 plus 2 blocks of 8, 48 bytes.
        offset =
            UINT(rect->top) / block * pitch + UINT(rect->left) / block * formatInfo.bytesPerBlock;
    }
    locked[index] = true;
    // Only a writable lock marks the image for upload; after a read-only lock it stays clean, so
    // unlock may drop it again.
    if (!(flags & D3DLOCK_READONLY))
        dirty[index] = true;
    lockedRect->Pitch = INT(pitch);
    // memory() reads a dropped image back here unless the discard branch already replaced it.
    lockedRect->pBits = memory(face, level).data() + offset;
    return D3D_OK;
}

HRESULT ImageStorage::unlock(UINT face, UINT level)
{
    // An image that is not locked cannot be unlocked, which also rejects a second unlock.
    if (gpuOnly() || face >= faceCount() || level >= levels || !locked[face * levels + level])
        return D3DERR_INVALIDCALL;
    const UINT index = face * levels + level;
    locked[index] = false;
    // After a read-only lock the OpenGL texture still holds the image.
    dropIfUploaded(index);
    return D3D_OK;
}

void ImageStorage::createGlObject()
{
    if (!device.makeCurrent())
        return;
    // Depth formats, multisampled images and plain surfaces get renderbuffers, which cannot be
    // sampled, so glTexture returns 0 for them.
    if (formatInfo.depth || sampleCount > 1 || storageKind == Kind::Surface) {
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        if (sampleCount > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(sampleCount),
                                             formatInfo.internalFormat, GLsizei(baseWidth),
                                             GLsizei(baseHeight));
        else
            glRenderbufferStorage(GL_RENDERBUFFER, formatInfo.internalFormat, GLsizei(baseWidth),
                                  GLsizei(baseHeight));
        return;
    }
    createTexture();
}

void ImageStorage::createTexture()
{
    // Made through the texture's name, not a binding, so no texture unit's binding changes.
    glCreateTextures(textureTarget(), 1, &texture);
    // Limits sampling to the levels allocated below.
    glTextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    glTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, formatInfo.swizzle.data());
    // Immutable storage for every level at once; for a cube texture it covers all six faces.
    glTextureStorage2D(texture, GLsizei(levels), formatInfo.internalFormat, GLsizei(baseWidth),
                       GLsizei(baseHeight));
}

void ImageStorage::upload()
{
    // CPU-backed images get their texture only here, on their first upload.
    if (!texture)
        createTexture();
    // Rows are tightly packed, matching pitch().
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (UINT face = 0; face < faceCount(); ++face) {
        for (UINT level = 0; level < levels; ++level) {
            const UINT index = face * levels + level;
            if (!dirty[index])
                continue;
            // An image drawn while locked stays dirty: its writes may not be done yet.
            dirty[index] = locked[index];
            // A dirty image has not been dropped, so this returns the CPU copy without reading
            // back.
            const std::vector<BYTE>& pixels = memory(face, level);
            const GLsizei w = GLsizei(width(level));
            const GLsizei h = GLsizei(height(level));
            if (storageKind == Kind::Cube)
                glTextureSubImage3D(texture, GLint(level), 0, 0, GLint(face), w, h, 1,
                                    formatInfo.uploadFormat, formatInfo.uploadType, pixels.data());
            else if (formatInfo.compressed)
                glCompressedTextureSubImage2D(texture, GLint(level), 0, 0, w, h,
                                              formatInfo.internalFormat, GLsizei(pixels.size()),
                                              pixels.data());
            else
                glTextureSubImage2D(texture, GLint(level), 0, 0, w, h, formatInfo.uploadFormat,
                                    formatInfo.uploadType, pixels.data());
            // Frees the CPU copy now that the texture holds it, when this storage drops uploaded
            // images.
            dropIfUploaded(index);
        }
    }
}

GLuint ImageStorage::glTexture()
{
    // Surfaces and renderbuffer storage have no texture to sample.
    if (storageKind == Kind::Surface || renderbuffer)
        return 0;
    // Pending writes are uploaded when the texture is asked for, not when unlocked.
    if (!gpuOnly() && std::find(dirty.begin(), dirty.end(), true) != dirty.end())
        upload();
    return texture;
}

void ImageStorage::generateMipLevels()
{
    // Needs a texture, at least two levels and the device's context; the smaller levels are then
    // rebuilt from level 0 on the GPU.
    if (!texture || levels < 2 || !device.makeCurrent())
        return;
    glGenerateTextureMipmap(texture);
}

void ImageStorage::attach(GLenum attachment, UINT face, UINT level)
{
    // Attaches to whatever framebuffer is bound to GL_DRAW_FRAMEBUFFER, so the caller binds it
    // first; cube faces attach through their face target.
    if (renderbuffer)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
    else
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, faceTarget(storageKind, face),
                               texture, GLint(level));
}

bool ImageStorage::readGpu(UINT face, UINT level, std::vector<BYTE>& rows)
{
    // One packed row per texel row: 640x480 A8R8G8B8 gives 640 x 480 x 4 = 1,228,800 bytes.
    rows.resize(size_t(width(level)) * height(level) * formatInfo.bytesPerBlock);
    return readGpu(face, level, rows.data(), formatInfo.uploadFormat, formatInfo.uploadType);
}

bool ImageStorage::readGpu(UINT face, UINT level, BYTE* rows, GLenum format, GLenum type)
{
    // Only GPU-only colour storage is read this way; CPU-backed images are read from their copy
    // and depth storage is refused.
    if (!gpuOnly() || formatInfo.depth || !device.makeCurrent())
        return false;
    const GLsizei w = GLsizei(width(level));
    const GLsizei h = GLsizei(height(level));
    // The device's read framebuffers, attached by name: no draw binding changes.
    const GLuint attached = device.readFramebuffer(0);
    GLuint source = attached;
    if (renderbuffer)
        glNamedFramebufferRenderbuffer(attached, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       renderbuffer);
    else if (storageKind == Kind::Cube)
        glNamedFramebufferTextureLayer(attached, GL_COLOR_ATTACHMENT0, texture, GLint(level),
                                       GLint(face));
    else
        glNamedFramebufferTexture(attached, GL_COLOR_ATTACHMENT0, texture, GLint(level));
    GLuint resolved = 0;
    if (sampleCount > 1) {
        // Multisampled storage is resolved into a plain renderbuffer before reading.
        glCreateRenderbuffers(1, &resolved);
        glNamedRenderbufferStorage(resolved, formatInfo.internalFormat, w, h);
        // glReadPixels cannot read multisampled buffers, so the blit into a single-sample
        // renderbuffer on the second read framebuffer resolves the samples first.
        const GLuint target = device.readFramebuffer(1);
        glNamedFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
        glBlitNamedFramebuffer(source, target, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        source = target;
    }
    // The caller's read framebuffer binding is saved and restored around the read.
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Alignment 1 keeps rows packed to match the buffer size the other overload allocates.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, format, type, rows);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    // Detached again, so the framebuffers keep no released image alive.
    glNamedFramebufferRenderbuffer(attached, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    if (resolved) {
        // The resolve renderbuffer is detached from the second read framebuffer before it is
        // deleted.
        glNamedFramebufferRenderbuffer(source, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &resolved);
    }
    return true;
}
