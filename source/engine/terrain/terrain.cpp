/*
 * Owns the landscape: the heightmap and lightmap, the tiles cut from the map with their textures,
 * and a quad tree that tells which tiles are visible in which copy. It also holds shared index
 * buffers for each level of detail and its seams, a detail texture and recorded drawing states.
 * createGeometry builds these in order and releases all of them on any failure; update refreshes
 * visibility and distances from the camera; render draws every visible copy of each tile. Height,
 * normal and line-of-sight queries read the heightmap and give flat defaults while none is loaded.
 * gTerrain points at the instance last constructed until it is destroyed.
 */
#include "engine/terrain/terrain.h"

#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/sky/sky.h"
#include "engine/terrain/lineofsight.h"
#include "engine/terrain/terrainindexlayout.h"

#include "d3dx9.h"

#include <cstdio>
#include <cstring>

Terrain* gTerrain = nullptr;

namespace {

constexpr const char* heightmapPicture = "heightmap.png";
constexpr const char* defaultDetailMap = "./detailmaps/default.jpg";
constexpr Vec3 upNormal(0, 1, 0);
constexpr int errorLevel = 32;
constexpr int successLevel = 18;
// Tiles are cut from the map 32 cells at a time, and the quad tree needs a power of two of them.
bool isSupportedSize(int size)
{
    // The size must be a power of two of at least cellsPerSide. 512 passes because 512 & 511 is 0;
    // 384 fails because 384 & 383 is 256; and 0 fails the first test.
    return size >= TerrainIndexLayout::cellsPerSide && (size & (size - 1)) == 0;
}

HRESULT createIndexBuffer(IDirect3DDevice9* device, const std::vector<uint16_t>& indices,
                          IDirect3DIndexBuffer9** buffer)
{
    // The whole vector is copied, so the buffer holds exactly its 16-bit indices; the managed pool
    // lets the device restore it after a reset.
    const UINT bytes = UINT(indices.size() * sizeof(uint16_t));
    HRESULT result = device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                               D3DPOOL_MANAGED, buffer, nullptr);
    if (FAILED(result)) {
        *buffer = nullptr;
        LOG_MESSAGE("Creating index buffer failed", errorLevel);
        return result;
    }
    void* data = nullptr;
    result = (*buffer)->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking index buffer failed", errorLevel);
        return result;
    }
    std::memcpy(data, indices.data(), bytes);
    (*buffer)->Unlock();
    return 0;
}

// The tile texture alone (it carries light and shadow already), mirrored at its edges; the fill
// mode is replaced by solid at render time unless the terrain draws in wireframe. Stage 0's
// texture is recorded too, so that the saved block gives back the texture the tiles replace.
void setTerrainStates(IDirect3DDevice9* device)
{
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        device->SetSamplerState(0, address, D3DTADDRESS_MIRROR);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    device->SetFVF(TerrainTile::vertexFormat);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

} // namespace

Terrain::Terrain() : Module("Terrain")
{
    gTerrain = this;
}

// Device objects are gone by now: the engine destroys the geometry first.
Terrain::~Terrain()
{
    gTerrain = nullptr;
}

int Terrain::loadHeightmap(const std::string& directory)
{
    // This replaces any heightmap already held. A map of size 0 counts as a failure but stays held
    // until unloadHeightmap.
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
    // The counts are zero-padded: 7 tiles and 1234 triangles read "Terrain Tiles rendered: 007,
    // Polygons: 001234".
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
    // This guards the division below: without a heightmap, or with almost no metres per level, the
    // result is 0.
    if (!heightmap || heightmap->getMetresPerLevel() < 0.00001f)
        return 0;
    if (relativeToLowest)
        metres -= float(heightmap->getLowestHeight());
    // With a lowest height of 100, 5 metres per level and a scale of 0.5, 300 metres relative to
    // the lowest give (300 - 100) / 5 * 0.5 = 20 units.
    return metres / heightmap->getMetresPerLevel() * heightmap->getRelativeScale();
}

bool Terrain::isMirrored() const
{
    return quadTree.isMirrored();
}

bool Terrain::isLineFree(Vec3 start, Vec3 end, int* blockedCell, bool exact) const
{
    // Without a heightmap nothing blocks the line. The walker only stores a reference to the map,
    // so building one per call is cheap.
    return !heightmap || LineOfSight(*heightmap).isLineFree(start, end, blockedCell, exact);
}

