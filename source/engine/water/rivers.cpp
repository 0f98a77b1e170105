/*
 * Builds and draws the river water over the terrain grid. createGeometry runs fixed steps, each
 * reading what the one before wrote: readCells loads the wet cells, setBorderLevels sets border
 * amounts, setSurfaces derives positions, normals, opacity and steam emitters, setKinds and
 * clearMouths handle cells below the sea, and then the three recorded layers and the tiles with
 * their quad tree are made. update advances the stream offset and wave time and culls tiles;
 * render draws the environment, stream and light-map layers tile by tile inside their state
 * blocks. releaseAll frees what createGeometry made and runs before re-creation, on failure and on
 * destruction.
 */
#include "engine/water/rivers.h"

#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/module.h"
#include "engine/particles/particles.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int errorLevel = 32;
constexpr const char* steamPicture = "./enginefiles/watersteam.png";
constexpr const char* streamPicture = "./enginefiles/riverstream.jpg";
constexpr const char* defaultWaves = "./wavetextures/default.dds";
constexpr const char* pixelShaderFile = "./enginefiles/shaders/water.psh";
constexpr const char* vertexShaderFile = "./enginefiles/shaders/water.vsh";

// The environment vertex of the river tiles: position, colour, the wave coordinates and the
// three columns of the tangent rotation.
constexpr D3DVERTEXELEMENT9 environmentDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 48, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END()};

// The 3 x 3 neighbourhood of a cell, the cell included.
template <class Visit> void forNeighbourhood(int x, int y, Visit visit)
{
    // Offsets reach one past each edge, so callers test each neighbour through elements->element
    // or bounds checks before reading it.
    for (int ny = y - 1; ny <= y + 1; ++ny)
        for (int nx = x - 1; nx <= x + 1; ++nx)
            visit(nx, ny);
}

// Every cell of the grid, rows outer.
template <class Visit> void forCells(int size, Visit visit)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            visit(x, y);
}

