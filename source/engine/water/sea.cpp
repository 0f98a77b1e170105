/*
 * Builds the landscape's sea from a settings file and the terrain heights as one flat grid of
 * points at the sea level, and draws it tile by tile. createGeometry reads the level and speed and
 * marks the points next to ground below that level. If any are marked, createAll makes either the
 * mirror textures and reflection states or the plain texture states, then the tiles, their quad
 * tree and an occlusion map. Each frame, update scrolls the waves, culls tiles and, when some sea
 * may show, renders the reflected modules into the mirror texture; render then draws the tiles.
 * releaseAll undoes creation after a failure, from destroyGeometry and from the destructor.
 */
#include "engine/water/sea.h"

#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/camera/camera.h"
#include "engine/clouds/clouds.h"
#include "engine/common/release.h"
#include "engine/common/submeshes.h"
#include "engine/config.h"
#include "engine/module.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "engine/water/rivers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// Level of failure messages.
constexpr int errorLevel = 32;
// Level of success messages.
constexpr int successLevel = 18;
// Fallback used when the engine folder has no waves.dds.
constexpr const char* defaultWaves = "./wavetextures/default.dds";

void setShaderEye(IDirect3DDevice9* device, const Vec3& eye)
{
    // A point: w is 1 for the camera's eye and its mirror image alike.
    const float position[4] = {eye.x, eye.y, eye.z, 1};
    // Vertex shader constant register 10 holds the eye. The mirror pass and the restores after it
    // both write here, so the eye always matches the view that is set.
    device->SetVertexShaderConstantF(10, position, 1);
}

} // namespace

Sea::Sea()
{
    // Identity matrices, so a render before the first update applies no wave offset or projection.
    D3DXMatrixIdentity(&waveMatrix);
    D3DXMatrixIdentity(&mirrorProjection);
}

Sea::~Sea()
{
    releaseAll();
}

float Sea::alphaForDepth(float depth, float factor)
{
    // The 0.5 offset gives even a depth of 0 some opacity when factor is positive. The arc tangent
    // rises fast and then levels off, so deep water nears full opacity. With factor 0 every alpha
    // is 0, and the clamp keeps the result within 0 to 1.
    const float alpha = std::atan((depth + 0.5f) * factor) * 0.63661975f;
    return std::clamp(alpha, 0.0f, 1.0f);
}

SeaCellGrid Sea::makeCells(const Terrain& terrain, float level, float factor, bool* anySea)
{
    // One point more than the terrain has cells per side: a terrain size of 256 gives 257 x 257
    // points.
    const int n = terrain.size + 1;
    SeaCellGrid grid(n);
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
            grid.at(x, z).position = {float(x), level, float(z)};
    // A point carries sea when it or one of the six points it shares a triangle with lies below
    // the level; the grid's quads are split from (x, z + 1) to (x + 1, z).
    static constexpr int neighbours[7][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1},
                                             {0, 1}, {1, -1}, {-1, 1}};
    *anySea = false;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            SeaCell& cell = grid.at(x, z);
            // For example, point (3, 3) is sea when any of (3, 3), (2, 3), (4, 3), (3, 2), (3, 4),
            // (4, 2) or (2, 4) lies below the level. Neighbours outside the grid are skipped, and
            // the first hit ends the search.
            for (const auto& [dx, dz] : neighbours) {
                const int nx = x + dx, nz = z + dz;
                if (nx >= 0 && nx < n && nz >= 0 && nz < n &&
                    terrain.getGridHeight(nx, nz) < level) {
                    cell.sea = true;
                    *anySea = true;
                    break;
                }
            }
            const float ground = terrain.getGridHeight(x, z);
            // Dry points count as depth 0 rather than a negative depth, so they get the shore's
            // alpha.
            cell.alpha = alphaForDepth(ground < level ? level - ground : 0.0f, factor);
        }
    }
    return grid;
}