bool Terrain::intersectCell(const Vec3& start, const Vec3& direction, int x, int z) const
{
    return heightmap && LineOfSight(*heightmap).intersectCell(start, direction, x, z);
}

int Terrain::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    // The engine never destroys a module whose creation failed: what was made goes at once.
    const int result = createAll();
    if (FAILED(result)) {
        releaseAll();
        return result;
    }
    // The base class runs only after everything here has succeeded.
    return Module::createGeometry(device);
}

int Terrain::createAll()
{
    if (!gConfig)
        return E_FAIL;
    const std::string folder = gConfig->engineFolder();
    // This reloads the heightmap from the engine folder, replacing one loaded by loadHeightmap.
    heightmap = std::make_unique<Heightmap>(folder, heightmapPicture);
    size = heightmap->getSize();
    if (size == 0)
        return E_FAIL;
    if (!isSupportedSize(size)) {
        LOG_MESSAGE("Heightmap size not supported", errorLevel);
        return E_FAIL;
    }
    // The steps below run in this order and stop at the first failure; the tiles take the
    // heightmap and the device set above.
    lightmap = std::make_unique<Lightmap>(folder);
    int result = createTiles();
    if (FAILED(result))
        return result;
    result = createIndexBuffers();
    if (FAILED(result))
        return result;
    result = loadDetailTexture();
    if (FAILED(result))
        return result;
    result = createStateBlocks();
    if (FAILED(result))
        return result;
    LOG_MESSAGE("State block created OK", successLevel);
    return 0;
}

int Terrain::createTiles()
{
    // A 512-cell map gives 16 tiles per side and 256 tiles, stored row by row at x + n * y.
    tilesPerSide = size / TerrainIndexLayout::cellsPerSide;
    const int n = tilesPerSide;
    // The vector is sized once, before any tile is handed out. The neighbour links and the quad
    // tree keep pointers into it, and later growth would move the tiles.
    tiles = std::vector<TerrainTile>(size_t(n) * size_t(n));
    // A map that is not tileable makes both the tiles and the tree mirrored.
    const bool mirrored = !heightmap->isTileable();
    const std::string folder = gConfig->engineFolder() + "textures/";
    std::vector<QuadTreeItem*> items(tiles.size());
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            TerrainTile& tile = tiles[size_t(x + n * y)];
            int result = tile.init(x, y, size, mirrored, heightmap.get(), device);
            if (FAILED(result))
                return result;
            char name[64];
            std::snprintf(name, sizeof name, "terrain_%d_%d.jpg", x, y);
            result = tile.loadTexture(folder + name);
            if (FAILED(result))
                return result;
            tile.linkNeighbours(tiles.data(), n);
            items[size_t(x + n * y)] = &tile;
        }
    }
    quadTree.build(items, n, size, true, mirrored);
    LOG_MESSAGE("Terrain Tiles created OK", successLevel);
    return 0;
}

int Terrain::createIndexBuffers()
{
    using namespace TerrainIndexLayout;
    // There is one grid buffer per level of detail, shared by all tiles.
    for (int lod = 0; lod < levelCount; ++lod) {
        const int result =
            createIndexBuffer(device, gridIndices(lod), &gridIndexBuffers[size_t(lod)]);
        if (FAILED(result))
            return result;
    }
    for (int own = 0; own < levelCount; ++own) {
        for (int neighbour = 0; neighbour < levelCount; ++neighbour) {
            // There is one buffer per pair of own and neighbour level, row by row: with four
            // levels, own level 2 and neighbour level 1 use slot 9.
            const size_t slot = size_t(levelCount * own + neighbour);
            int result = createIndexBuffer(device, rowSeamIndices(own, neighbour),
                                           &rowSeamIndexBuffers[slot]);
            if (FAILED(result))
                return result;
            result = createIndexBuffer(device, columnSeamIndices(own, neighbour),
                                       &columnSeamIndexBuffers[slot]);
            if (FAILED(result))
                return result;
        }
    }
    LOG_MESSAGE("Index buffers created OK", successLevel);
    return 0;
}

// The texture page's detail map, else the program's own.
int Terrain::loadDetailTexture()
{
    HRESULT result = E_FAIL;
    // The first path that loads wins. If both fail, the second failure is returned and
    // detailTexture stays null.
    for (const std::string& path :
         {gConfig->engineFolder() + "detailmap.jpg", std::string(defaultDetailMap)}) {
        result = D3DXCreateTextureFromFileExA(
            device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_DXT1,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &detailTexture);
        if (SUCCEEDED(result)) {
            LOG_MESSAGE("Detail texture loaded OK", successLevel);
            return 0;
        }
        detailTexture = nullptr;
    }
    LOG_MESSAGE("Loading detail texture failed", errorLevel);
    return result;
}

