/*
 * Places random instances of one mesh over the terrain in a square window of cells that follows
 * the camera. createGeometry loads the first level, measures its extent, reads the probability
 * picture and the scale range, and sizes the window. update moves the window when the camera's
 * cell origin changes: cells still inside are kept, new cells are filled, and cells that leave
 * have their instances removed. Every frame it decides, cell by cell, whether the instances are
 * hidden, fully shown or faded one by one. The two storages have equal size and swap on each move,
 * so kept cells are moved rather than rebuilt.
 */
#include "engine/objects/dynamicterrainobject.h"

#include "data/image.h"
#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/meshlock.h"
#include "engine/config.h"
#include "engine/objects/objectsettings.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int errorLevel = 32;
constexpr int warningLevel = 20;
// Width of the band before the maximum distance over which instances fade out.
constexpr float fadeBand = 4;
// Each cell draws this many random points, so it holds at most this many instances; each point is
// kept with the probability at that point.
constexpr int triesPerCell = 15;
// 2 pi / 32767: a random number as an angle.
constexpr float randomToAngle = 0.00019175345f;

} // namespace

int DynamicTerrainObject::createGeometry(IDirect3DDevice9* newDevice, const std::string& newFolder,
                                         bool withoutRendering)
{
    FUNCTION_LOGGER("createGeometry()");
    if (const int result = Object::createGeometry(newDevice, newFolder, withoutRendering);
        FAILED(result)) {
        LOG_MESSAGE("Creating object base class failed", errorLevel);
        return result;
    }
    // Clears any window left from an earlier creation, so a recreated object starts unplaced.
    releaseWindow();
    // The size is copied once; the grid and window follow a new terrain size only at the next
    // createGeometry.
    terrainSize = gTerrain->size;
    if (const int result = loadLevel(); FAILED(result))
        return result;
    if (levelCount == 0) {
        // Extent, window and drawing all come from the level: there is nothing to place.
        LOG_MESSAGE("Dynamic object without mesh, nothing placed", warningLevel);
        return 0;
    }
    // Order matters: sizeWindow reads the extent and the maximum distance, and loadProbabilities
    // reads terrainSize.
    measureExtent();
    loadProbabilities();
    readScales();
    sizeWindow();
    return 0;
}

int DynamicTerrainObject::loadLevel()
{
    ObjectSettings settings;
    // Missing or unreadable dynamic settings are not an error: the method returns 0 without
    // loading a mesh.
    if (!settings.readDynamic(folder))
        return 0;
    const ObjectSettings::Level& level = settings.levels.front();
    int index = -1;
    if (const int result = loadMesh(level.file, &index); FAILED(result)) {
        LOG_MESSAGE("Loading object lod failed", errorLevel);
        return result;
    }
    // The distances and the billboard flag are applied only when the mesh landed in slot 0, the
    // slot every other method reads.
    if (index == 0) {
        levels[0].billboard = level.billboard;
        levels[0].maxDistance = level.maxDistance;
        levels[0].minDistance = 0;
    }
    return 0;
}

void DynamicTerrainObject::measureExtent()
{
    extent = 0;
    ID3DXMesh* mesh = levels[0].mesh;
    MeshLock lock(mesh);
    // Without vertices the extent stays 0, so cell boxes are not grown.
    if (!lock.vertices)
        return;
    const auto* vertices = static_cast<const BYTE*>(lock.vertices);
    const size_t stride = mesh->GetNumBytesPerVertex();
    for (size_t v = 0; v < size_t(lock.vertexCount); ++v) {
        float position[3];
        // The position is the first three floats of each vertex; memcpy reads them without relying
        // on the buffer's alignment.
        std::memcpy(position, vertices + v * stride, sizeof position);
        for (const float coordinate : position)
            extent = std::max(extent, std::fabs(coordinate));
    }
}

