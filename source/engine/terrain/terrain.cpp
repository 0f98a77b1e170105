#include "engine/terrain/terrain.h"

#include "engine/terrain/lineofsight.h"

#include <cstdio>

Terrain* gTerrain = nullptr;

namespace {

constexpr const char* heightmapPicture = "heightmap.png";
constexpr Vec3 upNormal(0, 1, 0);

} // namespace

Terrain::Terrain() : Module("Terrain")
{
    gTerrain = this;
}

Terrain::~Terrain()
{
    gTerrain = nullptr;
}

int Terrain::loadHeightmap(const std::string& directory)
{
    heightmap = std::make_unique<Heightmap>(directory, heightmapPicture);
    size = heightmap->getSize();
    return size == 0 ? E_FAIL : 0;
}

int Terrain::unloadHeightmap()
{
    heightmap.reset();
    lightmap.reset();
    return 0;
}

std::string Terrain::getStatusText()
{
    char text[64];
    std::snprintf(text, sizeof text, "Terrain Tiles rendered: %03d, Polygons: %06d",
                  renderedTileCount, polygonCount);
    return text;
}

float Terrain::getHeight(float x, float z) const
{
    return heightmap ? heightmap->interpolatedRelativeHeight(x, z) : 0.0f;
}

float Terrain::getSmoothHeight(float x, float z) const
{
    return heightmap ? heightmap->smoothRelativeHeight(x, z) : 0.0f;
}

float Terrain::getGridHeight(int x, int z) const
{
    return heightmap ? heightmap->relativeHeight(x, z) : 0.0f;
}

Vec3 Terrain::getNormal(float x, float z) const
{
    return heightmap ? heightmap->interpolatedNormal(x, z) : upNormal;
}

LightmapColor Terrain::getLightmapColor(int x, int z) const
{
    return lightmap ? lightmap->color(x, z) : LightmapColor{};
}

float Terrain::getMaxHeight() const
{
    return heightmap ? heightmap->getRelativeScale() * 255 : 0.0f;
}

float Terrain::metersToUnits(float metres, bool relativeToLowest) const
{
    if (!heightmap || heightmap->getMetresPerLevel() < 0.00001f)
        return 0;
    if (relativeToLowest)
        metres -= float(heightmap->getLowestHeight());
    return metres / heightmap->getMetresPerLevel() * heightmap->getRelativeScale();
}

bool Terrain::isMirrored() const
{
    return quadTree.isMirrored();
}

bool Terrain::isLineFree(Vec3 start, Vec3 end, int* blockedCell, bool exact) const
{
    return !heightmap || LineOfSight(*heightmap).isLineFree(start, end, blockedCell, exact);
}

bool Terrain::intersectCell(const Vec3& start, const Vec3& direction, int x, int z) const
{
    return heightmap && LineOfSight(*heightmap).intersectCell(start, direction, x, z);
}