// Blends by the source alpha and discards pixels whose alpha is below alphaReference; a reference
// of 0 lets every pixel through.
void setBlending(IDirect3DDevice9* target, DWORD alphaReference)
{
    target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    target->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    target->SetRenderState(D3DRS_ALPHAREF, alphaReference);
    target->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

// withW adds wrapping of the third texture coordinate, asked for only by the environment layers.
void setWrap(IDirect3DDevice9* target, bool withW)
{
    target->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    target->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    if (withW)
        target->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
}

// The recorded layers end with wireframe fill; renderLayers and renderEnvironmentLayer switch to
// solid after begin unless wireframe is set, so that flag works without recording the blocks
// again.
void setSurfaceStates(IDirect3DDevice9* target)
{
    target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    target->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    target->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

// Hands the lambda's state settings to StateBlockPair::record with the messages for its two
// blocks; record's result becomes the layer's result.
HRESULT recordStates(IDirect3DDevice9* device, StateBlockPair& pair,
                     const std::function<void(IDirect3DDevice9*)>& setStates)
{
    return pair.record(device, setStates, "Ending state block failed",
                       "Ending saved state block failed");
}

// Logs the message under this file and the caller's line, then returns result unchanged so a
// failing step can log and return in one statement.
HRESULT fail(HRESULT result, const char* message, int line)
{
    gLog->message(__FILE__, line, message, errorLevel);
    return result;
}

} // namespace

Rivers::Rivers()
{
    // Only the constructor sets streamMatrix to identity; createGeometry and releaseAll leave it
    // alone.
    D3DXMatrixIdentity(&streamMatrix);
}

Rivers::~Rivers()
{
    releaseAll();
}

int Rivers::createGeometry(IDirect3DDevice9* newDevice, float seaLevel, float newReflection,
                           float newTransparencyFactor, const D3DXCOLOR& newColour,
                           IDirect3DTexture9* newWaterLightMap, IDirect3DTexture9* newWaterTexture)
{
    FUNCTION_LOGGER("createGeometry()");
    // Releasing first lets createGeometry run again on a live object without keeping the previous
    // tiles, textures or steam type.
    releaseAll();
    device = newDevice;
    reflection = newReflection;
    transparencyFactor = newTransparencyFactor;
    colour = newColour;
    waterLightMap = newWaterLightMap;
    waterTexture = newWaterTexture;
    // Without a terrain size is 0, and the short-circuit below skips readCells, which dereferences
    // gTerrain.
    size = gTerrain ? gTerrain->size + 1 : 0;
    elements = std::make_unique<RiverElements>(size);
    present = gTerrain && readCells() > 0;
    if (!present)
        return 0;
    // Without a particle system result is 0 and steam stays null, so addWaterfallEmitters adds
    // nothing.
    int result = gParticles ? gParticles->addType(steamPicture, &steam) : 0;
    if (SUCCEEDED(result)) {
        // Order matters: border amounts must be set before setSurfaces reads surfaceHeight for
        // positions and normals; setKinds reads the positions written there, and clearMouths reads
        // the kinds and overwrites the opacity setSurfaces computed.
        setBorderLevels();
        result = setSurfaces();
    }
    if (SUCCEEDED(result)) {
        setKinds(seaLevel);
        clearMouths();
        result = createLayers();
    }
    if (SUCCEEDED(result))
        result = createTiles();
    // Any failing step leaves present false, so update and render do nothing until the next
    // successful createGeometry.
    if (FAILED(result)) {
        releaseAll();
        present = false;
    }
    return result;
}

// The number of cells that hold water.
int Rivers::readCells()
{
    // The terrain's units for one metre are passed along with the file path; the count below
    // decides whether any river exists.
    elements->read(gConfig->engineFolder() + "/rivers.txt", gTerrain->metersToUnits(1, false));
    int count = 0;
    forCells(size, [&](int x, int y) { count += elements->present(x, y) ? 1 : 0; });
    return count;
}

float Rivers::groundHeight(int x, int y) const
{
    return gTerrain->getGridHeight(x, y);
}

float Rivers::surfaceHeight(int x, int y) const
{
    return groundHeight(x, y) + elements->amount(x, y);
}

// A cell that elements->element refuses counts as dry.
bool Rivers::isPresent(int x, int y)
{
    RiverElement* cell = nullptr;
    return elements->element(x, y, &cell) && cell->present;
}

// The surface of a border cell is the mean surface of its wet inner neighbours, but at least
// 0.2 below its own ground.
void Rivers::setBorderLevels()
{
    // Border cells read only inner neighbours and write only their own amount, so the scan order
    // does not change the outcome.
    forCells(size, [&](int x, int y) {
        RiverElement* cell = nullptr;
        elements->element(x, y, &cell);
        if (!cell->present || !cell->border)
            return;
        float sum = 0;
        int count = 0;
        forNeighbourhood(x, y, [&](int nx, int ny) {
            RiverElement* neighbour = nullptr;
            if (elements->element(nx, ny, &neighbour) && neighbour->present && !neighbour->border) {
                sum += surfaceHeight(nx, ny);
                ++count;
            }
        });
        const float ground = groundHeight(x, y);
        const float average = count > 0 ? sum / float(count) : 0.0f;
        // Example: ground 10 and inner surfaces 9.5 and 9.7 give average 9.6; 9.8 >= 9.6, so
        // amount is -0.4 and the surface 9.6. An average of 9.9 fails that test and gives -0.2, as
        // does a cell with no wet inner neighbour.
        cell->amount =
            count > 0 && ground - borderDepth >= average ? average - ground : -borderDepth;
    });
}

int Rivers::setSurfaces()
{
    int result = 0;
    forCells(size, [&](int x, int y) {
        RiverElement* cell = nullptr;
        elements->element(x, y, &cell);
        // After a failure the remaining cells are skipped, so the first error is the one returned.
        if (FAILED(result) || !cell->present)
            return;
        // Grid y becomes world z; the surface height goes into y.
        cell->position = {float(x), surfaceHeight(x, y), float(y)};
        computeNormal(x, y, &cell->normal);
        // Dry or negative amounts still count as half a unit deep.
        const float depth = std::max(cell->amount, 0.0f) + 0.5f;
        // 0.63661975 is 2/π, mapping atan's range of 0 to π/2 onto 0 to 1. Example: amount 0.5
        // with transparencyFactor 1 gives depth 1, atan 0.785 and factor 0.5.
        cell->factor = std::clamp(std::atan(depth * transparencyFactor) * 0.63661975f, 0.0f, 1.0f);
        result = addWaterfallEmitters(x, y);
    });
    return result;
}

// Cells whose surface lies below the sea: kind 2 beside a cell above it, else kind 1.
void Rivers::setKinds(float seaLevel)
{
    forCells(size, [&](int x, int y) {
        RiverElement* cell = nullptr;
        elements->element(x, y, &cell);
        if (!cell->present || cell->position.y >= seaLevel)
            return;
        bool besideLand = false;
        forNeighbourhood(x, y, [&](int nx, int ny) {
            // A neighbour exactly at seaLevel does not count as above it; the cell itself never
            // counts, as its own surface lies below the sea to get here.
            besideLand = besideLand || (isPresent(nx, ny) && surfaceHeight(nx, ny) > seaLevel);
        });
        cell->kind = besideLand ? 2 : 1;
    });
}

// A cell of kind 1 among cells of kind 1 lies inside the sea and goes; one beside the river
// turns transparent where the two meet.
void Rivers::clearMouths()
{
    // Clearing a cell in place hides it from later neighbours, but a cleared cell is of kind 1 and
    // could only have confirmed allInside, so the scan order does not change the result. Kind 2
    // cells are never cleared.
    forCells(size, [&](int x, int y) {
        RiverElement* cell = nullptr;
        elements->element(x, y, &cell);
        if (!cell->present || cell->kind != 1)
            return;
        bool allInside = true;
        forNeighbourhood(x, y, [&](int nx, int ny) {
            RiverElement* neighbour = nullptr;
            if (elements->element(nx, ny, &neighbour) && neighbour->present)
                allInside = allInside && neighbour->kind == 1;
        });
        // The cell itself is among the visited neighbours, and its own kind is 1 here.
        if (allInside)
            cell->present = false;
        else
            cell->factor = 0;
    });
}

void Rivers::computeNormal(int x, int y, Vec3* out) const
{
    if (x < 0 || y < 0 || x >= size || y >= size)
        return;
    // A missing neighbour takes the height found last.
    float h = surfaceHeight(x, y);
    const auto next = [&](int nx, int ny) {
        if (nx >= 0 && ny >= 0 && nx < size && ny < size && elements->present(nx, ny))
            h = surfaceHeight(nx, ny);
        return h;
    };
    // The call order sets the fallback chain: a missing left neighbour takes the cell's own
    // height, a missing right one the left height, a missing front one the right height, and so
    // on.
    const float left = next(x - 1, y);
    const float right = next(x + 1, y);
    const float front = next(x, y + 1);
    const float back = next(x, y - 1);
    const Vec3 corners[] = {{float(x - 1), left, float(y)},
                            {float(x), front, float(y + 1)},
                            {float(x + 1), right, float(y)},
                            {float(x), back, float(y - 1)}};
    // Newell's normal of the quadrilateral L, F, R, B: the cross products of the corners'
    // position vectors themselves.
    Vec3 sum(0, 0, 0), product;
    // Example: a level cell at grid point (0, 0) and height h gives the products (h,1,-h),
    // (-h,1,-h), (-h,1,h) and (h,1,h), which sum to (0,4,0) and normalise to straight up.
    for (int i = 0; i < 4; ++i)
        sum = sum + *vec3Cross(&product, &corners[i], &corners[(i + 1) % 4]);
    D3DXVECTOR3 normal(sum.x, sum.y, sum.z);
    D3DXVec3Normalize(&normal, &normal);
    *out = {normal.x, normal.y, normal.z};
}

int Rivers::addWaterfallEmitters(int x, int y)
{
    RiverElement* cell = nullptr;
    // Border cells, refused cells and a missing steam type add nothing and return 0, so
    // setSurfaces carries on.
    if (!elements->element(x, y, &cell) || cell->border || !steam)
        return 0;
    const float h = surfaceHeight(x, y);
    float rise = 0;
    int calm = 0;
    // Only wet inner neighbours are weighed, and the cell itself is visited with d 0, so it always
    // counts toward calm. Example: surface 5, one neighbour at 6 and three at 5.1 give rise 1 and
    // calm 4, enough for an emitter.
    forNeighbourhood(x, y, [&](int nx, int ny) {
        RiverElement* neighbour = nullptr;
        if (!elements->element(nx, ny, &neighbour) || !neighbour->present || neighbour->border)
            return;
        const float d = surfaceHeight(nx, ny) - h;
        rise = std::max(rise, d);
        calm += std::fabs(d) <= 0.2f ? 1 : 0;
    });
    if (rise < 0.5f || calm < 4)
        return 0;
    const float fx = float(x), fy = float(y);
    EmitterValues values;
    // Particles spawn over the cell's one-unit square half a unit under the surface; with rise 1
    // their life lies between 3 and 4.
    values.spawnMin = {fx - 0.5f, h - 0.5f, fy - 0.5f};
    values.spawnMax = {fx + 0.5f, h - 0.5f, fy + 0.5f};
    values.velocityMin = {-0.1f, 0.5f, -0.1f};
    values.velocityMax = {0.1f, 1.0f, 0.1f};
    values.lifeMin = rise + 2;
    values.lifeMax = 2 * (rise + 1);
    values.gravityMin = 0.005f;
    values.gravityMax = 0.01f;
    values.sizeMin = 0.5f;
    values.sizeMax = 0.7f;
    values.sizeGrowth = 0.1f;
    values.fadeBase = 1.5f;
    values.intervalMin = 0.1f;
    values.intervalMax = 0.2f;
    Emitter* emitter = nullptr;
    // The emitter pointer is not kept; addEmitter's result becomes this method's result.
    return steam->addEmitter(values, &emitter);
}

int Rivers::createLayers()
{
    // Stops at the first failing layer; createGeometry then releases whatever was made.
    int result = gConfig->waterReflection ? createReflectingEnvironmentLayer()
                                          : createPlainEnvironmentLayer();
    if (SUCCEEDED(result))
        result = createTextureLayer();
    if (SUCCEEDED(result))
        result = createLightMapLayer();
    return result;
}

int Rivers::createPlainEnvironmentLayer()
{
    return recordStates(device, environmentStates, [&](IDirect3DDevice9* target) {
        // Alpha below 4 is discarded; colour comes from the water texture, alpha from the vertex
        // colour.
        setBlending(target, 4);
        target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        target->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        setWrap(target, true);
        target->SetTexture(0, waterTexture);
        target->SetFVF(RiversTile::environmentFormat);
        setSurfaceStates(target);
    });
}

int Rivers::createReflectingEnvironmentLayer()
{
    const std::string waves = gConfig->engineFolder() + "/waves.dds";
    // Tries the landscape's own waves.dds first and the default second; a failed load goes through
    // release, and the check below takes a null texture to mean neither file loaded.
    for (const std::string& path : {waves, std::string(defaultWaves)}) {
        if (SUCCEEDED(loadTexture(device, path.c_str(), D3DFMT_UNKNOWN, &wavesTexture)))
            break;
        release(wavesTexture);
    }
    if (!wavesTexture)
        return fail(E_FAIL, "Loading waves texture failed", __LINE__);
    // Either failure skips recording the block and leaves what was made for releaseAll.
    int result = renderSkyCubeMap();
    if (SUCCEEDED(result))
        result = loadShaders();
    if (FAILED(result))
        return result;
    const float reflectionConstant[4] = {reflection, reflection, reflection, 1.0f};
    // The shader constants go to the device directly, outside the recorded block: c5 holds the
    // reflection in rgb with alpha 1, c4 the water colour.
    device->SetPixelShaderConstantF(5, reflectionConstant, 1);
    device->SetPixelShaderConstantF(4, colour, 1);
    return recordStates(device, environmentStates, [&](IDirect3DDevice9* target) {
        setBlending(target, 4);
        target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        // With a pixel shader bound the stage operations do not decide the colour; the sky cube
        // map waits in sampler 3 for the shader.
        target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        setWrap(target, true);
        target->SetTexture(0, wavesTexture);
        target->SetTexture(3, skyCubeMap);
        target->SetVertexShader(vertexShader);
        target->SetVertexDeclaration(vertexDeclaration);
        target->SetPixelShader(pixelShader);
        setSurfaceStates(target);
    });
}

// The sky as it stands now, seen from the middle of the landscape, in the cube map's six faces.
int Rivers::renderSkyCubeMap()
{
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result))
        return fail(result, "Retrieving back buffer for environment map failed", __LINE__);
    D3DSURFACE_DESC description{};
    // The cube is made in the back buffer's format; the back buffer is needed only for this
    // description and is released at once.
    result = backBuffer->GetDesc(&description);
    backBuffer->Release();
    if (FAILED(result))
        return fail(result, "Retrieving description of back buffer for environment map failed",
                    __LINE__);
    // Faces of cubeSize by cubeSize, one mip level, a render target in the default pool.
    result = D3DXCreateCubeTexture(device, cubeSize, 1, D3DUSAGE_RENDERTARGET, description.Format,
                                   D3DPOOL_DEFAULT, &skyCubeMap);
    if (FAILED(result)) {
        // Nulling the pointer keeps releaseAll from releasing whatever the failed call left in it.
        skyCubeMap = nullptr;
        return fail(result, "Creating cube texture failed", __LINE__);
    }
    ID3DXRenderToEnvMap* renderer = nullptr;
    // FALSE asks for no depth-stencil surface while the sky is drawn.
    result = D3DXCreateRenderToEnvMap(device, cubeSize, 1, description.Format, FALSE,
                                      D3DFMT_UNKNOWN, &renderer);
    // skyCubeMap stays set on this and later failures; releaseAll frees it when createGeometry
    // fails.
    if (FAILED(result))
        return fail(result, "Creating render to environment map failed", __LINE__);
    result = renderer->BeginCube(skyCubeMap);
    if (FAILED(result)) {
        renderer->Release();
        return fail(result, "Beginning cube rendering failed", __LINE__);
    }
    // Without a sky there is nothing to reflect.
    result = gSky && gSky->created == 1 ? gSky->renderToCubeMap(renderer) : E_FAIL;
    // The cube's rendering ends also after a failure, so that the device draws to the frame again.
    const HRESULT ended = renderer->End(D3DX_FILTER_BOX);
    renderer->Release();
    if (FAILED(result))
        return fail(result, "Rendering to cube failed", __LINE__);
    if (FAILED(ended))
        return fail(ended, "Ending cube rendering failed", __LINE__);
    // Nothing in update or render redraws the cube map, so it keeps the sky as it was at creation.
    return 0;
}