D3DXMATRIX Sea::mirrorProjectionFor(float fieldOfView, float aspect)
{
    // c is the cotangent of half the field of view. With the projected lookup, the stage divides
    // by the third coordinate, which _33 = 1 keeps as view depth z. This gives u = 0.5 - 0.5 c x /
    // (aspect z) and v = 0.5 - 0.5 c y / z.
    const float c = 1 / std::tan(fieldOfView / 2);
    D3DXMATRIX projection;
    D3DXMatrixIdentity(&projection);
    projection._11 = -0.5f * c / aspect;
    projection._22 = -0.5f * c;
    projection._31 = 0.5f;
    // The mirror camera sees a point on the water at the screen position where the camera sees
    // it, turned left to right: (0.5 - x / 2, 0.5 - y / 2) of the mirror picture, whose rows run
    // downwards. (With -0.5 here and the mirror addressing the lookup would read the picture
    // upside down, where it holds only the cleared water below the sea plane.)
    projection._32 = 0.5f;
    return projection;
}

std::vector<ReflectedModule> Sea::reflectedModules(const Config& config, Module* sky,
                                                   Module* clouds, Module* terrain,
                                                   Module* subMeshes, Rivers* rivers)
{
    // The list order is the drawing order in the mirror: sky, clouds, terrain, rivers, sub meshes.
    // A module joins only when its switch is on, it exists and created is 1.
    std::vector<ReflectedModule> modules;
    const auto add = [&](Module* module, bool reflected, const char* failure) {
        if (reflected && module && module->created == 1)
            modules.push_back({module, failure});
    };
    add(sky, config.skyReflection, "Rendering sky in mirror failed");
    // Clouds follow the sub meshes' switch.
    add(clouds, config.subMeshesReflection, "Rendering clouds in mirror failed");
    add(terrain, config.terrainReflection, "Rendering terrain in mirror failed");
    // Rivers follow the terrain switch and carry no module pointer; renderMirror tells the two
    // kinds apart by that null pointer.
    if (config.terrainReflection && rivers)
        modules.push_back({nullptr, "Rendering rivers in mirror failed", rivers});
    add(subMeshes, config.subMeshesReflection, "Rendering sub meshes in mirror failed");
    return modules;
}

int Sea::createGeometry(IDirect3DDevice9* newDevice, float reflection, float newTransparencyFactor,
                        const D3DXCOLOR& newColour, IDirect3DTexture9* newWaterLightMap,
                        IDirect3DTexture9* newWaterTexture)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    transparencyFactor = newTransparencyFactor;
    colour = newColour;
    waterLightMap = newWaterLightMap;
    waterTexture = newWaterTexture;
    // Points per side, as in makeCells, or 0 without a terrain.
    size = gTerrain ? gTerrain->size + 1 : 0;
    // Defaults set before the settings are read, so values from an earlier landscape do not carry
    // over.
    speed = 20;
    level = 0;
    int height = 0;
    // Having no terrain, no file or no positive height leaves the sea absent and still returns
    // success.
    if (!gTerrain || !readSettings(&height)) {
        present = false;
        return 0;
    }
    level = gTerrain->metersToUnits(float(height), true);
    // A grey factor that the reflection states use as the blend weight between the mirror and the
    // vertex colour.
    reflectionColour = {reflection, reflection, reflection, 1};
    LOG_MESSAGE("Properties loaded OK", successLevel);
    // makeCells also sets present, true only when some point is sea.
    cells = makeCells(*gTerrain, level, transparencyFactor, &present);
    if (!present) {
        // Frees the grid when no point is sea.
        cells = {};
        return 0;
    }
    const int result = createAll();
    // A partial creation is released whole.
    if (FAILED(result))
        releaseAll();
    return result;
}

