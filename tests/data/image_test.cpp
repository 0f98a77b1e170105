/*
 * Checks Image through its public methods: creation and pixel access, the bottom-up row order, the
 * grey weighting, saving and loading in every format, refusal of cut, damaged or oversized files,
 * and the resample, light, mix and alpha operations. Helpers build known pictures (a colour ramp
 * and a grey ramp), write them with saved() and compare pictures by their largest channel
 * difference. Several tests read or edit the saved bytes with libpng, TurboJPEG, zlib's crc32 or
 * Magick++, so the expectations do not rest only on Image's own reader. Tests that write files
 * first create a TemporaryDirectory.
 */
#include "data/image.h"
#include "data/randomgenerator.h"

#include "support/damagedjpeg.h"
#include "support/temporarydirectory.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Format = Image::Format;
using Bytes = std::vector<uint8_t>;

// A smooth colour ramp, so lossy formats stay close to it.
Image colourRamp(int width = 37, int height = 23)
{
    // Red rises from 0 to 255 across the width and green from 0 to 255 up the height, while blue
    // cycles through 60 to 66, so neighbouring pixels differ by only a few steps. At the default
    // 37 by 23, pixel (36, 22) is (255, 255, 60 + 58 % 7 = 62).
    Image picture;
    EXPECT_TRUE(picture.create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y,
                                  {uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)),
                                   uint8_t(60 + (x + y) % 7), 255});
    return picture;
}

