// The D3DX texture calls: textures from picture and DDS files, and plain and cube textures with
// D3DX's defaults.
#include "d3dx9.h"

#include "data/wholefile.h"

#include "cubetexture.h"
#include "data/image.h"
#include "ddsfile.h"
#include "device.h"
#include "formatinfo.h"
#include "imagestorage.h"
#include "layerlog.h"
#include "texelcodec.h"
#include "texture.h"

#include <bit>
#include <optional>
#include <utility>

namespace {

// What a texture file holds: a DDS file with its levels or a picture.
struct SourceFile
{
    std::optional<DdsFile> dds;
    RgbaImage picture;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;

    UINT width() const { return dds ? dds->width() : UINT(picture.width()); }
    UINT height() const { return dds ? dds->height() : UINT(picture.height()); }
    UINT levels() const { return dds ? dds->levelCount() : 1; }
};

D3DXIMAGE_FILEFORMAT pictureFileFormat(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return D3DXIFF_JPG;
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N')
        return D3DXIFF_PNG;
    return D3DXIFF_BMP;
}

std::optional<SourceFile> readSource(const char* path)
{
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path);
    if (!bytes) {
        LAYER_LOG(std::string("Texture file cannot be read: ") + path, 24);
        return std::nullopt;
    }
    SourceFile source;
    if (DdsFile::hasMagic(bytes->data(), bytes->size())) {
        std::string error;
        source.dds = DdsFile::read(bytes->data(), bytes->size(), error);
        if (!source.dds) {
            LAYER_LOG(std::string("Texture file ") + path + ": " + error, 24);
            return std::nullopt;
        }
        source.format = source.dds->format();
        source.fileFormat = D3DXIFF_DDS;
        return source;
    }
    // The engine's pictures are the program's own files: a JPEG its decoder warns about is
    // damaged, and its made-up rest would be drawn without a word.
    Image image;
    if (!image.loadFromMemory(bytes->data(), bytes->size(), Image::Format::Unknown,
                              Image::DecoderWarnings::Refused)) {
        LAYER_LOG(std::string("Texture file ") + path + ": " + image.lastError(), 24);
        return std::nullopt;
    }
    source.picture = RgbaImage::fromImage(image);
    source.fileFormat = pictureFileFormat(*bytes);
    source.format = image.hasAlpha()      ? D3DFMT_A8R8G8B8
                    : image.isGrayScale() ? D3DFMT_L8
                                          : D3DFMT_X8R8G8B8;
    return source;
}

UINT chooseSide(UINT requested, UINT fileSide, bool compressed)
{
    UINT side = requested;
    if (requested == 0 || requested == D3DX_DEFAULT || requested == D3DX_FROM_FILE)
        side = std::bit_ceil(fileSide);
    else if (requested == D3DX_DEFAULT_NONPOW2)
        side = fileSide;
    // Compressed textures are made of whole 4x4 blocks.
    if (compressed)
        side = (side + 3) / 4 * 4;
    return side;
}

// The picture at the size; taken by value so that one of the right size passes on uncopied.
RgbaImage filtered(RgbaImage image, int width, int height, DWORD filter)
{
    if (image.width() == width && image.height() == height)
        return image;
    switch (filter & 0xFF) {
    case D3DX_FILTER_NONE:
        return image.placed(width, height);
    case D3DX_FILTER_POINT:
        return image.pointResized(width, height);
    default:
        // Every other filter, D3DX_DEFAULT included, averages the covered area. The footprint
        // stays inside the picture, so the mirror flags need no edge handling.
        return image.boxResized(width, height);
    }
}

// The file's level as RGBA at its own size.
RgbaImage decodedLevel(const DdsFile& dds, UINT level)
{
    const std::vector<uint8_t>& bytes = dds.level(level);
    return *texelcodec::decode(bytes.data(), bytes.size(), int(dds.levelWidth(level)),
                               int(dds.levelHeight(level)), dds.format());
}

bool fileHoldsLevel(const SourceFile& source, UINT level, UINT width, UINT height)
{
    return source.dds && level < source.dds->levelCount() &&
           source.dds->levelWidth(level) == width && source.dds->levelHeight(level) == height;
}