// True when "sea.txt" gives the landscape a sea; the height in metres goes to height.
bool Sea::readSettings(int* height)
{
    SettingsFile file;
    if (!gConfig || !file.open(gConfig->engineFolder() + "/sea.txt", SettingsFile::ModeRead))
        return false;
    // The height is limited to the range 0 to highestHeight; 0 means no sea.
    file.readLimitedInt("height", height, 0, highestHeight);
    file.readInt("speed", &speed);
    file.close();
    return *height > 0;
}

int Sea::createAll()
{
    // With reflection, createTextures ends by recording the reflection states itself.
    int result = gConfig->waterReflection ? createTextures() : createStateBlocks(false);
    if (FAILED(result))
        return result;
    result = createTiles();
    if (FAILED(result))
        return result;
    // Integer division drops any remainder: 256 cells per side with 32 cells per tile give 8 tiles
    // per side.
    const int tilesPerSide = (size - 1) / tileCells;
    std::vector<QuadTreeItem*> items;
    for (SeaTile& tile : tiles)
        items.push_back(&tile);
    // The quad tree holds pointers into tiles, so tiles must not be resized while it is in use.
    quadTree.build(items, tilesPerSide, size - 1, true, gTerrain->isMirrored());
    occlusion.build(*gTerrain, cells);
    return 0;
}

int Sea::createTextures()
{
    // Through the points (1, 0), (0, 0) and (0, 1) of the sea: y = level, facing upwards.
    const D3DXVECTOR3 first(1, level, 0), second(0, level, 0), third(0, level, 1);
    // D3DXPlaneFromPoints yields a normal of (0, 1, 0) here, so the kept side is above the sea.
    D3DXPlaneFromPoints(&seaPlane, &first, &second, &third);
    HRESULT result = E_FAIL;
    // Tries the engine folder's file first, then the default; the pointer is cleared after each
    // failed try.
    for (const std::string& path :
         {gConfig->engineFolder() + "/waves.dds", std::string(defaultWaves)}) {
        result = D3DXCreateTextureFromFileExA(
            device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_V8U8,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &wavesTexture);
        if (SUCCEEDED(result))
            break;
        wavesTexture = nullptr;
    }
    if (FAILED(result)) {
        LOG_MESSAGE("Loading waves texture failed", errorLevel);
        return result;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    // The back buffer's format is used so the mirror matches the screen. The surface is released
    // right after GetDesc.
    result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result)) {
        LOG_MESSAGE("Retrieving back buffer failed", errorLevel);
        return result;
    }
    D3DSURFACE_DESC description{};
    result = backBuffer->GetDesc(&description);
    backBuffer->Release();
    if (FAILED(result)) {
        LOG_MESSAGE("Retrieving back buffer description failed", errorLevel);
        return result;
    }
    // A render target of one level in the default pool, mirrorSize pixels square.
    result = D3DXCreateTexture(device, mirrorSize, mirrorSize, 1, D3DUSAGE_RENDERTARGET,
                               description.Format, D3DPOOL_DEFAULT, &mirrorTexture);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating mirror texture failed", errorLevel);
        return result;
    }
    // TRUE asks for a 16-bit depth buffer for the mirror pass.
    result = D3DXCreateRenderToSurface(device, mirrorSize, mirrorSize, description.Format, TRUE,
                                       D3DFMT_D16, &mirrorRenderer);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating 'render to surface' failed", errorLevel);
        return result;
    }
    return createStateBlocks(true);
}

int Sea::createStateBlocks(bool reflection)
{
    return states.record(
        device,
        [&](IDirect3DDevice9* target) {
            // The common states wrap the look-specific ones: the first half is recorded before
            // them, and the vertex format, culling and fill mode after.
            setCommonStates(target, true);
            if (reflection)
                setReflectionStates(target);
            else
                setTextureStates(target);
            setCommonStates(target, false);
        },
        "Ending state block failed", "Ending saved state block failed");
}

