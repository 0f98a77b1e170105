// Loads and saves a 1024 x 1024 colour picture as PNG and as JPEG (quality 100) through Image's
// own codecs and, for the same files in the same run, through Magick++ (reading includes taking
// the pixels out as 8-bit rows, which is what a picture class needs). Like for like ("Magick"),
// Magick++ writes PNG at our zlib level 3 with adaptive filters and JPEG with full-resolution
// colour (4:4:4) and the standard Huffman tables, and both read the same file: compare "Ours"
// with "Magick". "MagickDefault" writes with ImageMagick's own choices (PNG at zlib level 7, JPEG
// with optimised Huffman tables): "Ours" against it shows what our choices gain or cost, in time
// and in bytes.
#include "data/image.h"

#include <benchmark/benchmark.h>

// After benchmark.h: Magick++ declares assert's failure handler inside its own namespace, which
// hides it from the assertions of headers included after it when NDEBUG is not set.
#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int side = 1024;

// A terrain-like texture: smooth waves with a little deterministic grain.
Image makeTexture()
{
    Image picture;
    picture.create(side, side, 24);
    uint32_t state = 12345;
    for (int y = 0; y < side; ++y) {
        uint8_t* row = picture.row(y);
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 27) - 16;
            const double wave = std::sin(x / 37.0) * std::cos(y / 53.0);
            row[3 * x] = uint8_t(std::clamp(90 + int(50 * wave) + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(120 + int(70 * wave) + grain, 0, 255));
            row[3 * x + 2] =
                uint8_t(std::clamp(100 + int(40 * std::sin(y / 29.0)) + grain, 0, 255));
        }
    }
    picture.setJpegQuality(100);
    return picture;
}

const Image& texture()
{
    static const Image picture = makeTexture();
    return picture;
}

std::string pathFor(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// The same picture as a Magick++ image, top row first, at the given quality (0 = ImageMagick's
// default); set up to write as our codecs do when likeOurs is set. For PNG the quality's tens are
// the zlib level and its ones the filter (5: adaptive).
Magick::Image magickTexture(size_t quality, bool likeOurs)
{
    const Image& picture = texture();
    std::vector<uint8_t> topDown(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y)
        std::copy_n(picture.row(side - 1 - y), side * 3, topDown.data() + size_t(y) * side * 3);
    Magick::Image image(side, side, "BGR", MagickCore::CharPixel, topDown.data());
    if (quality > 0)
        image.quality(quality);
    if (likeOurs) {
        // As our JPEG writer at quality 90 and above: full colour resolution, standard tables.
        image.defineValue("jpeg", "sampling-factor", "1x1,1x1,1x1");
        image.defineValue("jpeg", "optimize-coding", "false");
    }
    return image;
}

void saveOurs(benchmark::State& state, Image::Format format, const char* name)
{
    const std::string path = pathFor(name);
    for (auto _ : state)
        if (!texture().save(path, format))
            state.SkipWithError("saving failed");
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

void saveMagick(benchmark::State& state, const char* coder, size_t quality, bool likeOurs,
                const char* name)
{
    Magick::InitializeMagick(nullptr);
    Magick::Image image = magickTexture(quality, likeOurs);
    const std::string path = pathFor(name);
    for (auto _ : state)
        image.write(std::string(coder) + ":" + path);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
}

void loadOurs(benchmark::State& state, Image::Format format, const char* name)
{
    const std::string path = pathFor(name);
    texture().save(path, format);
    for (auto _ : state) {
        Image picture;
        if (!picture.load(path))
            state.SkipWithError("loading failed");
        benchmark::DoNotOptimize(picture.row(0));
    }
}

void loadMagick(benchmark::State& state, Image::Format format, const char* coder, const char* name)
{
    Magick::InitializeMagick(nullptr);
    const std::string path = pathFor(name);
    texture().save(path, format);
    std::vector<uint8_t> pixels(size_t(side) * side * 3);
    for (auto _ : state) {
        Magick::Image image;
        image.read(std::string(coder) + ":" + path);
        image.write(0, 0, side, side, "BGR", MagickCore::CharPixel, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK_CAPTURE(saveOurs, PngOurs, Image::Format::Png, "quorvant-bench-ours.png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveMagick, PngMagick, "PNG", 35, true, "quorvant-bench-magick.png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveMagick, PngMagickDefault, "PNG", 0, false,
                  "quorvant-bench-magick-default.png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveOurs, JpegOurs, Image::Format::Jpeg, "quorvant-bench-ours.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveMagick, JpegMagick, "JPEG", 100, true, "quorvant-bench-magick.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveMagick, JpegMagickDefault, "JPEG", 100, false,
                  "quorvant-bench-magick-default.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadOurs, PngOurs, Image::Format::Png, "quorvant-bench-load.png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadMagick, PngMagick, Image::Format::Png, "PNG", "quorvant-bench-load.png")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadOurs, JpegOurs, Image::Format::Jpeg, "quorvant-bench-load.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadMagick, JpegMagick, Image::Format::Jpeg, "JPEG", "quorvant-bench-load.jpg")
    ->Unit(benchmark::kMillisecond);

} // namespace
