/*
 * Reads and writes JPEG through the TurboJPEG API, passing TJFLAG_BOTTOMUP so the library works
 * directly on Image's bottom-up rows. Each entry point opens its own handle, held in a unique_ptr
 * that calls tjDestroy. Failures are reported as text in the caller's error string, prefixed with
 * "JPEG: " when they come from the library. decode and probe share readHeader, which rejects
 * pictures beyond Image::fitsLimits before any pixels are allocated.
 */
#include "data/jpegcodec.h"

#include "data/image.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>

namespace {

struct HandleCloser
{
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string describe(tjhandle handle)
{
    return std::string("JPEG: ") + tjGetErrorStr2(handle);
}

// A cut-off file decodes with a warning only; the rest of its picture would be made up.
bool isCutShort(tjhandle handle)
{
    // The message is lowercased so the match does not depend on the library's capitalisation.
    std::string message = tjGetErrorStr2(handle);
    std::transform(message.begin(), message.end(), message.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return message.find("premature end") != std::string::npos;
}

// Reads the header into the size and colour space; false for a picture beyond the limits.
bool readHeader(tjhandle handle, const uint8_t* data, size_t size, int& width, int& height,
                int& colourSpace, std::string& error)
{
    // Callers pass the result of tjInitDecompress straight in, so a null handle is caught here.
    if (!handle) {
        error = "the JPEG reader could not be set up";
        return false;
    }
    int subsampling = 0;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourSpace) != 0) {
        error = describe(handle);
        return false;
    }
    if (!Image::fitsLimits(width, height)) {
        error = "JPEG: the picture is larger than allowed";
        return false;
    }
    return true;
}

} // namespace

bool JpegCodec::isCmyk(const uint8_t* data, size_t size)
{
    Handle handle(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    // A header that does not read counts as not CMYK.
    return handle &&
           tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width,
                               &height, &subsampling, &colourSpace) == 0 &&
           (colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK);
}

bool JpegCodec::probe(const uint8_t* data, size_t size, std::string& error)
{
    Handle handle(tjInitDecompress());
    int width = 0, height = 0, colourSpace = 0;
    if (!readHeader(handle.get(), data, size, width, height, colourSpace, error))
        return false;
    // Entropy-coded data escapes every 0xFF, so the end marker cannot occur inside it; writers
    // may add a few bytes after it.
    constexpr size_t tail = 64;
    const uint8_t* const end = data + size;
    const uint8_t endMarker[] = {0xFF, 0xD9};
    // Searches only the last 64 bytes, or the whole file when it is shorter; for a 1000-byte file
    // that is bytes 936 to 999.
    if (std::search(end - std::min(size, tail), end, std::begin(endMarker), std::end(endMarker)) ==
        end) {
        error = "JPEG: the file is cut short";
        return false;
    }
    return true;
}

bool JpegCodec::decode(const uint8_t* data, size_t size, Image& image, std::string& error,
                       Image::DecoderWarnings warnings)
{
    Handle handle(tjInitDecompress());
    int width = 0, height = 0, colourSpace = 0;
    if (!readHeader(handle.get(), data, size, width, height, colourSpace, error))
        return false;
    if (colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK) {
        error = "JPEG: CMYK pictures are not supported";
        return false;
    }
    const bool grey = colourSpace == TJCS_GRAY;
    // Decoding into a local picture that is moved in only on success leaves image untouched on
    // every failure.
    Image picture;
    if (!picture.create(width, height, grey ? 8 : 24)) {
        error = picture.lastError();
        return false;
    }
    // Row 0 is the bottom row, so the decoder writes bottom-up straight into the picture's rows.
    // TJFLAG_LIMITSCANS makes it refuse progressive files with too many scans.
    const int flags = TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS;
    // TJPF_BGR matches Image's blue, green, red byte order. A nonzero result counts as a failure
    // only when warnings are refused, the error is fatal or the file is cut short; any other
    // warning keeps the decoded picture.
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), picture.row(0), width,
                      picture.bytesPerRow(), height, grey ? TJPF_GRAY : TJPF_BGR, flags) != 0 &&
        (warnings == Image::DecoderWarnings::Refused ||
         tjGetErrorCode(handle.get()) == TJERR_FATAL || isCutShort(handle.get()))) {
        error = describe(handle.get());
        return false;
    }
    image = std::move(picture);
    return true;
}

bool JpegCodec::encode(const Image& image, int quality, std::vector<uint8_t>& encoded,
                       std::string& error)
{
    Handle handle(tjInitCompress());
    if (!handle) {
        error = "the JPEG writer could not be set up";
        return false;
    }
    const bool grey = image.isGrayScale();
    // Palette pictures go to the encoder as their colours.
    Image colour;
    // Works on a copy, so the caller's palette picture keeps its 8 bits.
    if (image.bitsPerPixel() == 8 && !grey) {
        colour = image;
        colour.increaseBpp(24);
    }
    const Image& source = colour.isValid() ? colour : image;
    // High qualities keep the colour at full resolution; below them halving it saves more than
    // it costs.
    const int subsampling = grey                           ? TJSAMP_GRAY
                            : quality >= fullColourQuality ? TJSAMP_444
                                                           : TJSAMP_420;
    // tjBufSize gives the largest possible output, and TJFLAG_NOREALLOC makes the library write
    // into this buffer instead of allocating its own. The vector is then shrunk to the length
    // written.
    encoded.resize(tjBufSize(image.width(), image.height(), subsampling));
    unsigned char* target = encoded.data();
    unsigned long length = static_cast<unsigned long>(encoded.size());
    if (tjCompress2(handle.get(), source.row(0), image.width(), source.bytesPerRow(),
                    image.height(), grey ? TJPF_GRAY : TJPF_BGR, &target, &length, subsampling,
                    std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) != 0) {
        error = describe(handle.get());
        return false;
    }
    encoded.resize(length);
    return true;
}
