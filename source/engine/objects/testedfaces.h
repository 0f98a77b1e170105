// The tested flags of one instance test: one flag per face of an object's collision tree, so that
// a face listed in several leaves is tested once per ray. Each ray test owns its own set, which
// lets several threads ask ray tests of the same object at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TestedFaces
{
public:
    // Clears every flag and makes room for faces 0 to faceCount - 1.
    void clear(size_t faceCount);
    // Sets the face's flag; false when it was set already.
    bool mark(int face)
    {
        uint32_t& stamp = stamps[size_t(face)];
        if (stamp == current)
            return false;
        stamp = current;
        return true;
    }

private:
    // A flag is set when its stamp equals current, so clearing is one increment.
    std::vector<uint32_t> stamps;
    uint32_t current = 0;
};