int Rivers::loadShaders()
{
    HRESULT result = loadPixelShader(device, pixelShaderFile, &pixelShader);
    if (FAILED(result))
        return fail(result, "Loading environment pixel shader failed", __LINE__);
    // This call also creates vertexDeclaration from environmentDeclaration.
    result = loadVertexShader(device, environmentDeclaration, vertexShaderFile, &vertexShader,
                              &vertexDeclaration);
    if (FAILED(result))
        return fail(result, "Loading environment vertex shader failed", __LINE__);
    return 0;
}

int Rivers::createTextureLayer()
{
    const HRESULT result = loadTexture(device, streamPicture, D3DFMT_UNKNOWN, &streamTexture);
    if (FAILED(result))
        return fail(result, "Loading rivers stream texture failed", __LINE__);
    return recordStates(device, textureStates, [&](IDirect3DDevice9* target) {
        // Alpha reference 0 lets every pixel pass the test; blending still uses the vertex alpha.
        setBlending(target, 0);
        // COUNT2 applies the texture transform to two coordinates, so streamMatrix moves the
        // stream picture; U and V wrap, so the growing offset repeats it.
        target->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        target->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        setWrap(target, false);
        target->SetTexture(0, streamTexture);
        target->SetFVF(RiversTile::textureFormat);
        setSurfaceStates(target);
    });
}