// Fills the 8-bit plane directly through row() with (x*5 + y*3) mod 256; for example row 5 starts
// at 15, which the lighting test relies on.
Image greyRamp(int width = 37, int height = 23)
{
    Image picture;
    EXPECT_TRUE(picture.create(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.row(y)[x] = uint8_t((x * 5 + y * 3) % 256);
    return picture;
}

// The largest difference of any colour or alpha value; -1 when the sizes differ.
int largestDifference(const Image& a, const Image& b)
{
    // Returning -1 rather than 0 on a size mismatch lets callers tell "different sizes" apart from
    // "identical", which is why round-trip tests also check the result is at least 0.
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Compares through pixelColor(), so pictures of different bit depths (grey, palette,
            // 24-bit) are compared by their colours, with alpha included.
            const ImageColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g),
                                std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return largest;
}

// The file name is relative and always the same, so each call overwrites the previous file;
// several tests then reload it with load("picture").
Bytes saved(const Image& picture, Format format)
{
    EXPECT_TRUE(picture.save("picture", format)) << picture.lastError();
    // Returns the saved bytes so tests can inspect headers or damage them without going through
    // Image's reader.
    const std::string bytes = readFileBytes("picture");
    return Bytes(bytes.begin(), bytes.end());
}

bool sameColour(ImageColor a, ImageColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Decodes PNG bytes with libpng's simplified reader: rows top-down, red, green, blue, alpha.
Bytes readPngOracle(const Bytes& file, int& width, int& height)
{
    // Zero-initialising the png_image and setting its version are what libpng's simplified API
    // requires before any read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On any failure the result is empty and width and height are left as the caller set them.
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    // The format must be set before PNG_IMAGE_SIZE, which sizes the buffer from it: four bytes per
    // pixel here.
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, top row first.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

// PNG chunk fields and JPEG 2000 marker fields are big-endian, so these two helpers read and write
// them.
uint32_t bigEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void putBigEndian(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (24 - 8 * i));
}

// The first value (the DC step) of the first quantisation table of a JPEG file.
int firstQuantisationStep(const Bytes& file)
{
    // Starts after the two-byte start-of-image marker. The step sits five bytes past the 0xFF of
    // the define-quantisation-table marker: two marker bytes, two length bytes and one precision
    // and table-number byte. Returns -1 when no table is found.
    for (size_t i = 2; i + 5 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDB)
            return file[i + 5];
    return -1;
}

size_t findMarker(const Bytes& file, uint8_t marker)
{
    // Returns the offset of the 0xFF byte of the marker, or the file size when it is absent, so
    // callers can bound-check against size().
    for (size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == marker)
            return i;
    return file.size();
}

TEST(ImageContract, StartsEmptyAndCreatesBlackPictures)
{
    Image picture;
    EXPECT_FALSE(picture.isValid());
    // A new picture already reports quality 90 before anything is created; the quality tests rely
    // on this default.
    EXPECT_EQ(picture.jpegQuality(), 90);
    ASSERT_TRUE(picture.create(5, 3, 24));
    EXPECT_TRUE(picture.isValid());
    EXPECT_EQ(picture.width(), 5);
    EXPECT_EQ(picture.height(), 3);
    EXPECT_FALSE(picture.hasAlpha());
    // A fresh 24-bit picture is black and fully opaque even without an alpha plane.
    EXPECT_TRUE(sameColour(picture.pixelColor(4, 2), {0, 0, 0, 255}));
    ASSERT_TRUE(picture.create(2, 2, 8));
    // Creating with 8 bits gives a grey picture, and clear(255) then fills it with white.
    EXPECT_TRUE(picture.isGrayScale());
    picture.clear(255);
    EXPECT_TRUE(sameColour(picture.pixelColor(1, 1), {255, 255, 255, 255}));

    struct Case
    {
        int width, height, bits;
    };
    // Each case must fail and leave an invalid picture with a message: zero width, negative
    // height, the unsupported 16 and 32 bits, a side one past maximumSide, and a 16384 by 16384
    // square.
    for (const Case& c : {Case{0, 5, 24}, Case{5, -1, 24}, Case{5, 5, 16}, Case{5, 5, 32},
                          Case{Image::maximumSide + 1, 1, 8}, Case{16384, 16384, 8}}) {
        Image refused;
        EXPECT_FALSE(refused.create(c.width, c.height, c.bits)) << c.width << " x " << c.height;
        EXPECT_FALSE(refused.isValid());
        EXPECT_FALSE(refused.lastError().empty());
    }
}

TEST(ImageContract, ReadsOutsideGivePixelZeroAndWritesOutsideDoNothing)
{
    Image picture = colourRamp(6, 4);
    picture.alphaCreate();
    // The final true writes alpha as well, so pixel (0, 0) becomes (9, 8, 7, 6); every outside
    // read below must return exactly this pixel.
    picture.setPixelColor(0, 0, {9, 8, 7, 6}, true);
    const Image before = picture;
    // Points just past each edge and one far outside, to catch both off-by-one and large-offset
    // handling.
    const int outside[][2] = {{-1, 0}, {0, -1}, {6, 0}, {0, 4}, {6, 4}, {-100000, 100000}};
    for (const auto& point : outside) {
        const int x = point[0], y = point[1];
        EXPECT_TRUE(sameColour(picture.pixelColor(x, y), {9, 8, 7, 6})) << x << ", " << y;
        EXPECT_EQ(picture.pixelGray(x, y), picture.pixelGray(0, 0));
        EXPECT_EQ(picture.alpha(x, y), 6);
        picture.setPixelColor(x, y, {255, 255, 255, 255}, true);
        picture.setAlpha(x, y, 0);
    }
    // Proves that none of the outside writes touched any pixel or alpha value of the copy.
    EXPECT_EQ(largestDifference(picture, before), 0);
    // Unlike pixel reads, row pointers outside the picture are null, so callers must check them.
    EXPECT_EQ(picture.row(-1), nullptr);
    EXPECT_EQ(picture.row(4), nullptr);
    EXPECT_EQ(picture.alphaRow(4), nullptr);
}

TEST(ImageContract, GreyIsTheWeightedSumShiftedByTen)
{
    struct Case
    {
        ImageColor colour;
        int grey;
    };
    // Each expected grey is consistent with a weighted sum divided by 1024 and rounded down. The
    // single-channel rows fix the three weights; white must stay 255, so the weights total 1024;
    // and (1, 1, 1) giving 1 shows nothing is lost to rounding.
    const Case cases[] = {{{255, 0, 0, 255}, 76},     {{0, 255, 0, 255}, 149},
                          {{0, 0, 255, 255}, 29},     {{255, 255, 255, 255}, 255},
                          {{10, 20, 30, 255}, 18},    {{1, 1, 1, 255}, 1},
                          {{200, 100, 50, 255}, 124}, {{0, 0, 0, 255}, 0}};
    Image picture;
    ASSERT_TRUE(picture.create(1, 1, 24));
    for (const Case& c : cases) {
        picture.setPixelColor(0, 0, c.colour);
        EXPECT_EQ(picture.pixelGray(0, 0), c.grey)
            << int(c.colour.r) << " " << int(c.colour.g) << " " << int(c.colour.b);
        // Converting a copy to grey must store the same value that pixelGray reports, so the two
        // paths share one formula.
        Image grey = picture;
        ASSERT_TRUE(grey.grayScale());
        EXPECT_TRUE(grey.isGrayScale());
        EXPECT_EQ(grey.row(0)[0], c.grey);
    }
}

TEST(ImageContract, RowZeroIsTheBottomRowOfTheFile)
{
    TemporaryDirectory directory;
    Image picture;
    ASSERT_TRUE(picture.create(3, 2, 24));
    // In Image, y = 0 is the bottom row, so red goes bottom-left and blue top-right.
    picture.setPixelColor(0, 0, {255, 0, 0, 255});
    picture.setPixelColor(2, 1, {0, 0, 255, 255});

    int width = 0, height = 0;
    const Bytes png = readPngOracle(saved(picture, Format::Png), width, height);
    ASSERT_EQ(png.size(), 3u * 2u * 4u);
    // libpng returns rows top first, so the bottom row starts at byte 3 pixels × 4 bytes = 12.
    EXPECT_EQ(png[3 * 4 + 0], 255); // first pixel of the last (bottom) row
    EXPECT_EQ(png[2 * 4 + 2], 255); // last pixel of the first (top) row

    // Red below, blue above.
    Image halves;
    ASSERT_TRUE(halves.create(16, 16, 24));
    // Rows 0 to 7 are red and form the bottom half in Image's order.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            halves.setPixelColor(x, y,
                                 y < 8 ? ImageColor{255, 0, 0, 255} : ImageColor{0, 0, 255, 255});
    const Bytes jpeg = saved(halves, Format::Jpeg);
    tjhandle decoder = tjInitDecompress();
    Bytes rows(16 * 16 * 3);
    // TurboJPEG returns rows top first with a pitch of 16 × 3, so byte 2 is blue of the top-left
    // pixel (blue half) and byte 0 is its red; byte 15 × 16 × 3 starts the last row, which is red.
    ASSERT_EQ(tjDecompress2(decoder, jpeg.data(), jpeg.size(), rows.data(), 16, 0, 16, TJPF_RGB, 0),
              0);
    tjDestroy(decoder);
    EXPECT_GT(rows[2], 192);
    EXPECT_LT(rows[0], 64);
    EXPECT_GT(rows[15 * 16 * 3], 192);

    // A PNM file written by hand: top row first.
    const std::string pnm = std::string("P6\n2 2\n255\n") +
                            std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x10\x20\x30", 12);
    Image fromPnm;
    ASSERT_TRUE(fromPnm.loadFromMemory(reinterpret_cast<const uint8_t*>(pnm.data()), pnm.size()))
        << fromPnm.lastError();
    // So top-left red is pixel (0, 1), and the last bytes of the file are bottom-right, pixel (1,
    // 0).
    EXPECT_TRUE(sameColour(fromPnm.pixelColor(0, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColour(fromPnm.pixelColor(1, 0), {0x10, 0x20, 0x30, 255}));

    const Bytes written = saved(fromPnm, Format::Pnm);
    std::istringstream header(std::string(written.begin(), written.end()));
    std::string magic;
    int w = 0, h = 0, maximum = 0;
    header >> magic >> w >> h >> maximum;
    ASSERT_EQ(magic, "P6");
    // After the header fields tellg points at the single whitespace byte before the samples; the +
    // 1 skips it. The 12 samples written must match those read, in the same order.
    const size_t data = size_t(header.tellg()) + 1;
    ASSERT_EQ(written.size(), data + 12);
    EXPECT_EQ(std::memcmp(written.data() + data, pnm.data() + pnm.size() - 12, 12), 0);
}

TEST(ImageContract, AlphaIsStoredAsRgbaPngAndDroppedByJpeg)
{
    TemporaryDirectory directory;
    Image picture = colourRamp(8, 4);
    ASSERT_TRUE(picture.alphaCreate());
    for (int x = 0; x < 8; ++x)
        picture.setAlpha(x, 1, uint8_t(x * 30));

    const Bytes png = saved(picture, Format::Png);
    ASSERT_GT(png.size(), 26u);
    // Bytes 24 and 25 are the bit depth and colour type fields of the IHDR chunk, which follow the
    // 8-byte signature, the chunk length and type, and the 4-byte width and height.
    EXPECT_EQ(png[24], 8); // bit depth
    EXPECT_EQ(png[25], 6); // colour type RGBA
    Image loaded;
    ASSERT_TRUE(loaded.load("picture")) << loaded.lastError();
    EXPECT_TRUE(loaded.hasAlpha());
    // Alpha is a separate plane: a picture with alpha still reports 24 bits per pixel.
    EXPECT_EQ(loaded.bitsPerPixel(), 24);
    EXPECT_EQ(largestDifference(loaded, picture), 0);

    saved(picture, Format::Jpeg);
    ASSERT_TRUE(loaded.load("picture", Format::Jpeg)) << loaded.lastError();
    EXPECT_FALSE(loaded.hasAlpha());
    // With no alpha plane the alpha read falls back to fully opaque.
    EXPECT_EQ(loaded.alpha(3, 1), 255);
}

TEST(ImageContract, GreyAndPalettePngsLoadAsEightBits)
{
    TemporaryDirectory directory;
    const Image grey = greyRamp();
    const Bytes file = saved(grey, Format::Png);
    // Colour type 0 in IHDR means a grey PNG, so an 8-bit grey picture is not widened to RGB when
    // saved.
    EXPECT_EQ(file[25], 0); // colour type grey
    Image loaded;
    ASSERT_TRUE(loaded.load("picture")) << loaded.lastError();
    EXPECT_TRUE(loaded.isGrayScale());
    EXPECT_EQ(largestDifference(loaded, grey), 0);

    // Four colours stored as a 2-bit palette file.
    const uint8_t palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 10, 20, 30};
    // The first four indices form the top row and the last four the bottom row, since libpng
    // writes top first.
    const uint8_t indices[] = {0, 1, 2, 3, 3, 2, 1, 0};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 4;
    ASSERT_TRUE(png_image_write_to_file(&image, "palette.png", 0, indices, 0, palette));
    ASSERT_TRUE(loaded.load("palette.png")) << loaded.lastError();
    EXPECT_EQ(loaded.bitsPerPixel(), 8);
    EXPECT_FALSE(loaded.isGrayScale());
    // Pixel (3, 1) is the last pixel of the top row, index 3; pixel (1, 0) is the second of the
    // bottom row, index 2, which is green.
    EXPECT_TRUE(sameColour(loaded.pixelColor(3, 1), {10, 20, 30, 255})); // top row
    EXPECT_TRUE(sameColour(loaded.pixelColor(1, 0), {0, 255, 0, 255}));
    const Image before = loaded;
    // Saving and reloading must keep the palette picture at 8 bits, not expand it, and keep every
    // colour.
    saved(loaded, Format::Png);
    ASSERT_TRUE(loaded.load("picture")) << loaded.lastError();
    EXPECT_EQ(loaded.bitsPerPixel(), 8);
    EXPECT_EQ(largestDifference(loaded, before), 0);

    // JPEG stores a palette picture's colours, not its indices.
    Image uniform;
    ASSERT_TRUE(uniform.create(16, 16, 8));
    // Every index of the new picture is 0, so setting palette entry 0 colours the whole picture;
    // the JPEG must hold that colour.
    uniform.setPaletteColor(0, {200, 40, 10, 255});
    saved(uniform, Format::Jpeg);
    ASSERT_TRUE(loaded.load("picture")) << loaded.lastError();
    EXPECT_EQ(loaded.bitsPerPixel(), 24);
    const ImageColor colour = loaded.pixelColor(7, 7);
    EXPECT_NEAR(colour.r, 200, 3);
    EXPECT_NEAR(colour.g, 40, 3);
    EXPECT_NEAR(colour.b, 10, 3);
}

TEST(ImageContract, NewPicturesSaveJpegAtQualityNinety)
{
    TemporaryDirectory directory;
    Image picture = colourRamp();
    // The expected first steps match the libjpeg scaling of the standard luminance table, whose
    // first value is 16: quality 90 scales by 20% to 3.2, kept as 3; quality 75 scales by 50% to
    // 8; quality 100 scales to 0, raised to the minimum of 1.
    EXPECT_EQ(firstQuantisationStep(saved(picture, Format::Jpeg)), 3);
    picture.setJpegQuality(100);
    EXPECT_EQ(firstQuantisationStep(saved(picture, Format::Jpeg)), 1);
    Image copy = picture;
    // The quality setting travels with a copy of the picture.
    EXPECT_EQ(copy.jpegQuality(), 100);
    picture.setJpegQuality(75);
    EXPECT_EQ(firstQuantisationStep(saved(picture, Format::Jpeg)), 8);
}

TEST(ImageContract, JpegKeepsFullColourResolutionFromQualityNinety)
{
    TemporaryDirectory directory;
    Image picture = colourRamp();
    const std::pair<int, int> cases[] = {
        {100, TJSAMP_444}, {95, TJSAMP_444}, {90, TJSAMP_444}, {89, TJSAMP_420}, {50, TJSAMP_420}};
    for (const auto& [quality, expected] : cases) {
        picture.setJpegQuality(quality);
        Bytes jpeg = saved(picture, Format::Jpeg);
        // tjDestroy serves as the deleter, so the handle is released even when the ASSERT below
        // returns early from the test.
        const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), &tjDestroy);
        int width = 0, height = 0, subsampling = -1, colourSpace = 0;
        ASSERT_EQ(tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height,
                                      &subsampling, &colourSpace),
                  0);
        EXPECT_EQ(subsampling, expected) << "quality " << quality;
    }
}

