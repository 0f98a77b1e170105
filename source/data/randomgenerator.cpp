#include "data/randomgenerator.h"

#include <ctime>

void RandomGenerator::seedForRun(std::optional<uint32_t> fixedSeed)
{
    setSeed(fixedSeed ? *fixedSeed : uint32_t(std::time(nullptr)));
}
