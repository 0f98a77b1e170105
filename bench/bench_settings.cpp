// Writes and reads back a "rivers.txt"-shaped settings file: group "rivers", one element of
// seven keys per wet cell. The time per element must stay flat as the file grows.
#include "data/settingsfile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// x wraps at 1024 and each float cycles with its own period, so i = 2050 writes x = 2, y = 2 and
// tu = 0.5.
void writeRivers(const std::string& path, int elements)
{
    SettingsFile file;
    file.open(path, SettingsFile::ModeWrite);
    file.writeGroupBegin("rivers");
    for (int i = 0; i < elements; ++i) {
        file.writeElementBegin(i);
        file.writeInt("x", i % 1024);
        file.writeInt("y", i / 1024);
        file.writeFloat("amount", 0.001f * float(i % 977));
        file.writeFloat("streamStrength", 0.5f + 0.0001f * float(i % 313));
        file.writeFloat("tu", 0.25f * float(i % 4));
        file.writeFloat("tv", 0.125f * float(i % 8));
        file.writeBool("border", i % 3 == 0);
        file.writeElementEnd();
    }
    file.writeGroupEnd();
    file.close();
}

int readRivers(const std::string& path)
{
    SettingsFile file;
    file.open(path, SettingsFile::ModeRead);
    file.readGroupBegin("rivers");
    int count = 0;
    int x = 0, y = 0;
    // Each element overwrites these values and they are never compared; only the element count is
    // checked.
    float amount = 0, streamStrength = 0, tu = 0, tv = 0;
    bool border = false;
    // Reading stops when readElementBegin returns false; each element is asked for by the index it
    // was written with, counting from 0.
    while (file.readElementBegin(count)) {
        file.readInt("x", &x);
        file.readInt("y", &y);
        file.readFloat("amount", &amount);
        file.readFloat("streamStrength", &streamStrength);
        file.readFloat("tu", &tu);
        file.readFloat("tv", &tv);
        file.readBool("border", &border);
        file.readElementEnd();
        ++count;
    }
    file.readGroupEnd();
    return count;
}

void writeAndReadRivers(benchmark::State& state)
{
    const int elements = int(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() / "quorvant-bench-rivers.txt").string();
    for (auto _ : state) {
        writeRivers(path, elements);
        // A count that differs from the number written marks the run as failed.
        if (readRivers(path) != elements)
            state.SkipWithError("elements lost in the round trip");
    }
    std::filesystem::remove(path);
    // Items count whole elements, each written and read once per iteration.
    state.SetItemsProcessed(state.iterations() * elements);
    // An invariant rate with kInvert reports seconds per element: 200000 elements in 400 ms show 2
    // microseconds each.
    state.counters["per_element"] =
        benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// Sizes 20 times apart show whether per_element stays flat.
BENCHMARK(writeAndReadRivers)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