struct FormatCase
{
    Format format;
    const char* name;
    // Only JPEG gets a non-zero tolerance, since it is the one lossy format listed.
    int tolerance;      // largest colour difference after a round trip
    // ICO is the only format whose grey picture does not come back as 8-bit grey.
    bool reloadsAsGrey; // a grey picture comes back with 8 bits per pixel
};

const FormatCase everyFormat[] = {
    {Format::Bmp, "BMP", 0, true},       {Format::Jpeg, "JPEG", 10, true},
    {Format::Png, "PNG", 0, true},       {Format::Ico, "ICO", 0, false},
    {Format::Tiff, "TIFF", 0, true},     {Format::Tga, "TGA", 0, true},
    {Format::Pcx, "PCX", 0, true},       {Format::Jp2, "JP2", 0, true},
    {Format::J2k, "J2K", 0, true},       {Format::Pnm, "PNM", 0, true},
    {Format::Ras, "Sun raster", 0, true}};

TEST(ImageFormats, RoundTripThroughEveryFormatFoundByContent)
{
    TemporaryDirectory directory;
    const Image colour = colourRamp();
    const Image grey = greyRamp();
    for (const FormatCase& c : everyFormat) {
        SCOPED_TRACE(c.name);
        saved(colour, c.format);
        Image loaded;
        // Loading without a format makes Image find the format from the content, since the file
        // name has no extension.
        ASSERT_TRUE(loaded.load("picture")) << loaded.lastError();
        EXPECT_EQ(loaded.bitsPerPixel(), 24);
        EXPECT_EQ(loaded.hasAlpha(), c.format == Format::Ico); // icons always carry alpha
        const int difference = largestDifference(loaded, colour);
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, c.tolerance);

        saved(grey, c.format);
        // The grey picture is reloaded with its format given explicitly, so both load paths are
        // used.
        ASSERT_TRUE(loaded.load("picture", c.format)) << loaded.lastError();
        EXPECT_EQ(loaded.isGrayScale(), c.reloadsAsGrey);
        EXPECT_LE(largestDifference(loaded, grey), c.tolerance);
    }
}