int Terrain::createStateBlocks()
{
    return states.record(device, setTerrainStates, "Ending state block failed",
                         "Ending saved state block failed");
}

int Terrain::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return Module::destroyGeometry();
}

void Terrain::releaseAll()
{
    // Each tile releases its device objects before the vector is cleared.
    for (TerrainTile& tile : tiles)
        tile.release();
    heightmap.reset();
    lightmap.reset();
    tiles.clear();
    // The tree keeps pointers to the tiles: a new, empty tree drops them.
    quadTree = QuadTree();
    for (IDirect3DIndexBuffer9*& buffer : gridIndexBuffers)
        release(buffer);
    release(detailTexture);
    for (IDirect3DIndexBuffer9*& buffer : rowSeamIndexBuffers)
        release(buffer);
    for (IDirect3DIndexBuffer9*& buffer : columnSeamIndexBuffers)
        release(buffer);
    states.release();
}

int Terrain::update()
{
    // Without a camera, the visibility and distances stay as the last update left them.
    if (gCamera) {
        quadTree.updateVisible(gCamera->cullingView(visibilityLimit()));
        for (TerrainTile& tile : tiles)
            tile.updateDistance(gCamera->eye);
    }
    return Module::update();
}

int Terrain::render(int pass)
{
    // The depth pass sets only culling and skips the recorded texture and sampler settings. Every
    // other pass applies the recorded states and gets the saved ones back at the end.
    if (pass == depthPass)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    else
        states.begin();
    if (!wireframe)
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // The counts are reset on each pass, so the status line shows those of the last pass drawn.
    polygonCount = 0;
    renderedTileCount = 0;
    for (TerrainTile& tile : tiles) {
        if (!quadTree.isVisibleInAnyCopy(&tile))
            continue;
        for (int copy = 0; copy < QuadTree::copyCount; ++copy) {
            if (quadTree.isVisible(&tile, copy))
                drawTile(tile, pass, copy);
        }
    }
    // The depth pass leaves culling off for what follows; the other passes restore the saved
    // block.
    if (pass == depthPass)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    else
        states.end();
    return Module::render(pass);
}

void Terrain::drawTile(TerrainTile& tile, int pass, int copy)
{
    using TerrainIndexLayout::levelCount;
    // The mirror pass draws both faces; the other passes use the cull mode that the tree gives for
    // this copy.
    device->SetRenderState(D3DRS_CULLMODE,
                           pass == mirrorPass ? int(D3DCULL_NONE) : quadTree.cullModeForCopy(copy));
    const int lod = tile.getLod(copy);
    device->SetIndices(gridIndexBuffers[size_t(lod)]);
    // Only the grid's triangles are counted; the seams add nothing to the count.
    polygonCount += TerrainIndexLayout::gridTriangles(lod);
    // Stage 1 reads the tile's second coordinates: the detail map repeats once per cell, and its
    // mid grey leaves the tile's colour as it is.
    const bool detail = pass == framePass && copy == QuadTree::middleCopy && gConfig &&
                        gConfig->detailTexture && tile.isNearer();
    // Detail is used only in the frame pass, for the middle copy and near tiles, with the setting
    // on. Stage 0 switches to modulate for this tile alone.
    if (detail) {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
        device->SetTexture(1, detailTexture);
    }
    setWorldTransform(device, quadTree.copyMatrices[size_t(copy)], pass == depthPass);
    tile.draw(pass, lod, copy);
    if (tile.needsSeam(lod, copy)) {
        // Each seam buffer is chosen by this tile's level and its neighbour's level after sideLod,
        // at slot levelCount * lod + neighbour level.
        const int rowLod = TerrainTile::sideLod(tile.getRowNeighbourLod(copy));
        device->SetIndices(rowSeamIndexBuffers[size_t(levelCount * lod + rowLod)]);
        tile.drawSeam(lod, rowLod);
        const int columnLod = TerrainTile::sideLod(tile.getColumnNeighbourLod(copy));
        device->SetIndices(columnSeamIndexBuffers[size_t(levelCount * lod + columnLod)]);
        tile.drawSeam(lod, columnLod);
    }
    if (detail) {
        // This puts the stages back as the recorded block set them, so the next tile starts
        // without detail.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTexture(1, nullptr);
    }
    ++renderedTileCount;
}