// The states both looks share: blending and alpha test first, the vertex format, cull and fill
// mode last.
void Sea::setCommonStates(IDirect3DDevice9* target, bool first) const
{
    if (first) {
        target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        target->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        target->SetRenderState(D3DRS_ALPHAREF, 0);
        target->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        target->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        return;
    }
    target->SetFVF(SeaTile::vertexFormat);
    target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Recorded as wireframe; render switches to solid after states.begin unless the sea's
    // wireframe flag is set.
    target->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
}

// Without reflection: the water texture, scrolled by the waves, times the water light map.
void Sea::setTextureStates(IDirect3DDevice9* target) const
{
    target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Stage 0 takes its colour from the water texture and its alpha from the vertex, which is the
    // depth alpha.
    target->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        target->SetSamplerState(0, address, D3DTADDRESS_WRAP);
    // Stage 1 multiplies the colour by the light map.
    target->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    target->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    target->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    target->SetTexture(0, waterTexture);
    target->SetTexture(1, waterLightMap);
}

// With reflection: the waves' offsets move the projected lookup into the mirror image, which is
// blended with the vertex colour by the reflection strength, then lit by the water light map.
void Sea::setReflectionStates(IDirect3DDevice9* target) const
{
    // An identity bump matrix: the wave texture's two channels offset stage 1's lookup unscaled,
    // which is why waves load as D3DFMT_V8U8.
    target->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, std::bit_cast<DWORD>(1.0f));
    target->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, std::bit_cast<DWORD>(1.0f));
    target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        target->SetSamplerState(0, address, D3DTADDRESS_WRAP);
    // Stage 1 takes the camera-space position through the mirror projection and divides by its
    // third coordinate.
    target->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS,
                                 D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    target->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
    // LERP computes TFACTOR * mirror + (1 - TFACTOR) * diffuse: a reflection of 0.6 gives 60%
    // mirror and 40% vertex colour.
    target->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    target->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    target->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    target->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    target->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    target->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR(reflectionColour));
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        target->SetSamplerState(1, address, D3DTADDRESS_MIRROR);
    // Stage 2 reuses texture coordinate set 1 for the light map.
    target->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 1);
    target->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    target->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
    target->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    target->SetSamplerState(2, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    target->SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    target->SetSamplerState(2, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    target->SetTexture(0, wavesTexture);
    target->SetTexture(1, mirrorTexture);
    target->SetTexture(2, waterLightMap);
}

int Sea::createTiles()
{
    const int tilesPerSide = (size - 1) / tileCells;
    tiles = std::vector<SeaTile>(size_t(tilesPerSide) * size_t(tilesPerSide));
    for (int tz = 0; tz < tilesPerSide; ++tz) {
        for (int tx = 0; tx < tilesPerSide; ++tx) {
            // Each tile starts tileCells points after the previous one and is tileCells + 1 points
            // wide, so neighbours share their edge points. The first failure stops the loop, and
            // earlier tiles stay until releaseAll.
            const int result = tiles[size_t(tz * tilesPerSide + tx)].create(
                device, tileCells * tx, tileCells * tz, tileCells + 1, size, colour, &cells);
            if (FAILED(result))
                return result;
        }
    }
    return 0;
}

int Sea::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return 0;
}

void Sea::releaseAll()
{
    cells = {};
    release(mirrorRenderer);
    release(mirrorTexture);
    release(wavesTexture);
    states.release();
    tiles.clear();
    occlusion.clear();
}