// The 3D page probes every terrain tile before the engine starts: empty, cut short or foreign
// files once left the view black.
TEST(ImageFormats, ProbeTellsWholePicturesFromDamagedFilesAsLoadDoes)
{
    TemporaryDirectory directory;
    const Image ramp = colourRamp();
    // Three whole files serve as sources for the damaged cases below.
    ASSERT_TRUE(ramp.save("whole.jpg", Format::Jpeg));
    ASSERT_TRUE(ramp.save("whole.png", Format::Png));
    ASSERT_TRUE(ramp.save("whole.bmp", Format::Bmp));
    const std::string jpeg = readFileBytes("whole.jpg");
    const std::string png = readFileBytes("whole.png");
    const std::string bmp = readFileBytes("whole.bmp");
    // Larger than the part of a file a probe reads: its start and end decide.
    Image noise;
    // 1024 × 1024 random red and green values leave little for JPEG to compress, so the file is
    // well over the 300000 bytes checked below.
    ASSERT_TRUE(noise.create(1024, 1024, 24));
    RandomGenerator random(3);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            noise.setPixelColor(x, y, {uint8_t(random.next()), uint8_t(random.next()), 0, 255});
    ASSERT_TRUE(noise.save("large.jpg", Format::Jpeg));
    const std::string largeJpeg = readFileBytes("large.jpg");
    // This size check keeps the large cases meaningful: a probe must find damage near the end of a
    // file it does not read whole.
    ASSERT_GT(largeJpeg.size(), 300000u);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool whole;
        const char* reason;
    };
    // A null reason accepts any non-empty message, for damage whose wording depends on where the
    // decoder stops. An empty reason is expected for whole files.
    const Case cases[] = {
        {"whole JPEG", jpeg, true, ""},
        {"JPEG with bytes after its end", jpeg + "trailer", true, ""},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() - 2), false, "JPEG: the file is cut short"},
        {"JPEG cut in its data", jpeg.substr(0, jpeg.size() - 40), false,
         "JPEG: the file is cut short"},
        {"JPEG header only", jpeg.substr(0, 20), false, nullptr},
        {"large JPEG", largeJpeg, true, ""},
        {"large JPEG cut in its data", largeJpeg.substr(0, largeJpeg.size() - 1000), false,
         "JPEG: the file is cut short"},
        {"whole PNG", png, true, ""},
        {"PNG cut short", png.substr(0, png.size() - 1), false, "PNG: the file is cut short"},
        {"whole BMP", bmp, true, ""},
        {"BMP cut short", bmp.substr(0, bmp.size() / 2), false, nullptr},
        {"empty", "", false, "the file is empty"},
        {"text", "no picture at all", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is probed.
        std::ofstream("probed", std::ios::binary) << c.bytes;
        // The probe runs on a const picture and must leave it invalid, so probing never produces a
        // usable picture.
        const Image probing;
        EXPECT_EQ(probing.probe("probed"), c.whole);
        Image loaded;
        // probe and load must agree on each case, so that a file the probe accepts also loads.
        EXPECT_EQ(loaded.load("probed"), c.whole);
        if (c.reason)
            EXPECT_EQ(probing.lastError(), c.reason);
        else
            EXPECT_FALSE(probing.lastError().empty());
        EXPECT_FALSE(probing.isValid());
    }
    const Image probing;
    EXPECT_FALSE(probing.probe("missing.jpg"));
}

