// Pseudo-random integers from 0 to 32767, the range the generators' and the engine's formulas
// are written for. Each worker owns its own generator, so threads never share random state.
#pragma once

#include <cstdint>
#include <optional>

class RandomGenerator
{
public:
    static constexpr int maximum = 32767;

    explicit RandomGenerator(uint32_t seed = 1) { setSeed(seed); }

    void setSeed(uint32_t seed) { state = seed; }
    // Seeds from the current time in seconds, as a run does at its start.
    void seedFromTime();
    // Seeds with the fixed seed when there is one, otherwise from the time.
    void seedForRun(std::optional<uint32_t> fixedSeed);
    // The next number, 0 to 32767.
    int next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int(state >> 49);
    }

private:
    uint64_t state = 0;
};