void DynamicTerrainObject::loadProbabilities()
{
    // Probabilities sit at cell corners, so a terrain of 256 cells needs 257 corners per side.
    gridSize = terrainSize + 1;
    probabilities.assign(size_t(gridSize) * size_t(gridSize), 0.0f);
    Image picture;
    // Without the picture every probability stays 0.
    if (!picture.load(folder + "/positions.jpg", Image::Format::Jpeg))
        return;
    // Corners outside the picture keep 0: the picture's own outside read would repeat a pixel.
    const int width = std::min(gridSize, picture.width());
    const int height = std::min(gridSize, picture.height());
    for (int x = 0; x < width; ++x) {
        for (int z = 0; z < height; ++z)
            probabilities[size_t(x) * size_t(gridSize) + size_t(z)] =
                float(picture.pixelGray(x, z)) / 255.0f;
    }
}

void DynamicTerrainObject::readScales()
{
    // Both scales start at 1 and stay 1 when the file does not open.
    minimalScale = maximalScale = 1.0f;
    SettingsFile file;
    if (file.open(folder + "/positions.txt", SettingsFile::ModeRead)) {
        file.readFloat("minimalScale", &minimalScale);
        file.readFloat("maximalScale", &maximalScale);
    }
}

void DynamicTerrainObject::sizeWindow()
{
    // The window spans the maximum distance plus the extent on both sides of the camera:
    // maxDistance 30 and extent 2 give 64 cells. The value is computed in double and capped so the
    // conversion to int stays in range.
    const double cells = (double(levels[0].maxDistance) + double(extent)) * 2;
    m = cells > 0 ? int(std::min(cells, double(INT_MAX / 4))) : 0;
    // Cells 1 to terrainSize - 2 hold instances, so a terrain of 256 gives 254 cells. Neither
    // storage side ever exceeds this or m.
    const int terrainCells = std::max(0, terrainSize - 2);
    storageSide = std::min(m, terrainCells);
    if (m > terrainCells)
        LOG_MESSAGE("Dynamic object window larger than the terrain, clipped to its cells",
                    warningLevel);
    // Both storages get the same size, so the swap in updateWindow leaves each one large enough
    // for any span.
    window.resize(size_t(storageSide) * size_t(storageSide));
    previousWindow.resize(window.size());
    placed = false;
}

DynamicTerrainObject::Span DynamicTerrainObject::spanAt(int x, int z) const
{
    // Only the cells 1 to size - 2 hold instances: the border cells never do.
    Span span;
    span.x0 = std::max(x, 1);
    span.z0 = std::max(z, 1);
    // x1 is at most x + m and at most terrainSize - 1, while x0 is at least x and at least 1, so a
    // span is never wider than storageSide. The outer max gives a window wholly off the terrain an
    // empty span instead of a negative one. With terrainSize 256, m 64 and x -10, the span runs
    // from 1 to 54.
    span.x1 = std::max(span.x0, int(std::min<long long>((long long)x + m, terrainSize - 1)));
    span.z1 = std::max(span.z0, int(std::min<long long>((long long)z + m, terrainSize - 1)));
    return span;
}

size_t DynamicTerrainObject::cellIndex(const Span& span, int i, int j) const
{
    // Rows use storageSide as their stride even when the span is narrower, which keeps every index
    // below storageSide squared.
    return size_t(i - span.x0) * size_t(storageSide) + size_t(j - span.z0);
}

const ObjectCell* DynamicTerrainObject::cellAt(int i, int j) const
{
    // Null before the first placement and for any cell outside the span.
    return placed && windowSpan.contains(i, j) ? window[cellIndex(windowSpan, i, j)].get()
                                               : nullptr;
}

int DynamicTerrainObject::update()
{
    // m is 0 when no level was loaded or the window was released, so nothing is placed.
    if (m > 0)
        updateWindow();
    return 0;
}