// A JPEG damaged in the middle of its data passes the probe, and its decoder only warns while it
// makes up the rest of the picture: the engine, which refuses such warnings, once drew that rest.
TEST(ImageFormats, JpegsDamagedInTheirDataFailLoadsThatRefuseDecoderWarnings)
{
    // Both kinds of damage must pass the probe, yet fail a load that refuses decoder warnings.
    for (const JpegDamage damage : {JpegDamage::RestartMarkerRun, JpegDamage::SecondFrameHeader}) {
        SCOPED_TRACE(int(damage));
        const std::string bytes = damagedJpeg(damage);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const Image probing;
        EXPECT_TRUE(probing.probeFromMemory(data, bytes.size())) << probing.lastError();
        Image refusing;
        EXPECT_FALSE(refusing.loadFromMemory(data, bytes.size(), Format::Unknown,
                                             Image::DecoderWarnings::Refused));
        EXPECT_FALSE(refusing.isValid());
        // rfind with a start position of 0 only matches at the start, so this checks the message
        // begins with "JPEG: ".
        EXPECT_EQ(refusing.lastError().rfind("JPEG: ", 0), 0u) << refusing.lastError();
    }
    // Other loads keep what the decoder made of a picture with a stray frame header.
    const std::string bytes = damagedJpeg(JpegDamage::SecondFrameHeader);
    // The default load keeps the warning's output, a 64-pixel-wide picture.
    Image tolerating;
    EXPECT_TRUE(
        tolerating.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(tolerating.width(), 64);
}

TEST(ImageFormats, CmykTiffAndJpegLoadInRedGreenBlue)
{
    Magick::InitializeMagick(nullptr);
    // Orange: red 255, green 128 and blue 0 in each 3-byte pixel.
    std::vector<uint8_t> orange(8 * 8 * 3);
    for (size_t i = 0; i < orange.size(); i += 3)
        orange[i] = 255, orange[i + 1] = 128;
    for (const char* coder : {"TIFF", "JPEG"}) {
        Magick::Image cmyk(8, 8, "RGB", MagickCore::CharPixel, orange.data());
        // Magick++ converts the RGB pixels to CMYK before writing, so Image must convert back;
        // quality 100 keeps the JPEG's error within the tolerance of 3.
        cmyk.colorSpace(MagickCore::CMYKColorspace);
        cmyk.quality(100);
        Magick::Blob blob;
        cmyk.write(&blob, coder);
        Image picture;
        ASSERT_TRUE(picture.loadFromMemory(static_cast<const uint8_t*>(blob.data()), blob.length()))
            << coder << ": " << picture.lastError();
        const ImageColor colour = picture.pixelColor(3, 3);
        EXPECT_NEAR(colour.r, 255, 3) << coder;
        EXPECT_NEAR(colour.g, 128, 3) << coder;
        EXPECT_NEAR(colour.b, 0, 3) << coder;
    }
}

TEST(ImageFormats, CutAndDamagedFilesAreRefusedWithoutCrashing)
{
    TemporaryDirectory directory;
    const Image colour = colourRamp();
    for (const FormatCase& c : everyFormat) {
        SCOPED_TRACE(c.name);
        const Bytes file = saved(colour, c.format);
        // Lengths of 0, 10, half and three quarters of the file. Each load goes into a copy of a
        // valid picture, so a failed load must also drop the picture it held.
        for (size_t length : {size_t(0), size_t(10), file.size() / 2, file.size() * 3 / 4}) {
            Image picture = colour;
            EXPECT_FALSE(picture.loadFromMemory(file.data(), length, c.format)) << length;
            EXPECT_FALSE(picture.isValid());
            EXPECT_FALSE(picture.lastError().empty());
            // The same cut bytes must also fail when the format is found from the content.
            EXPECT_FALSE(picture.loadFromMemory(file.data(), length)) << length;
        }
        // Damage one byte at a time: a picture comes back whole or not at all.
        for (size_t position = 0; position < file.size(); position += 1 + file.size() / 97) {
            Bytes damaged = file;
            damaged[position] ^= 0xA5;
            Image picture;
            if (picture.loadFromMemory(damaged.data(), damaged.size())) {
                EXPECT_TRUE(picture.isValid());
                // Damage may still decode into some picture, but never into one outside Image's
                // size limits.
                EXPECT_TRUE(Image::fitsLimits(picture.width(), picture.height()));
            } else {
                EXPECT_FALSE(picture.isValid());
                EXPECT_FALSE(picture.lastError().empty());
            }
        }
    }
}

TEST(ImageFormats, ClaimedSizesBeyondTheLimitAreRefusedBeforeReading)
{
    TemporaryDirectory directory;
    const Image colour = colourRamp(16, 16);

    Bytes png = saved(colour, Format::Png);
    // Width and height in IHDR become 16000. The CRC, which covers the 4-byte chunk type and 13
    // data bytes starting at offset 12, is recomputed so the chunk stays well-formed.
    putBigEndian(&png[16], 16000);
    putBigEndian(&png[20], 16000);
    putBigEndian(&png[29], uint32_t(crc32(0, &png[12], 17)));
    ASSERT_EQ(bigEndian(&png[29]), uint32_t(crc32(0, &png[12], 17)));

    Bytes jpeg = saved(colour, Format::Jpeg);
    // 0xC0 is the baseline start-of-frame marker; its height is at offsets 5 and 6 after the 0xFF,
    // and its width at 7 and 8.
    const size_t frame = findMarker(jpeg, 0xC0);
    ASSERT_LT(frame + 9, jpeg.size());
    jpeg[frame + 5] = jpeg[frame + 7] = 0x3E; // 16000 = 0x3E80
    jpeg[frame + 6] = jpeg[frame + 8] = 0x80;

    Bytes bmp = saved(colour, Format::Bmp);
    // BMP keeps width and height as little-endian 32-bit fields at offsets 18 and 22, so the
    // lowest byte comes first.
    for (size_t field : {18u, 22u})
        for (int i = 0; i < 4; ++i)
            bmp[field + size_t(i)] = uint8_t(16000 >> (8 * i));

    for (const Bytes* file : {&png, &jpeg, &bmp}) {
        Image picture;
        EXPECT_FALSE(picture.loadFromMemory(file->data(), file->size()));
        // Every forged size must be caught from the header, with the size-limit message rather
        // than a later decode failure.
        EXPECT_NE(picture.lastError().find("larger than allowed"), std::string::npos)
            << picture.lastError();
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

// The largest single allocation since tracking began, seen through the sanitizer's malloc hook.
std::atomic<size_t> largestAllocation{0};

void trackAllocation(const volatile void*, size_t size)
{
    // On failure compare_exchange_weak reloads largest with the current value, so the loop ends
    // once size is no larger or the store succeeds, even with allocations on several threads.
    size_t largest = largestAllocation.load();
    while (size > largest && !largestAllocation.compare_exchange_weak(largest, size)) {
    }
}

// The runtime takes hooks in pairs.
void ignoreFree(const volatile void*) {}

} // namespace
#endif

TEST(ImageFormats, Jpeg2000SizesAreCheckedBeforeTheCodeStreamIsDecoded)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocations are seen through AddressSanitizer's hook";
#else
    // The static makes the hooks install only once per process, even when the test runs
    // repeatedly.
    static const bool hooked =
        __sanitizer_install_malloc_and_free_hooks(trackAllocation, ignoreFree);
    ASSERT_TRUE(hooked);
    TemporaryDirectory directory;
    for (Format format : {Format::J2k, Format::Jp2}) {
        Bytes file = saved(colourRamp(16, 16), format);
        // 0xFF4F starts the code stream and 0xFF51 is the SIZ marker; the image size follows eight
        // bytes after the start, past the marker, length and capabilities fields.
        const uint8_t start[] = {0xFF, 0x4F, 0xFF, 0x51};
        const auto stream = std::search(file.begin(), file.end(), start, start + 4);
        ASSERT_LT(stream + 32, file.end());
        // A grid 838860811 x 1280 of tiles 8388619 x 5: OpenJPEG would set up 25600 tiles.
        uint8_t* size = &*stream + 8;
        putBigEndian(size, 838860811);
        putBigEndian(size + 4, 1280);
        putBigEndian(size + 16, 8388619);
        putBigEndian(size + 20, 5);
        // The counter is reset per format, so each load's peak is measured on its own.
        largestAllocation = 0;
        Image picture;
        EXPECT_FALSE(picture.loadFromMemory(file.data(), file.size(), format));
        EXPECT_NE(picture.lastError().find("larger than allowed"), std::string::npos)
            << picture.lastError();
        // A load refused from the header alone allocates less than 16 MiB, whereas setting up the
        // tiles would exceed it.
        EXPECT_LT(largestAllocation.load(), size_t(16) << 20);
    }
#endif
}

TEST(ImageFormats, TheFirstBytesDecideBeforeTheFileIsRead)
{
    // Sparse files: their size costs no disk, reading them whole would cost memory and time.
    TemporaryDirectory directory;
    const Bytes png = saved(colourRamp(), Format::Png);
    // Only these few bytes are written; the rest of each file is a hole after the resize.
    const std::pair<const char*, Bytes> heads[] = {
        {"words", Bytes{'j', 'u', 's', 't', ' ', 'w', 'o', 'r', 'd', 's'}},
        {"png", Bytes(png.begin(), png.begin() + 8)},
    };
    for (const auto& [name, head] : heads) {
        {
            std::ofstream file(name, std::ios::binary);
            file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        }
        // Each file becomes one byte over 1 GiB, so a load that read the file before checking its
        // start would use that much memory.
        std::filesystem::resize_file(name, (uintmax_t(1) << 30) + 1);
    }
    Image picture;
    EXPECT_FALSE(picture.load("words"));
    // The plain-text head is refused as an unknown format without reading further.
    EXPECT_NE(picture.lastError().find("not a picture of a known format"), std::string::npos)
        << picture.lastError();
    EXPECT_FALSE(picture.load("png"));
    // A PNG signature alone is enough to identify the file, and the oversized file is then refused
    // by its size.
    EXPECT_NE(picture.lastError().find("allowed size"), std::string::npos) << picture.lastError();
}

TEST(ImageFormats, ExplicitFormatsAreNeverGuessed)
{
    TemporaryDirectory directory;
    const Bytes png = saved(colourRamp(), Format::Png);
    // Valid PNG bytes must fail under each of these other formats instead of being recognised by
    // content.
    for (Format other : {Format::Bmp, Format::Tga, Format::Jpeg, Format::Tiff, Format::Pcx}) {
        Image picture;
        EXPECT_FALSE(picture.loadFromMemory(png.data(), png.size(), other));
    }
    Image picture;
    EXPECT_FALSE(picture.load("missing.png"));
    // The message for a missing file names the path.
    EXPECT_NE(picture.lastError().find("missing.png"), std::string::npos);
    const char text[] = "just some words, not a picture";
    EXPECT_FALSE(picture.loadFromMemory(reinterpret_cast<const uint8_t*>(text), sizeof text));
    // The failed loads above leave the picture invalid, so saving it must fail.
    EXPECT_FALSE(picture.save("picture", Format::Png));
    EXPECT_FALSE(colourRamp().save("no-such-folder/picture.png", Format::Png));
    // A 300 by 300 picture is refused as an icon, while the 37 by 23 ramp was accepted as one.
    EXPECT_FALSE(colourRamp(300, 300).save("icon.ico", Format::Ico));
}

TEST(ImageOperations, ResamplingToTheSameSizeKeepsEveryPixel)
{
    for (auto mode : {Image::ResampleMode::Bilinear, Image::ResampleMode::Nearest,
                      Image::ResampleMode::Bicubic}) {
        Image picture = colourRamp();
        // One changed alpha value checks that the alpha plane is carried through resampling
        // unchanged too.
        picture.alphaCreate();
        picture.setAlpha(3, 4, 17);
        const Image before = picture;
        ASSERT_TRUE(picture.resample(37, 23, mode));
        EXPECT_EQ(largestDifference(picture, before), 0) << int(mode);
        Image grey = greyRamp();
        ASSERT_TRUE(grey.resample(37, 23, mode));
        EXPECT_EQ(largestDifference(grey, greyRamp()), 0) << int(mode);
    }
}

TEST(ImageOperations, ResamplesByEachMode)
{
    Image picture;
    ASSERT_TRUE(picture.create(2, 1, 8));
    picture.row(0)[0] = 0;
    picture.row(0)[1] = 200;

    Image nearest = picture;
    ASSERT_TRUE(nearest.resample(4, 2, Image::ResampleMode::Nearest));
    EXPECT_TRUE(nearest.isGrayScale());
    const uint8_t expectedNearest[] = {0, 0, 200, 200};
    // Scaling 2 to 4 wide and 1 to 2 high, each source pixel covers two columns, and the new row 1
    // repeats row 0.
    EXPECT_TRUE(std::equal(expectedNearest, expectedNearest + 4, nearest.row(1)));

    Image bilinear = picture;
    ASSERT_TRUE(bilinear.resample(4, 1, Image::ResampleMode::Bilinear));
    // Sample centres map to source positions (i + 0.5) / 2 - 0.5, that is -0.25, 0.25, 0.75 and
    // 1.25; clamping the ends to the source gives 0, 50, 150 and 200.
    const uint8_t expectedBilinear[] = {0, 50, 150, 200};
    EXPECT_TRUE(std::equal(expectedBilinear, expectedBilinear + 4, bilinear.row(0)));

    // Sample 8 of 16 lies at 33.5 of 64 on the ramp 0 to 255.
    Image bicubic = colourRamp(64, 64);
    ASSERT_TRUE(bicubic.resample(16, 16, Image::ResampleMode::Bicubic));
    EXPECT_EQ(bicubic.width(), 16);
    // Each output pixel spans 4 source pixels, so centre 8.5 maps to 8.5 × 4 - 0.5 = 33.5, where
    // the ramp's red is 33.5 × 255 / 63, about 135.6.
    EXPECT_NEAR(bicubic.pixelColor(8, 8).r, 33.5 * 255 / 63, 1.0);

    // A palette picture is blended in colour.
    Image palette;
    ASSERT_TRUE(palette.create(2, 1, 8));
    palette.setPaletteColor(1, {200, 0, 0, 255});
    // Index 0 holds black and index 1 the palette red, so the blend must mix colours, not index
    // numbers.
    palette.row(0)[1] = 1;
    ASSERT_TRUE(palette.resample(4, 1, Image::ResampleMode::Bilinear));
    EXPECT_EQ(palette.bitsPerPixel(), 24);
    // The result widens to 24 bits; pixel 1 lies a quarter of the way from black to (200, 0, 0),
    // giving 50.
    EXPECT_TRUE(sameColour(palette.pixelColor(1, 0), {50, 0, 0, 255}));

    EXPECT_FALSE(picture.resample(0, 5));
    EXPECT_FALSE(Image().resample(5, 5));
}

TEST(ImageOperations, NegativeGreyLightAndMean)
{
    Image picture = colourRamp();
    const Image before = picture;
    ASSERT_TRUE(picture.negative());
    // Pixel (0, 0) of the ramp is (0, 0, 60), and its negative is (255, 255, 195); applying
    // negative twice must restore every pixel.
    EXPECT_TRUE(sameColour(picture.pixelColor(0, 0), {255, 255, 195, 255}));
    ASSERT_TRUE(picture.negative());
    EXPECT_EQ(largestDifference(picture, before), 0);

    // Five pixels of mean 200.6: the detail map import darkens them by 73.
    Image detail;
    ASSERT_TRUE(detail.create(5, 1, 24));
    const uint8_t values[] = {200, 201, 201, 200, 201};
    for (int x = 0; x < 5; ++x)
        detail.setPixelColor(x, 0, {values[x], values[x], values[x], 255});
    EXPECT_FLOAT_EQ(detail.mean(), 200.6f);
    // int truncates toward zero: 127 - 200.6 = -73.6 becomes -73.
    EXPECT_EQ(int(127 - detail.mean()), -73);
    detail.setPixelColor(4, 0, {255, 10, 100, 255});
    ASSERT_TRUE(detail.light(-73));
    EXPECT_TRUE(sameColour(detail.pixelColor(0, 0), {127, 127, 127, 255}));
    // The last pixel was changed to (255, 10, 100); lightening by -73 gives 182, clamps 10 - 73 to
    // 0, and gives 27.
    EXPECT_TRUE(sameColour(detail.pixelColor(4, 0), {182, 0, 27, 255}));
    ASSERT_TRUE(detail.light(200));
    // Adding 200 clamps 382 to 255, while 0 and 27 become 200 and 227.
    EXPECT_TRUE(sameColour(detail.pixelColor(4, 0), {255, 200, 227, 255}));

    Image grey = greyRamp();
    grey.light(-10);
    EXPECT_TRUE(grey.isGrayScale());
    // Row 0 starts at 0 and clamps at 0; row 5 starts at 15, which becomes 5, and the picture
    // stays 8-bit grey.
    EXPECT_EQ(grey.row(0)[0], 0);
    EXPECT_EQ(grey.row(5)[0], 5);
    ASSERT_TRUE(grey.increaseBpp(24));
    EXPECT_EQ(grey.bitsPerPixel(), 24);
    EXPECT_TRUE(sameColour(grey.pixelColor(0, 5), {5, 5, 5, 255}));
    // increaseBpp only widens: going from 24 back to 8 bits is refused.
    EXPECT_FALSE(grey.increaseBpp(8));
}

TEST(ImageOperations, MixesTwoMasksChannelByChannel)
{
    struct Case
    {
        Image::MixOperation operation;
        uint8_t result[3];
    };
    // a = (200, 100, 12), b = (100, 200, 10)
    const Case cases[] = {{Image::MixOperation::Add, {255, 255, 22}},
                          {Image::MixOperation::Subtract, {100, 0, 2}},
                          {Image::MixOperation::And, {64, 64, 8}},
                          {Image::MixOperation::Or, {236, 236, 14}},
                          {Image::MixOperation::Xor, {172, 172, 6}}};
    for (const Case& c : cases) {
        Image a, b;
        ASSERT_TRUE(a.create(2, 2, 24));
        // The 1 by 1 source only covers pixel (0, 0) of the 2 by 2 target; the rest must stay as
        // it was, and the target's alpha of 40 is kept.
        ASSERT_TRUE(b.create(1, 1, 24));
        a.alphaCreate();
        a.setPixelColor(0, 0, {200, 100, 12, 40}, true);
        a.setPixelColor(1, 1, {200, 100, 12, 40}, true);
        b.setPixelColor(0, 0, {100, 200, 10, 255});
        ASSERT_TRUE(a.mix(b, c.operation));
        EXPECT_TRUE(sameColour(a.pixelColor(0, 0), {c.result[0], c.result[1], c.result[2], 40}))
            << int(c.operation);
        EXPECT_TRUE(sameColour(a.pixelColor(1, 1), {200, 100, 12, 40})); // outside the source
    }

    Image mask = greyRamp();
    Image white;
    ASSERT_TRUE(white.create(37, 23, 8));
    white.clear(255);
    Image combined = mask;
    ASSERT_TRUE(combined.mix(white, Image::MixOperation::And));
    EXPECT_TRUE(combined.isGrayScale());
    // And with white leaves every grey value, and the result stays 8-bit grey.
    EXPECT_EQ(largestDifference(combined, mask), 0);
    // Subtracting white takes every value to 0, so the mean becomes exactly 0.
    ASSERT_TRUE(combined.mix(white, Image::MixOperation::Subtract));
    EXPECT_EQ(combined.mean(), 0.0f);
    Image colour = colourRamp();
    ASSERT_TRUE(combined.mix(colour, Image::MixOperation::Add));
    // Mixing a colour source into a grey target widens it to 24 bits; adding to all zeros yields
    // the colour ramp itself.
    EXPECT_EQ(combined.bitsPerPixel(), 24);
    EXPECT_EQ(largestDifference(combined, colour), 0);
}

TEST(ImageOperations, AlphaPlanesAndPixelArrays)
{
    Image picture = colourRamp(4, 2);
    Image alpha;
    // Splitting fails on a picture without an alpha plane.
    EXPECT_FALSE(picture.alphaSplit(alpha));
    ASSERT_TRUE(picture.alphaCreate());
    EXPECT_EQ(picture.alpha(3, 1), 255);
    picture.setPixelColor(3, 1, {1, 2, 3, 44}, true);
    // Without the final true only the colour is written, so pixel (2, 1) keeps alpha 255.
    picture.setPixelColor(2, 1, {1, 2, 3, 45});
    ASSERT_TRUE(picture.alphaSplit(alpha));
    EXPECT_TRUE(alpha.isGrayScale());
    EXPECT_EQ(alpha.row(1)[3], 44);
    EXPECT_EQ(alpha.row(1)[2], 255);
    picture.clearAlpha(7);
    EXPECT_EQ(picture.alpha(3, 1), 7);
    EXPECT_EQ(picture.alpha(0, 0), 7);
    alpha.clearAlpha(7);
    // clearAlpha does not add an alpha plane to a picture that has none.
    EXPECT_FALSE(alpha.hasAlpha());

    // Two rows of 32-bit pixels, top row first, rows padded to 12 bytes.
    const uint8_t bgra[] = {1, 2,  3,  4,  5,  6,  7,  8,  0, 0, 0, 0,
                            9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0};
    Image fromArray;
    // The final true means the array's first row is the top row, so bytes 1 to 4 land at (0, 1)
    // and are read as blue, green, red, alpha.
    ASSERT_TRUE(fromArray.createFromArray(bgra, 2, 2, 32, 12, true));
    EXPECT_TRUE(sameColour(fromArray.pixelColor(0, 1), {3, 2, 1, 4}));
    EXPECT_TRUE(sameColour(fromArray.pixelColor(1, 0), {15, 14, 13, 16}));
    // With false the first array row is row 0, the bottom; its second 24-bit pixel is bytes 4, 5
    // and 6, read as blue, green, red.
    ASSERT_TRUE(fromArray.createFromArray(bgra, 2, 2, 24, 12, false));
    EXPECT_FALSE(fromArray.hasAlpha());
    EXPECT_TRUE(sameColour(fromArray.pixelColor(1, 0), {6, 5, 4, 255}));
    // Four 32-bit pixels need 16 bytes per row, more than the 12-byte stride, so the array is
    // refused.
    EXPECT_FALSE(fromArray.createFromArray(bgra, 4, 2, 32, 12, false));

    // An 8-bit grey picture takes the grey nearest to a colour.
    Image grey = greyRamp(2, 2);
    grey.setPixelColor(0, 0, {90, 90, 90, 255});
    // The grey nearest to a colour is the mean of its channels: (10 + 20 + 40) / 3 = 23.3, stored
    // as 23, unlike the weighted pixelGray.
    grey.setPixelColor(1, 0, {10, 20, 40, 255});
    EXPECT_EQ(grey.row(0)[0], 90);
    EXPECT_EQ(grey.row(0)[1], 23);
}

} // namespace