// The level as RGBA: from the DDS file when it holds a level of this size (level 0 at any size),
// else the previous level filtered down. Level 0 takes the source picture over, later levels the
// previous one; an empty previous level was copied from the file and is decoded only now.
RgbaImage levelPicture(SourceFile& source, UINT level, UINT width, UINT height, RgbaImage& previous,
                       DWORD filter, DWORD mipFilter)
{
    if (source.dds && (level == 0 || fileHoldsLevel(source, level, width, height)))
        return filtered(decodedLevel(*source.dds, level), int(width), int(height),
                        level == 0 ? filter : mipFilter);
    if (level == 0)
        return filtered(std::move(source.picture), int(width), int(height), filter);
    if (previous.width() == 0)
        previous = decodedLevel(*source.dds, level - 1);
    return filtered(std::move(previous), int(width), int(height), mipFilter);
}

void fillLevels(SourceFile& source, ImageStorage& storage, DWORD filter, DWORD mipFilter)
{
    const D3DFORMAT format = storage.format().format;
    RgbaImage previous;
    for (UINT level = 0; level < storage.levelCount(); ++level) {
        const UINT width = storage.width(level);
        const UINT height = storage.height(level);
        std::vector<BYTE>& target = storage.memory(0, level);
        // Levels stored in the wanted format are taken as they are, without decoding or a second
        // compression.
        if (fileHoldsLevel(source, level, width, height) && source.dds->format() == format) {
            target = source.dds->level(level);
            previous = RgbaImage();
            continue;
        }
        RgbaImage picture = levelPicture(source, level, width, height, previous, filter, mipFilter);
        texelcodec::encode(picture, format, target);
        previous = std::move(picture);
    }
}

D3DFORMAT chooseFormat(Device& device, D3DFORMAT requested, D3DFORMAT fileFormat)
{
    const D3DFORMAT format =
        requested == D3DFMT_UNKNOWN || requested == D3DFMT_FROM_FILE ? fileFormat : requested;
    D3DCAPS9 caps{};
    device.GetDeviceCaps(&caps);
    IDirect3D9* direct3D = nullptr;
    device.GetDirect3D(&direct3D);
    D3DDISPLAYMODE mode{};
    direct3D->GetAdapterDisplayMode(0, &mode);
    const bool available = texelcodec::supported(format) &&
                           SUCCEEDED(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, 0,
                                                                 D3DRTYPE_TEXTURE, format));
    direct3D->Release();
    return available ? format : D3DFMT_A8R8G8B8;
}

} // namespace

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR srcFile, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR,
                                     D3DXIMAGE_INFO* srcInfo, void*, IDirect3DTexture9** texture)
{
    if (!device || !srcFile || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_INVALIDCALL;
    std::optional<SourceFile> source = readSource(srcFile);
    if (!source)
        return D3DXERR_INVALIDDATA;
    if (srcInfo)
        *srcInfo = {source->width(),  source->height(),  1, source->levels(), source->format,
                    D3DRTYPE_TEXTURE, source->fileFormat};
    auto& layerDevice = static_cast<Device&>(*device);
    const D3DFORMAT textureFormat = chooseFormat(layerDevice, format, source->format);
    const bool compressed = findFormat(textureFormat)->compressed;
    const UINT textureWidth = chooseSide(width, source->width(), compressed);
    const UINT textureHeight = chooseSide(height, source->height(), compressed);
    UINT levels = mipLevels == D3DX_DEFAULT ? 0 : mipLevels;
    if (mipLevels == D3DX_FROM_FILE)
        levels = source->levels();
    IDirect3DTexture9* created = nullptr;
    const HRESULT result = device->CreateTexture(textureWidth, textureHeight, levels, usage,
                                                 textureFormat, pool, &created, nullptr);
    if (FAILED(result))
        return result;
    fillLevels(*source, static_cast<Texture*>(created)->storage(), filter, mipFilter);
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR srcFile,
                                   IDirect3DTexture9** texture)
{
    return D3DXCreateTextureFromFileExA(device, srcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                        0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    constexpr UINT defaultSide = 256;
    if (width == 0 || width == D3DX_DEFAULT)
        width = height == 0 || height == D3DX_DEFAULT ? defaultSide : height;
    if (height == 0 || height == D3DX_DEFAULT)
        height = width;
    if (mipLevels == D3DX_DEFAULT)
        mipLevels = 0;
    if (format == D3DFMT_UNKNOWN)
        format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT mipLevels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** cubeTexture)
{
    if (!device || !cubeTexture)
        return D3DERR_INVALIDCALL;
    if (size == 0 || size == D3DX_DEFAULT)
        size = 256;
    if (mipLevels == D3DX_DEFAULT)
        mipLevels = 0;
    if (format == D3DFMT_UNKNOWN)
        format = D3DFMT_A8R8G8B8;
    return device->CreateCubeTexture(size, mipLevels, usage, format, pool, cubeTexture, nullptr);
}