void DynamicTerrainObject::updateWindow()
{
    const Vec3& eye = gCamera->eye;
    bool moved = false;
    // The origin is the window's corner, half a window before the eye, truncated toward zero: eye
    // x 100.7 with m 64 gives 68. The window moves only when this integer changes.
    const int x = int(std::trunc(double(eye.x) - double(m / 2)));
    const int z = int(std::trunc(double(eye.z) - double(m / 2)));
    if (!placed || x != originX || z != originZ) {
        // The old cells move to the previous window; the window's storage is empty.
        std::swap(window, previousWindow);
        previousSpan = windowSpan;
        const bool wasPlaced = placed;
        windowSpan = spanAt(x, z);
        for (int i = windowSpan.x0; i < windowSpan.x1; ++i) {
            for (int j = windowSpan.z0; j < windowSpan.z1; ++j) {
                std::unique_ptr<ObjectCell>& target = window[cellIndex(windowSpan, i, j)];
                // A cell still inside the new span keeps its instances and is moved over, leaving
                // null behind; only cells that enter the window are filled.
                if (wasPlaced && previousSpan.contains(i, j) &&
                    previousWindow[cellIndex(previousSpan, i, j)])
                    target = std::move(previousWindow[cellIndex(previousSpan, i, j)]);
                else
                    target = fillCell(i, j);
            }
        }
        originX = x;
        originZ = z;
        placed = true;
        moved = true;
    }
    const float maxDistance = levels[0].maxDistance;
    // Every frame, each held cell is shown, faded or hidden against the camera.
    for (const std::unique_ptr<ObjectCell>& cell : window) {
        if (cell)
            updateCell(*cell, maxDistance);
    }
    // Only a move leaves cells behind in the previous window.
    if (moved)
        dropCells(previousWindow);
}

std::unique_ptr<ObjectCell> DynamicTerrainObject::fillCell(int i, int j)
{
    auto cell = std::make_unique<ObjectCell>();
    // The four corner heights give the vertical range of the cell's ground.
    const float corners[4] = {gTerrain->getGridHeight(i, j), gTerrain->getGridHeight(i + 1, j),
                              gTerrain->getGridHeight(i, j + 1),
                              gTerrain->getGridHeight(i + 1, j + 1)};
    const auto [lowest, highest] = std::minmax_element(std::begin(corners), std::end(corners));
    // The box is grown by extent on every side, so culling and distance tests also cover meshes
    // that reach past the cell's edges.
    cell->box = BoundingBox(Vec3(float(i) - extent, *lowest - extent, float(j) - extent),
                            Vec3(float(i + 1) + extent, *highest + extent, float(j + 1) + extent));
    RandomGenerator& random = engineRandom();
    constexpr float maximum = float(RandomGenerator::maximum);
    // Each try draws a point in the cell and keeps it when a third random number falls below the
    // probability scaled to the generator's range; with p 0.25, about a quarter of the tries place
    // an instance.
    for (int attempt = 0; attempt < triesPerCell; ++attempt) {
        const float x = float(i) + float(random.next()) / maximum;
        const float z = float(j) + float(random.next()) / maximum;
        const float p = probabilityAt(i, j, x, z);
        if (p * maximum > float(random.next())) {
            const float rotation = float(random.next()) * randomToAngle;
            // The scale is spread evenly between minimalScale and maximalScale.
            const float scale =
                minimalScale + float(random.next()) * (maximalScale - minimalScale) / maximum;
            // count never exceeds triesPerCell.
            cell->instances[size_t(cell->count++)] =
                addInstance(x, z, scale, 0, rotation, 0, true, false);
        }
    }
    return cell;
}

float DynamicTerrainObject::probabilityAt(int i, int j, float x, float z) const
{
    const auto at = [this](int cx, int cz) {
        return probabilities[size_t(cx) * size_t(gridSize) + size_t(cz)];
    };
    // u and w are the point's offsets inside the cell, each from 0 to 1.
    const float u = x - float(i), w = z - float(j);
    const float p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
    // The diagonal u = w splits the cell into two triangles, each linear through its three
    // corners, so both halves agree at the corners and along the diagonal. With p10 = p11 = 1, p00
    // = p01 = 0, u 0.75 and w 0.25, the lower triangle gives 0.75.
    if (u >= w)
        return p00 + u * (p10 - p00) + w * (p11 - p10);
    return p00 + u * (p11 - p01) + w * (p01 - p00);
}

