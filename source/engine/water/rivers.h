// The rivers of a landscape: a water surface over the river cells of "rivers.txt", with the height,
// normal and opacity of every wet cell, the cells inside the sea cleared, steam emitters at the
// foot of waterfalls, and three layers drawn over the same tiles: the environment (the sky's cube
// map through the water shaders with the configuration's waterReflection switch, else the water
// texture), the scrolling stream texture and the water light map. Owned by the water module,
// which creates and destroys its geometry with its own and hands it the shared textures; drawn in
// the real landscape only. GUI thread only.
#pragma once

#include "data/riverelements.h"
#include "data/vec3.h"
#include "engine/common/quadtree.h"
#include "engine/common/stateblockpair.h"
#include "engine/water/riverstile.h"

#include "d3d9.h"
#include "d3dx9.h"
#include "d3dx9math.h"

#include <memory>
#include <vector>

class ParticleType;

class Rivers
{
public:
    static constexpr int tileCells = 32;
    static constexpr UINT cubeSize = 512;
    // Border cells lie at least this far below their own ground.
    static constexpr float borderDepth = 0.2f;

    Rivers();
    ~Rivers();
    Rivers(const Rivers&) = delete;
    Rivers& operator=(const Rivers&) = delete;

    // Reads "rivers.txt" of the configuration's engine folder and, when it holds a river cell,
    // works out the cells' surfaces, adds the steam type and its waterfall emitters and builds
    // the layers, tiles and quad tree. The textures stay the water module's. A failure is
    // returned after everything made so far has been released again.
    int createGeometry(IDirect3DDevice9* device, float seaLevel, float reflection,
                       float transparencyFactor, const D3DXCOLOR& colour,
                       IDirect3DTexture9* waterLightMap, IDirect3DTexture9* waterTexture);
    // Releases everything and removes the steam type. Returns 0.
    int destroyGeometry();
    // Scrolls the stream and the waves by the game seconds elapsed and culls the tiles.
    int update(float elapsed);
    // Passes 0 and 1 draw the three layers, pass 2 the light-map layer's geometry alone.
    int render(int pass);

    // The river surface at the world position: the ground plus the interpolated river depth
    // where that depth is not below -0.00001, else 0; the ground height away from rivers.
    float waterHeightAt(float x, float z) const;
    // The surface normal of the cell from the surfaces of its four neighbours; out stays as it
    // is for a cell outside the grid.
    void computeNormal(int x, int y, Vec3* out) const;
    // One steam emitter at a cell that lies at the foot of a drop of at least 0.5 units in a pool
    // of at least four nearly level cells.
    int addWaterfallEmitters(int x, int y);

    const RiverElements* getElements() const { return elements.get(); }
    ParticleType* getSteam() const { return steam; }
    const std::vector<RiversTile>& getTiles() const { return tiles; }
    bool hasShaders() const { return vertexShader && pixelShader; }
    bool hasSkyCubeMap() const { return skyCubeMap != nullptr; }

    bool enabled = true;
    bool present = false;
    bool wireframe = false;
    // The stream texture's transform; its v offset keeps running across re-creations.
    D3DXMATRIX streamMatrix;
    float waveTime = 0;

private:
    int readCells();
    float groundHeight(int x, int y) const;
    // Ground plus amount.
    float surfaceHeight(int x, int y) const;
    bool isPresent(int x, int y);
    void setBorderLevels();
    int setSurfaces();
    void setKinds(float seaLevel);
    void clearMouths();
    int createLayers();
    int createPlainEnvironmentLayer();
    int createReflectingEnvironmentLayer();
    int renderSkyCubeMap();
    int loadShaders();
    int createTextureLayer();
    int createLightMapLayer();
    int createTiles();
    void releaseAll();
    int renderLayers();
    int renderEnvironmentLayer();

    IDirect3DDevice9* device = nullptr;
    int size = 0;
    QuadTree quadTree;
    std::unique_ptr<RiverElements> elements;
    IDirect3DTexture9* waterLightMap = nullptr;
    IDirect3DTexture9* waterTexture = nullptr;
    IDirect3DTexture9* streamTexture = nullptr;
    IDirect3DTexture9* wavesTexture = nullptr;
    IDirect3DCubeTexture9* skyCubeMap = nullptr;
    StateBlockPair environmentStates;
    StateBlockPair textureStates;
    StateBlockPair lightMapStates;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DVertexDeclaration9* vertexDeclaration = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    float transparencyFactor = 0;
    float reflection = 0;
    D3DXCOLOR colour;
    std::vector<RiversTile> tiles;
    ParticleType* steam = nullptr;
};
