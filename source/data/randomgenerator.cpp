/*
 * Seeds a run with its fixed seed, or else the current time in seconds.
 */
#include "data/randomgenerator.h"

#include <ctime>

void RandomGenerator::seedFromTime()
{
    setSeed(uint32_t(std::time(nullptr)));
}

void RandomGenerator::seedForRun(std::optional<uint32_t> fixedSeed)
{
    if (fixedSeed)
        setSeed(*fixedSeed);
    else
        seedFromTime();
}