void DynamicTerrainObject::updateCell(ObjectCell& cell, float maxDistance)
{
    const int c = gCamera->frustum.classifyBox(cell.box);
    // Reflection keeps a cell alive only when the mirror frustum classifies its box differently
    // from the main frustum.
    const bool mirrored = gConfig && gConfig->subMeshesReflection &&
                          gCamera->mirrorFrustum.classifyBox(cell.box) != c;
    if (c == Frustum::Outside && !mirrored) {
        hideCell(cell);
        return;
    }
    float nearest = 0, farthest = 0;
    cell.box.distanceTo(gCamera->eye, &nearest);
    cell.box.maxDistanceTo(gCamera->eye, &farthest);
    if (nearest > maxDistance) {
        hideCell(cell);
        return;
    }
    const auto inBand = [maxDistance](float d) {
        return maxDistance - fadeBand < d && d < maxDistance;
    };
    const bool billboard = levels[0].billboard;
    // When either box distance falls in the last fadeBand units, each instance is judged by its
    // own distance; otherwise the whole cell is shown at once.
    if (inBand(nearest) || inBand(farthest)) {
        for (int n = 0; n < cell.count; ++n) {
            const int index = cell.instances[size_t(n)];
            const ObjectInstance& instance = instances[size_t(index)];
            const float d = vec3Length(Vec3(instance.x, instance.y, instance.z) - gCamera->eye);
            if (d > maxDistance) {
                showLodLevels(index, -1, -1);
                continue;
            }
            if (billboard)
                faceCamera(index);
            const float remaining = maxDistance - d;
            // More than fadeBand units inside the limit, an instance is fully shown; closer to the
            // limit its weight falls linearly. With maxDistance 30, an instance at 28 gets 2 / 4 =
            // 0.5.
            if (remaining > fadeBand)
                blendLodLevels(index, -1, 1, -1, 1);
            else
                blendLodLevels(index, 0, remaining / fadeBand, -1, 1);
            showLodLevels(index, 0, -1);
        }
        // -1 marks per-instance handling, so once the cell leaves the band, the next frame shows
        // all its instances again at full weight.
        cell.visible = -1;
        return;
    }
    // A cell already fully shown is not shown again; only billboards need work every frame.
    if (cell.visible != 1) {
        for (int n = 0; n < cell.count; ++n) {
            blendLodLevels(cell.instances[size_t(n)], -1, 1, -1, 1);
            showLodLevels(cell.instances[size_t(n)], 0, -1);
        }
        cell.visible = 1;
    }
    if (billboard) {
        for (int n = 0; n < cell.count; ++n)
            faceCamera(cell.instances[size_t(n)]);
    }
}

void DynamicTerrainObject::hideCell(ObjectCell& cell)
{
    // A cell already hidden (visible 0) is not hidden again.
    if (cell.visible != 0) {
        for (int n = 0; n < cell.count; ++n)
            showLodLevels(cell.instances[size_t(n)], -1, -1);
    }
    cell.visible = 0;
}

void DynamicTerrainObject::dropCells(Cells& cells)
{
    // Every instance of a dropped cell is removed and its pointer reset, so the storage is all
    // null afterwards, as the swap in updateWindow expects.
    for (std::unique_ptr<ObjectCell>& cell : cells) {
        if (!cell)
            continue;
        for (int n = 0; n < cell->count; ++n)
            removeInstance(cell->instances[size_t(n)]);
        cell.reset();
    }
}

void DynamicTerrainObject::faceCamera(int index)
{
    instanceMatrix(index, true, &instances[size_t(index)].values[0].world, false);
}

D3DCOLOR DynamicTerrainObject::getColor(int instance)
{
    const ObjectInstance& placedInstance = instances[size_t(instance)];
    // The lightmap is read at the instance's position truncated to whole cells.
    const LightmapColor light =
        gTerrain->getLightmapColor(int(placedInstance.x), int(placedInstance.z));
    return packColor(light.r, light.g, light.b, light.a);
}

int DynamicTerrainObject::destroyGeometry()
{
    Object::destroyGeometry();
    // Clearing the window sets m to 0, so update does nothing until the next createGeometry.
    releaseWindow();
    return 0;
}

void DynamicTerrainObject::releaseWindow()
{
    probabilities.clear();
    gridSize = 0;
    window.clear();
    previousWindow.clear();
    windowSpan = previousSpan = Span();
    storageSide = 0;
    m = 0;
    placed = false;
}