int Rivers::createLightMapLayer()
{
    // Unlike the other layers this block records no fill-mode or depth-write state; renderLayers
    // sets solid fill itself.
    return recordStates(device, lightMapStates, [&](IDirect3DDevice9* target) {
        // The frame below is multiplied by the light map.
        target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        target->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        target->SetRenderState(D3DRS_ALPHAREF, 0);
        target->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        target->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        target->SetTexture(0, waterLightMap);
        target->SetFVF(RiversTile::lightMapFormat);
        target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    });
}

int Rivers::createTiles()
{
    // Example: a terrain of size 256 gives size 257, 8 tiles per side and 64 tiles; each tile
    // takes 33 points, so neighbouring tiles share their edge row.
    const int tilesPerSide = (size - 1) / tileCells;
    // items holds pointers into tiles, so tiles must not be resized while the quad tree uses them;
    // only this method and releaseAll change it.
    tiles = std::vector<RiversTile>(size_t(tilesPerSide) * size_t(tilesPerSide));
    std::vector<QuadTreeItem*> items;
    for (int tz = 0; tz < tilesPerSide; ++tz) {
        for (int tx = 0; tx < tilesPerSide; ++tx) {
            RiversTile& tile = tiles[size_t(tz * tilesPerSide + tx)];
            const int result = tile.create(device, tileCells * tx, tileCells * tz, tileCells + 1,
                                           size, elements.get());
            // A failing tile returns before the quad tree is built; createGeometry then releases
            // everything.
            if (FAILED(result))
                return result;
            items.push_back(&tile);
        }
    }
    quadTree.build(items, tilesPerSide, size - 1, false, gTerrain->isMirrored());
    return 0;
}