int Sea::update(float elapsed)
{
    if (!enabled || !present)
        return 0;
    if (gCamera)
        quadTree.updateVisible(gCamera->cullingView(visibilityLimit()));
    // For example, speed 20 with elapsed 50 moves the waves by 1.0. The offsets keep falling, and
    // wrap addressing repeats the texture.
    const float step = float(speed) * elapsed * 0.001f;
    waveOffsetU -= step;
    waveOffsetV -= step;
    D3DXMatrixIdentity(&waveMatrix);
    // For 2D coordinates under COUNT2, the third row acts as the translation.
    waveMatrix._31 = waveOffsetU;
    waveMatrix._32 = waveOffsetV;
    // The mirror exists only when the switch was on at creation.
    if (!gConfig || !gConfig->waterReflection || !mirrorRenderer || !gCamera)
        return 0;
    // Follows the camera's current field of view and aspect every frame.
    mirrorProjection = mirrorProjectionFor(gCamera->fieldOfView, gCamera->aspect);
    // When no sea can show, the pass is skipped; skipMirror leaves the device as the pass would.
    if (!showsInFrame()) {
        skipMirror();
        return 0;
    }
    return renderMirror(reflectedModules(*gConfig, gSky, gClouds, gTerrain, gSubMeshes, rivers));
}

bool Sea::showsInFrame()
{
    // The ground hides the sea only where the terrain draws it solid.
    const bool groundDrawn = gTerrain && gTerrain->created == 1 && !gTerrain->wireframe;
    // The levels are taken only when the ground can hide anything.
    if (groundDrawn)
        occlusion.takeLevels(*gTerrain);
    SeaViewer viewer{gCamera->eye,    gCamera->nearPlane, gCamera->fieldOfView,
                     gCamera->aspect, visibilityLimit(),  {}};
    viewer.frustum.build(gCamera->viewMatrix, gCamera->projectionMatrix);
    const int tilesPerSide = (size - 1) / tileCells;
    constexpr int blocksPerTile = tileCells / SeaOcclusion::blockCells;
    constexpr float blockSide = SeaOcclusion::blockCells;
    for (size_t t = 0; t < tiles.size(); ++t) {
        const SeaTile& tile = tiles[t];
        if (!tile.hasGeometry || !quadTree.isVisibleInAnyCopy(&tile))
            continue;
        // Without solid ground, nothing hides the sea, so the first visible tile with geometry is
        // enough.
        if (!groundDrawn)
            return true;
        // The quad tree may see a tile in several copies, and each visible copy is tested.
        for (int copy = 0; copy < QuadTree::copyCount; ++copy) {
            if (!quadTree.isVisible(&tile, copy))
                continue;
            const D3DXMATRIX& copyMatrix = quadTree.copyMatrices[size_t(copy)];
            for (int bz = 0; bz < blocksPerTile; ++bz) {
                for (int bx = 0; bx < blocksPerTile; ++bx) {
                    // Tiles are numbered row by row. With 8 tiles per side and 4 blocks per tile,
                    // t = 10, bx = 1 and bz = 2 give block (9, 6).
                    const int blockX = int(t) % tilesPerSide * blocksPerTile + bx;
                    const int blockZ = int(t) / tilesPerSide * blocksPerTile + bz;
                    if (!occlusion.hasSea(blockX, blockZ))
                        continue;
                    D3DXVECTOR3 low(float(blockX) * blockSide, level, float(blockZ) * blockSide);
                    D3DXVECTOR3 high = low + D3DXVECTOR3(blockSide, 0, blockSide);
                    // The corners move into the copy's place. min and max reorder them because a
                    // mirroring copy can swap low and high.
                    D3DXVec3TransformCoord(&low, &low, &copyMatrix);
                    D3DXVec3TransformCoord(&high, &high, &copyMatrix);
                    // Any block with sea that is not hidden means the sea shows.
                    if (!occlusion.hides(std::min(low.x, high.x), std::min(low.z, high.z),
                                         std::max(low.x, high.x), std::max(low.z, high.z), level,
                                         viewer))
                        return true;
                }
            }
        }
    }
    // Every sea block of every visible tile copy was hidden.
    return false;
}

