/*
 * Clears by starting a new stamp; every stored stamp is wiped only when the counter wraps to zero.
 */
#include "engine/objects/testedfaces.h"

#include <algorithm>

void TestedFaces::clear(size_t faceCount)
{
    if (stamps.size() < faceCount)
        stamps.resize(faceCount, current);
    if (++current == 0) {
        std::fill(stamps.begin(), stamps.end(), 0);
        current = 1;
    }
}
