// The flat sea of a landscape: one surface at the sea level over every grid point below it or
// beside one, in tiles of 32 x 32 cells, drawn in all copies of the landscape. With the
// configuration's waterReflection switch it perturbs a mirror image of the scene by scrolling
// waves; without it it shows the scrolling water texture. Owned by the water module, which creates
// and destroys its geometry with its own and hands it the shared textures. GUI thread only.
#pragma once

#include "engine/common/quadtree.h"
#include "engine/common/stateblockpair.h"
#include "engine/water/seacell.h"
#include "engine/water/seaocclusion.h"
#include "engine/water/seatile.h"

#include "d3d9.h"
#include "d3dx9.h"
#include "d3dx9math.h"

#include <memory>
#include <vector>

class Config;
class Module;
class Rivers;
class Terrain;

// One module drawn into the mirror, with the message logged when it fails there. The rivers,
// which are no module of their own, stand in the list with a null module.
struct ReflectedModule
{
    Module* module;
    const char* failure;
    Rivers* rivers = nullptr;
};

class Sea
{
public:
    static constexpr UINT mirrorSize = 256;
    static constexpr int tileCells = 32;
    // The water page's highest sea level in metres; "sea.txt" heights are limited to 0 to it.
    static constexpr int highestHeight = 3000;

    Sea();
    ~Sea();
    Sea(const Sea&) = delete;
    Sea& operator=(const Sea&) = delete;

    // Reads "sea.txt" of the configuration's engine folder and, when the landscape has sea,
    // builds the cells, textures, state blocks, tiles and quad tree. The textures stay the water
    // module's. A failure is returned after everything made so far has been released again.
    int createGeometry(IDirect3DDevice9* device, float reflection, float transparencyFactor,
                       const D3DXCOLOR& colour, IDirect3DTexture9* waterLightMap,
                       IDirect3DTexture9* waterTexture);
    int destroyGeometry();
    // Culls the tiles, scrolls the waves by the game seconds elapsed and, with reflection, renders
    // the mirror image unless nothing of the sea can show in the frame.
    int update(float elapsed);
    int render(int pass);

    // The mirror pass: the modules drawn in their order from the camera mirrored in the sea
    // plane into the mirror texture, cleared to the water colour first. The camera's view, c10
    // and the clip planes are restored, also when a module fails.
    int renderMirror(const std::vector<ReflectedModule>& modules);
    // The modules whose reflection switch is on, in the mirror's drawing order; modules that are
    // missing or without geometry are left out. The rivers follow the terrain.
    static std::vector<ReflectedModule> reflectedModules(const Config& config, Module* sky,
                                                         Module* clouds, Module* terrain,
                                                         Module* subMeshes,
                                                         Rivers* rivers = nullptr);

    // Which grid points of the terrain carry sea at the level, with the opacity of each; anySea
    // tells whether one does.
    static SeaCellGrid makeCells(const Terrain& terrain, float level, float transparencyFactor,
                                 bool* anySea);
    // The opacity of the surface over water of the depth: atan((depth + 0.5) factor) 2 / pi.
    static float alphaForDepth(float depth, float transparencyFactor);
    // The texture transform of the mirror lookup from camera space, for the camera's vertical
    // field of view and aspect.
    static D3DXMATRIX mirrorProjectionFor(float fieldOfView, float aspect);

    // The water module's rivers, drawn into the mirror after the terrain.
    Rivers* rivers = nullptr;
    bool enabled = true;
    bool present = true;
    bool wireframe = false;
    // In world units; 0 without sea.
    float level = 0;
    int speed = 20;
    float waveOffsetU = 0;
    float waveOffsetV = 0;
    D3DXMATRIX waveMatrix;
    D3DXMATRIX mirrorProjection;
    D3DXPLANE seaPlane{0, 1, 0, 0};
    D3DXCOLOR reflectionColour{0, 0, 0, 1};
    D3DXCOLOR colour;
    float transparencyFactor = 0;
    int size = 0;
    std::vector<SeaTile> tiles;
    IDirect3DTexture9* mirrorTexture = nullptr;

private:
    int createAll();
    bool readSettings(int* height);
    int createTextures();
    int createStateBlocks(bool reflection);
    int createTiles();
    void releaseAll();
    void setCommonStates(IDirect3DDevice9* device, bool first) const;
    void setReflectionStates(IDirect3DDevice9* device) const;
    void setTextureStates(IDirect3DDevice9* device) const;
    // Whether the frame may show sea: false only when no visible tile has triangles or every block
    // of sea in the camera's view lies behind the ground, which the terrain draws before the sea.
    bool showsInFrame();
    void setClipPlanes(const D3DXMATRIX& view, const D3DXMATRIX& projection);
    void skipMirror();

    IDirect3DDevice9* device = nullptr;
    QuadTree quadTree;
    SeaCellGrid cells;
    IDirect3DTexture9* waterLightMap = nullptr;
    IDirect3DTexture9* waterTexture = nullptr;
    IDirect3DTexture9* wavesTexture = nullptr;
    ID3DXRenderToSurface* mirrorRenderer = nullptr;
    StateBlockPair states;
    SeaOcclusion occlusion;
};