// Plane 0 clips fixed-function drawing in world space, plane 1 shader drawing in clip space.
void Sea::setClipPlanes(const D3DXMATRIX& view, const D3DXMATRIX& projection)
{
    D3DXMATRIX clipFromWorld;
    D3DXMatrixMultiply(&clipFromWorld, &view, &projection);
    // A plane transforms by the inverse transpose of the point matrix; taking the transpose before
    // inverting gives the same matrix.
    D3DXMatrixTranspose(&clipFromWorld, &clipFromWorld);
    D3DXMatrixInverse(&clipFromWorld, nullptr, &clipFromWorld);
    const D3DXVECTOR4 worldPlane(seaPlane.a, seaPlane.b, seaPlane.c, seaPlane.d);
    D3DXVECTOR4 clipPlane;
    D3DXVec4Transform(&clipPlane, &worldPlane, &clipFromWorld);
    device->SetClipPlane(0, worldPlane);
    device->SetClipPlane(1, clipPlane);
}

// Without the pass the device is left as the pass leaves it: what is drawn until the next pass
// sees the camera's view and eye, and no clip plane.
void Sea::skipMirror()
{
    device->SetTransform(D3DTS_VIEW, &gCamera->viewMatrix);
    setShaderEye(device, gCamera->eye);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

int Sea::renderMirror(const std::vector<ReflectedModule>& modules)
{
    IDirect3DSurface9* surface = nullptr;
    // The surface is released on every path after this one.
    HRESULT result = mirrorTexture->GetSurfaceLevel(0, &surface);
    if (FAILED(result)) {
        LOG_MESSAGE("Retrieving surface level failed", errorLevel);
        return result;
    }
    const D3DVIEWPORT9 viewport{0, 0, mirrorSize, mirrorSize, 0, 1};
    result = mirrorRenderer->BeginScene(surface, &viewport);
    if (FAILED(result)) {
        surface->Release();
        LOG_MESSAGE("Beginning scene failed", errorLevel);
        return result;
    }
    // Cleared to the sea colour with depth 1, so whatever nothing reflects shows as water.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR(colour), 1.0f, 0);

    // The view is set and then read back together with the current projection, so the clip planes
    // match what the pass draws with.
    device->SetTransform(D3DTS_VIEW, &gCamera->mirrorViewMatrix);
    D3DXMATRIX identity, view, projection;
    device->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity));
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    setShaderEye(device, gCamera->mirroredEye);
    setClipPlanes(view, projection);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);

    result = 0;
    // Drawn in list order; the first failure is logged and ends the loop.
    for (const ReflectedModule& reflected : modules) {
        result = reflected.module ? reflected.module->render(mirrorPass)
                                  : reflected.rivers->render(mirrorPass);
        if (FAILED(result)) {
            LOG_MESSAGE(reflected.failure, errorLevel);
            break;
        }
    }
    // Also after a failure the scene ends and the camera's own view returns.
    device->SetTransform(D3DTS_VIEW, &gCamera->viewMatrix);
    setShaderEye(device, gCamera->eye);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    const HRESULT ended = mirrorRenderer->EndScene(D3DX_FILTER_BOX);
    surface->Release();
    // A module's failure takes precedence over a failure of EndScene.
    if (FAILED(result))
        return result;
    if (FAILED(ended)) {
        LOG_MESSAGE("Ending scene failed", errorLevel);
        return ended;
    }
    return 0;
}

int Sea::render(int pass)
{
    if (!enabled || !present)
        return 0;
    // The depth pass draws without the recorded states.
    if (pass != depthPass) {
        states.begin();
        if (!wireframe)
            device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    }
    // Stage 0 scrolls by the waves, and stage 1 projects into the mirror.
    device->SetTransform(D3DTS_TEXTURE0, &waveMatrix);
    device->SetTransform(D3DTS_TEXTURE1, &mirrorProjection);
    int result = 0;
    // Stops at the first failing tile, and the states are still ended.
    for (SeaTile& tile : tiles) {
        result = tile.render(quadTree, pass);
        if (FAILED(result))
            break;
    }
    if (pass != depthPass)
        states.end();
    return result;
}