int Rivers::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return 0;
}

void Rivers::releaseAll()
{
    elements.reset();
    release(streamTexture);
    release(wavesTexture);
    release(skyCubeMap);
    release(vertexShader);
    release(vertexDeclaration);
    release(pixelShader);
    environmentStates.release();
    textureStates.release();
    lightMapStates.release();
    tiles.clear();
    // The steam type is removed only while gParticles exists; steam is nulled either way.
    if (steam && gParticles)
        gParticles->removeType(steam);
    steam = nullptr;
}

int Rivers::update(float elapsed)
{
    if (!enabled || !present)
        return 0;
    // _32 is the v translation the texture transform applies to two-component coordinates; it
    // grows 0.5 per second, 0.25 after half a second.
    streamMatrix._32 += 0.5f * elapsed;
    waveTime += elapsed;
    // Without a camera the visible set from the last update stays.
    if (gCamera)
        quadTree.updateVisible(gCamera->cullingView(visibilityLimit()));
    return 0;
}

int Rivers::render(int pass)
{
    if (!enabled || !present)
        return 0;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    setWorldTransform(device, identity, pass != framePass || gConfig->waterReflection);
    if (pass != depthPass)
        return renderLayers();
    // The depth pass uses no state block: only the cull mode is set, and it is set to none
    // afterwards.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    int result = 0;
    for (RiversTile& tile : tiles) {
        result = tile.renderLightMapLayer(quadTree);
        if (FAILED(result))
            break;
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    return result;
}

int Rivers::renderLayers()
{
    int result = renderEnvironmentLayer();
    if (FAILED(result))
        return result;

    // Layers draw in the order environment, stream, light map, each over every tile; a failure
    // ends the current block before returning.
    textureStates.begin();
    if (!wireframe)
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetTransform(D3DTS_TEXTURE0, &streamMatrix);
    for (RiversTile& tile : tiles) {
        result = tile.renderTextureLayer(quadTree);
        if (FAILED(result))
            break;
    }
    D3DXMATRIX identity;
    // The stream offset is taken off stage 0 again so later drawing is not shifted.
    device->SetTransform(D3DTS_TEXTURE0, D3DXMatrixIdentity(&identity));
    textureStates.end();
    if (FAILED(result))
        return result;

    lightMapStates.begin();
    if (!wireframe)
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    for (RiversTile& tile : tiles) {
        result = tile.renderLightMapLayer(quadTree);
        if (FAILED(result))
            break;
    }
    lightMapStates.end();
    return result;
}

int Rivers::renderEnvironmentLayer()
{
    environmentStates.begin();
    if (!wireframe)
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // In the sea's mirror pass plane 0 clips fixed-function drawing in world space; the shaders
    // are clipped by plane 1, the same plane in clip space.
    DWORD clipPlanes = 0;
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipPlanes);
    // Planes are switched only with reflection on and plane 0 alone enabled, and the earlier value
    // is set back after the tiles.
    const bool switchPlanes = gConfig->waterReflection && clipPlanes == 1;
    if (switchPlanes)
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 2);
    const float still[4] = {0, 0, 0, 0};
    // c30 is zeroed and c31 carries the sine and cosine of the wave time; at time 0 that is (0, 1,
    // 0, 1).
    const float waves[4] = {std::sin(waveTime), std::cos(waveTime), 0, 1};
    device->SetVertexShaderConstantF(30, still, 1);
    device->SetVertexShaderConstantF(31, waves, 1);
    int result = 0;
    for (RiversTile& tile : tiles) {
        result = tile.renderEnvironmentLayer(quadTree);
        if (FAILED(result))
            break;
    }
    if (switchPlanes)
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    environmentStates.end();
    return result;
}

float Rivers::waterHeightAt(float x, float z) const
{
    // Without elements the depth is 0. Depth 0 passes the test, since 0 + 0.00001 > 0, and yields
    // the ground height; only depths of -0.00001 and lower give 0.
    const float depth = elements ? elements->depthAt(x, z) : 0.0f;
    if (depth + 0.00001f <= 0)
        return 0;
    // Without a terrain the ground counts as 0.
    return (gTerrain ? gTerrain->getHeight(x, z) : 0.0f) + depth;
}
