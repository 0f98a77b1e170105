// A terrain object that covers areas with random instances, such as grass or bushes: it keeps a
// square window of terrain cells around the camera, fills the cells that enter the window with
// instances drawn against the probability picture "positions.jpg" and drops the cells that leave
// it. One level of detail, faded out over the last units before its maximum distance, lit from
// the terrain's lightmap, never blocking rays. Owned by the objects module; engine thread only.
#pragma once

#include "engine/objects/object.h"
#include "engine/objects/objectcell.h"

#include <memory>
#include <vector>

class DynamicTerrainObject : public Object
{
public:
    DynamicTerrainObject() = default;

    // Moves the window to the camera and updates what its cells show. Returns 0.
    int update() override;
    // Loads the level, the probabilities and the scale range; the window is not yet placed.
    int createGeometry(IDirect3DDevice9* device, const std::string& folder, bool noRender) override;
    int destroyGeometry() override;
    // The lightmap's colour under the instance.
    D3DCOLOR getColor(int instance) override;

    // The probability at (x, z) inside cell (i, j), linear on both halves of the cell's diagonal.
    float probabilityAt(int i, int j, float x, float z) const;
    // Cells per window side.
    int windowCells() const { return m; }
    // The cell of terrain cell (i, j) while the window holds it, else null.
    const ObjectCell* cellAt(int i, int j) const;

    float minimalScale = 1;
    float maximalScale = 1;
    // The largest absolute vertex coordinate of the level.
    float extent = 0;

private:
    // The part of the window that lies on cells that may hold instances.
    struct Span
    {
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        bool contains(int i, int j) const { return i >= x0 && i < x1 && j >= z0 && j < z1; }
    };
    using Cells = std::vector<std::unique_ptr<ObjectCell>>;

    int loadLevel();
    void measureExtent();
    void loadProbabilities();
    void readScales();
    void sizeWindow();
    Span spanAt(int originX, int originZ) const;
    size_t cellIndex(const Span& span, int i, int j) const;
    void updateWindow();
    std::unique_ptr<ObjectCell> fillCell(int i, int j);
    void updateCell(ObjectCell& cell, float maxDistance);
    void hideCell(ObjectCell& cell);
    void dropCells(Cells& cells);
    void faceCamera(int index);
    void releaseWindow();

    int terrainSize = 0;
    // probabilities[x * gridSize + z] for the cell corners 0 to terrainSize.
    std::vector<float> probabilities;
    int gridSize = 0;
    int m = 0;
    int originX = 0, originZ = 0;
    bool placed = false;
    // The storage holds only the window's cells on the terrain, so a window far larger than the
    // terrain costs no more than the terrain's cells.
    int storageSide = 0;
    Cells window;
    Cells previousWindow;
    Span windowSpan;
    Span previousSpan;
};
