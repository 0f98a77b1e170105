// The terrain module: the landscape's ground, drawn as square tiles with levels of detail in the
// 3 x 3 copies of the landscape, and the height, normal, light and line-of-sight queries of the
// other modules. The engine owns one, the environment page a device-less one for its shadows;
// both are reached through gTerrain, which designates the one constructed last. The engine's
// terrain lives on the GUI thread; the queries read only and may run on other threads while
// nothing loads or unloads the heightmap.
#pragma once

#include "data/heightmap.h"
#include "data/lightmap.h"
#include "data/vec3.h"
#include "engine/common/quadtree.h"
#include "engine/common/stateblockpair.h"
#include "engine/module.h"
#include "engine/statusprovider.h"
#include "engine/terrain/terraintile.h"

#include "d3d9.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Terrain : public Module, public StatusProvider
{
public:
    Terrain();
    ~Terrain() override;

    // Loads the heightmap and lightmap of the configuration's engine folder and creates the tiles,
    // the shared index buffers, the detail texture and the state block. On a failure everything
    // made so far is released again and the status returned.
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;
    // Culls the tiles for the camera and measures their distances to the eye. Returns 0.
    int update() override;
    // Draws the visible tiles of every copy in the normal, mirror or depth pass. Returns 0.
    int render(int pass) override;

    // Device-less set-up: only the heightmap of directory (ending in "/") + "heightmap.png".
    // E_FAIL when it holds no samples.
    int loadHeightmap(const std::string& directory);
    // Forgets the heightmap and the lightmap. Returns 0.
    int unloadHeightmap();

    std::string getStatusText() override;

    // The queries; positions are world positions (x and z in cells, y in height units). Valid
    // while a heightmap is loaded; without one the ground is flat at height 0 and lit white.
    // The surface the tiles draw: the two triangles of the cell.
    float getHeight(float x, float z) const;
    // The rounded, corner-weighted surface.
    float getSmoothHeight(float x, float z) const;
    // One sample; indices outside the map are folded as the heightmap folds them.
    float getGridHeight(int x, int z) const;
    Vec3 getNormal(float x, float z) const;
    // Needs the lightmap that only createGeometry loads; white outside the map.
    LightmapColor getLightmapColor(int x, int z) const;
    // The height of grey level 255.
    float getMaxHeight() const;
    // An altitude (relativeToLowest) or a length in metres as height units; 0 for a flat range.
    float metersToUnits(float metres, bool relativeToLowest) const;
    // The copies around the landscape are mirror images (the heightmap is not tileable).
    bool isMirrored() const;
    // Whether the ground leaves the line from start to end free; see LineOfSight.
    bool isLineFree(Vec3 start, Vec3 end, int* blockedCell, bool exact) const;
    bool intersectCell(const Vec3& start, const Vec3& direction, int x, int z) const;

    // Triangles and tile copies drawn by the last render, whichever pass it drew.
    int polygonCount = 0;
    int renderedTileCount = 0;
    // Set and cleared by the terrain's console commands.
    bool wireframe = false;
    int tilesPerSide = 0;
    // The heightmap's samples per side; 0 while none is loaded.
    int size = 0;

    // Tile (x, y) at index x + tilesPerSide y; empty without geometry.
    std::vector<TerrainTile> tiles;

private:
    int createAll();
    int createTiles();
    int createIndexBuffers();
    int loadDetailTexture();
    int createStateBlocks();
    void releaseAll();
    void drawTile(TerrainTile& tile, int pass, int copy);

    std::unique_ptr<Heightmap> heightmap;
    std::unique_ptr<Lightmap> lightmap;
    QuadTree quadTree;
    IDirect3DDevice9* device = nullptr;
    std::array<IDirect3DIndexBuffer9*, 4> gridIndexBuffers{};
    // Own level i joined to neighbour level j at 4 i + j.
    std::array<IDirect3DIndexBuffer9*, 16> rowSeamIndexBuffers{};
    std::array<IDirect3DIndexBuffer9*, 16> columnSeamIndexBuffers{};
    IDirect3DTexture9* detailTexture = nullptr;
    StateBlockPair states;
};

extern Terrain* gTerrain;
