// A landscape's terrain in memory: a square grid of grey values (0 to 255) read from a grey
// picture, the height range of "heightmap.txt" from the same folder and one normal per sample.
// Indices outside the grid wrap on a tileable map and mirror otherwise. Owned by its creator
// (the terrain module or a page) and used by one thread at a time.
#pragma once

#include "data/vec3.h"

#include <cstddef>
#include <string>
#include <vector>

class Heightmap
{
public:
    // Reads directory + "heightmap.txt" and directory + pictureName. A picture that is missing,
    // unreadable or not square gives size 0: every query then answers flat ground at the lowest
    // height.
    Heightmap(const std::string& directory, const std::string& pictureName);

    int getSize() const { return size; }
    bool isTileable() const { return tileable; }
    int getLowestHeight() const { return lowestHeight; }
    int getHighestHeight() const { return highestHeight; }
    // World units of height per grey level; one world unit is 50 metres.
    float getRelativeScale() const { return relativeScale; }
    float getMetresPerLevel() const { return metresPerLevel; }

    int grey(int x, int y) const;
    float relativeHeight(int x, int y) const;
    float height(int x, int y) const;

    // Grey value on the two triangles of the cell (x0, y0) to (x1, y1), split along the diagonal
    // from (x1, y0) to (x0, y1); x1 > x0 and y1 > y0.
    float interpolateTriangle(int x0, int y0, int x1, int y1, float x, float y) const;
    float interpolatedRelativeHeight(float x, float y) const;
    float interpolatedRelativeHeightInCell(int x0, int y0, int x1, int y1, float x, float y) const;

    // Corner-weighted values: a rounded surface through the samples.
    float smoothGrey(float x, float y) const;
    float smoothRelativeHeight(float x, float y) const;
    float smoothHeight(float x, float y) const;
    Vec3 interpolatedNormal(float x, float y) const;

    // Slopes in radians, 0 for flat ground.
    float slope(int x, int y) const;
    float interpolatedSlope(float x, float y) const;

    // Stores the grey level of the height, kept within 0 to 255; does nothing on a flat height
    // range. The normals keep their old values.
    void setHeight(int x, int y, float metres);
    // Writes the grid as a 24-bit grey PNG; false, the reason in errorText when given, when
    // nothing could be written.
    bool save(const std::string& path, std::string* errorText = nullptr) const;

    // Fold an index into 0 to size - 1 and a coordinate into 0 to size.
    int wrapIndex(int i) const;
    float wrapCoordinate(float v) const;

private:
    void loadImage(const std::string& path);
    void readHeightRange(const std::string& path);
    Vec3 computeNormal(int x, int y) const;
    size_t sampleIndex(int x, int y) const
    {
        return size_t(wrapIndex(x)) + size_t(size) * size_t(wrapIndex(y));
    }

    std::vector<int> greyValues;
    float relativeScale = 0;
    float metresPerLevel = 0;
    int size = 0;
    int lowestHeight = 0;
    int highestHeight = 1000;
    std::vector<Vec3> normals;
    bool tileable = false;
};
