// Loading part of bench_layer: 64 JPEG tiles of 512 x 512 through D3DXCreateTextureFromFileExA
// with full mip chains, as DXT1 (one call: decode, filter, compress) and as X8R8G8B8 (the same
// load without compression).
#include "benchdevice.h"
#include "d3dx9.h"
#include "data/image.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int tileCount = 64;
constexpr int tileSide = 512;

// Writes the tiles once into a temporary folder: smooth colour waves with some grain, like
// terrain pictures, from a small generator of our own.
const std::vector<std::string>& tiles()
{
    static const std::vector<std::string> names = [] {
        const auto folder = std::filesystem::temp_directory_path() / "quorvant_bench_tiles";
        std::filesystem::create_directories(folder);
        std::vector<std::string> result;
        uint32_t seed = 12345;
        for (int t = 0; t < tileCount; ++t) {
            Image image;
            image.create(tileSide, tileSide, 24);
            for (int y = 0; y < tileSide; ++y) {
                uint8_t* row = image.row(y);
                for (int x = 0; x < tileSide; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    const int grain = int((seed >> 16) & 15);
                    row[x * 3] = uint8_t((x + t * 8) / 4 + grain);
                    row[x * 3 + 1] = uint8_t(96 + (y / 8) % 64 + grain);
                    row[x * 3 + 2] = uint8_t(((x ^ y) >> 3) + grain);
                }
            }
            result.push_back((folder / ("terrain_" + std::to_string(t) + ".jpg")).string());
            image.save(result.back(), Image::Format::Jpeg);
        }
        return result;
    }();
    return names;
}

void loadTiles(benchmark::State& state, D3DFORMAT format)
{
    const std::vector<std::string>& names = tiles();
    BenchDevice bench(64, 64);
    if (!bench.device) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            IDirect3DTexture9* texture = nullptr;
            if (FAILED(D3DXCreateTextureFromFileExA(
                    bench.device, name.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0, format,
                    D3DPOOL_MANAGED, D3DX_FILTER_BOX | D3DX_FILTER_MIRROR,
                    D3DX_FILTER_BOX | D3DX_FILTER_MIRROR, 0, nullptr, nullptr, &texture))) {
                state.SkipWithError("load failed");
                return;
            }
            texture->Release();
        }
    }
    state.counters["tiles/s"] =
        benchmark::Counter(double(tileCount), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadTilesAsDxt1(benchmark::State& state)
{
    loadTiles(state, D3DFMT_DXT1);
}

void BM_LoadTilesUncompressed(benchmark::State& state)
{
    loadTiles(state, D3DFMT_X8R8G8B8);
}

} // namespace

BENCHMARK(BM_LoadTilesAsDxt1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadTilesUncompressed)->Unit(benchmark::kMillisecond)->MinTime(3.0);
