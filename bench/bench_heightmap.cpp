// Time per call of the heightmap's interpolated height and slope queries on a 1024 x 1024 map,
// the queries the texture and object generators make once per sample.
#include "benchheightmap.h"
#include "data/cornerweighttable.h"
#include "data/heightmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int mapSize = 1024;

struct Position
{
    float x, y;
};

// Rolling hills written as "heightmap.png" with "heightmap.txt" into the folder.
void writeHills(const std::filesystem::path& folder, bool tileable)
{
    const auto hills = [](int x, int y) {
        return int(127.5 + 90 * (std::sin(x * 0.021) * std::cos(y * 0.017) +
                                 0.3 * std::sin((x + 2 * y) * 0.093)));
    };
    writeHeightmapFiles(folder, mapSize, hills, 2000, tileable);
}

// Scattered positions from a fixed linear congruential sequence, partly outside the grid.
std::vector<Position> scatteredPositions()
{
    std::vector<Position> positions(4096);
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1 << 24);
    };
    for (Position& p : positions)
        p = {next() * (mapSize + 64) - 32, next() * (mapSize + 64) - 32};
    return positions;
}

// Quarter-cell steps along one row, as a generator scans its tiles.
std::vector<Position> rowPositions()
{
    std::vector<Position> positions(4096);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = {float(i) * 0.25f, 517.3f};
    return positions;
}

class HeightmapFixture : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State& state) override
    {
        createCornerWeightTable(1000);
        writeHills(folder, state.range(0) != 0);
        map = std::make_unique<Heightmap>(folder.string() + "/", "heightmap.png");
        positions = state.range(1) != 0 ? rowPositions() : scatteredPositions();
    }

    void TearDown(const benchmark::State&) override
    {
        map.reset();
        destroyCornerWeightTable();
        std::filesystem::remove_all(folder);
    }

    // Calls query once per iteration, cycling through the positions.
    template <typename Query> void run(benchmark::State& state, Query query)
    {
        if (map->getSize() != mapSize) {
            state.SkipWithError("the heightmap did not load");
            return;
        }
        size_t i = 0;
        for (auto _ : state) {
            const Position& p = positions[i++ & (positions.size() - 1)];
            benchmark::DoNotOptimize(query(p));
        }
        state.SetItemsProcessed(state.iterations());
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "quorvant-bench-heightmap";
    std::unique_ptr<Heightmap> map;
    std::vector<Position> positions;
};

BENCHMARK_DEFINE_F(HeightmapFixture, interpolatedRelativeHeight)(benchmark::State& state)
{
    run(state, [this](const Position& p) { return map->interpolatedRelativeHeight(p.x, p.y); });
}

BENCHMARK_DEFINE_F(HeightmapFixture, smoothRelativeHeight)(benchmark::State& state)
{
    run(state, [this](const Position& p) { return map->smoothRelativeHeight(p.x, p.y); });
}

BENCHMARK_DEFINE_F(HeightmapFixture, smoothHeight)(benchmark::State& state)
{
    run(state, [this](const Position& p) { return map->smoothHeight(p.x, p.y); });
}

BENCHMARK_DEFINE_F(HeightmapFixture, interpolatedSlope)(benchmark::State& state)
{
    run(state, [this](const Position& p) { return map->interpolatedSlope(p.x, p.y); });
}

BENCHMARK_DEFINE_F(HeightmapFixture, slope)(benchmark::State& state)
{
    run(state, [this](const Position& p) { return map->slope(int(p.x), int(p.y)); });
}

// Arguments: tileable (0 mirrored, 1 tileable), positions (0 scattered, 1 along a row).
#define HEIGHTMAP_CASES ArgNames({"tileable", "row"})->ArgsProduct({{0, 1}, {0, 1}})
BENCHMARK_REGISTER_F(HeightmapFixture, interpolatedRelativeHeight)->HEIGHTMAP_CASES;
BENCHMARK_REGISTER_F(HeightmapFixture, smoothRelativeHeight)->HEIGHTMAP_CASES;
BENCHMARK_REGISTER_F(HeightmapFixture, smoothHeight)->HEIGHTMAP_CASES;
BENCHMARK_REGISTER_F(HeightmapFixture, interpolatedSlope)->HEIGHTMAP_CASES;
BENCHMARK_REGISTER_F(HeightmapFixture, slope)->HEIGHTMAP_CASES;

} // namespace
