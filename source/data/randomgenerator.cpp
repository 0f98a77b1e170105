#include "data/randomgenerator.h"

#include <ctime>

void RandomGenerator::seedFromTime()
{
    setSeed(uint32_t(std::time(nullptr)));
}
