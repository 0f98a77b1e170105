/*
 * Draws a map of the landscape in the bottom-right corner of the screen, with an arrow at the
 * camera's position that turns with its heading. createGeometry sizes the map from the viewport
 * and the terrain, builds pretransformed vertex buffers, loads both textures and records a state
 * block for each. update toggles the map with M and moves the arrow by rewriting its buffer.
 * render draws the map, then the arrow over it. destroyGeometry releases every device object;
 * createGeometry and the destructor both call it.
 */
#include "engine/hud/minimap.h"

#include "data/heightmap.h"
#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/filledvertexbuffer.h"
#include "engine/common/release.h"
#include "engine/common/screenbox.h"
#include "engine/config.h"
#include "engine/hud/viewportsize.h"
#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/terrain/terrain.h"

#include "dinput.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr DWORD mapFormat = D3DFVF_XYZRHW | D3DFVF_TEX1;
// The map's side is a quarter of the viewport height, placed 10 pixels from the right and bottom
// edges; the arrow's half size is 2.5% of that height.
constexpr float sideOfHeight = 0.25f;
constexpr int margin = 10;
constexpr float arrowHalfSizeOfHeight = 0.025f;
constexpr const char* arrowFile = "./enginefiles/minimap_arrow.png";
constexpr int errorLevel = 32;
constexpr int successLevel = 18;

// The configuration's engine folder, ending in '/'.
std::string engineFolder()
{
    // Without a configuration the folder is empty, so the files are looked up by bare name.
    return gConfig ? gConfig->engineFolder() : std::string();
}

// The samples along one side of the landscape: the loaded terrain's, else the heightmap's.
int terrainSize(const std::string& engineFolder)
{
    // A loaded terrain's size wins; otherwise heightmap.png is opened only to read its size.
    if (gTerrain && gTerrain->size > 0)
        return gTerrain->size;
    return Heightmap(engineFolder, "heightmap.png").getSize();
}

void setMapStates(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetFVF(mapFormat);
}

void setArrowStates(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    setBlendedOverlayStates(device, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetFVF(mapFormat);
}

} // namespace

Minimap::Minimap()
{
    D3DXMatrixIdentity(&arrowMatrix);
}

Minimap::~Minimap()
{
    destroyGeometry();
}

Minimap::Quad Minimap::squareAround(float left, float top, float right, float bottom)
{
    // Corners in the order top-left, bottom-left, top-right, bottom-right, each with z 1, rhw 1
    // and texture coordinates 0 or 1 at the matching edge.
    return {{{left, top, 1, 1, 0, 0},
             {left, bottom, 1, 1, 0, 1},
             {right, top, 1, 1, 1, 0},
             {right, bottom, 1, 1, 1, 1}}};
}

int Minimap::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    // Releasing first lets createGeometry run again without leaking. A failure below returns with
    // the parts made so far, and Hud releases them.
    destroyGeometry();
    device = newDevice;

    const ViewportSize viewport = hudViewportSize(device);
    // Example: an 800 by 600 viewport gives side 150, left 640 and top 440. A terrain of 1024
    // samples then gives scale 150 / 1025, about 0.146 pixels per landscape unit.
    side = int(float(viewport.height) * sideOfHeight);
    left = viewport.width - side - margin;
    top = viewport.height - side - margin;
    scale = float(side) / float(terrainSize(engineFolder()) + 1);

    const Quad mapCorners =
        squareAround(float(left), float(top), float(left + side), float(top + side));
    HRESULT result =
        createFilledVertexBuffer(device, &mapCorners, sizeof mapCorners, mapFormat, &mapVertices);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating map mesh failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Map mesh created OK", successLevel);

    result = loadMapTexture();
    if (FAILED(result)) {
        LOG_MESSAGE("Loading minimap texture failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Map texture loaded OK", successLevel);

    // The lambda reads mapTexture when recording runs, so the texture has to be loaded before
    // this.
    result = mapStates.record(
        device, [this](IDirect3DDevice9* target) { setMapStates(target, mapTexture); },
        "Ending map state block failed", "Ending map saved state block failed");
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Map state block created OK", successLevel);

    // Example: 600 pixels high gives half size 15, a 30-pixel square centred on the origin that
    // update moves into place.
    arrowHalfSize = float(viewport.height) * arrowHalfSizeOfHeight;
    const float c = arrowHalfSize;
    arrowCorners = squareAround(-c, -c, c, c);
    result = createFilledVertexBuffer(device, &arrowCorners, sizeof arrowCorners, mapFormat,
                                      &arrowVertices);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating arrow mesh failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Arrow mesh created OK", successLevel);

    result = loadTexture(device, arrowFile, D3DFMT_UNKNOWN, &arrowTexture);
    if (FAILED(result)) {
        release(arrowTexture);
        LOG_MESSAGE("Loading minimap texture failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Arrow texture loaded OK", successLevel);

    result = arrowStates.record(
        device, [this](IDirect3DDevice9* target) { setArrowStates(target, arrowTexture); },
        "Ending arrow state block failed", "Ending arrow saved state block failed");
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Arrow state block created OK", successLevel);
    return 0;
}

// The lightmap generator's "minimap.jpg", or the heightmap picture while there is none. A
// landscape whose texture was never generated has no minimap yet: no error to log for that.
HRESULT Minimap::loadMapTexture()
{
    const std::string folder = engineFolder();
    std::vector<std::string> paths{folder + "minimap.jpg", folder + "heightmap.png"};
    std::error_code error;
    // An error from exists counts as no file; then only the heightmap picture is tried.
    if (!std::filesystem::exists(paths.front(), error))
        paths.erase(paths.begin());
    HRESULT result = E_FAIL;
    // A minimap.jpg that exists but fails to load falls back to the heightmap. Each failed texture
    // is released before the next try, and the last failure is returned when both fail.
    for (const std::string& path : paths) {
        result = loadTexture(device, path.c_str(), D3DFMT_UNKNOWN, &mapTexture);
        if (SUCCEEDED(result))
            return result;
        release(mapTexture);
    }
    return result;
}

int Minimap::destroyGeometry()
{
    release(mapVertices);
    release(mapTexture);
    mapStates.release();
    release(arrowVertices);
    release(arrowTexture);
    arrowStates.release();
    return 0;
}

int Minimap::update()
{
    // Without a camera the arrow keeps its last matrix and buffer.
    if (gInput && gInput->keyboard.key(this, DIK_M) == keyPressed)
        visible = !visible;
    if (!visible || !gCamera)
        return 0;
    const Vec3& forward = gCamera->forward;
    const Vec3& eye = gCamera->eye;
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    // The heading from forward's x and z turns the arrow about the screen's z axis. The
    // translation puts landscape x rightward and larger z upward from the map's bottom-left
    // corner. Example: left 640, top 440, side 150 and scale 0.146 put an eye at x 512, z 512 at
    // about (714.9, 515.1).
    D3DXMatrixRotationZ(&rotation, std::atan2(forward.x, forward.z));
    D3DXMatrixTranslation(&translation, float(left) + eye.x * scale,
                          float(top + side) - eye.z * scale, 0);
    D3DXMatrixMultiply(&arrowMatrix, &rotation, &translation);
    return updateArrow();
}

int Minimap::updateArrow()
{
    // Before createGeometry has made the buffer, there is nothing to move.
    if (!arrowVertices)
        return 0;
    void* data = nullptr;
    // With D3DLOCK_DISCARD the old contents are gone, so all four vertices are written again. They
    // come from arrowCorners, which keep the untransformed square and its texture coordinates.
    const HRESULT result = arrowVertices->Lock(0, 0, &data, D3DLOCK_DISCARD);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking arrow vertex buffer failed", errorLevel);
        return result;
    }
    auto& vertices = *static_cast<Quad*>(data);
    for (size_t i = 0; i < arrowCorners.size(); ++i) {
        const D3DXVECTOR3 corner(arrowCorners[i].x, arrowCorners[i].y, arrowCorners[i].z);
        D3DXVECTOR3 moved;
        D3DXVec3TransformCoord(&moved, &corner, &arrowMatrix);
        vertices[i] = arrowCorners[i];
        vertices[i].x = moved.x;
        vertices[i].y = moved.y;
        vertices[i].z = moved.z;
    }
    arrowVertices->Unlock();
    return 0;
}

int Minimap::render()
{
    if (!visible)
        return 0;
    // The map draws first, so the arrow lies over it; a failed map skips the arrow.
    if (const HRESULT result =
            drawQuad(device, mapVertices, sizeof(MapVertex), mapStates, "Rendering map failed");
        FAILED(result))
        return result;
    return drawQuad(device, arrowVertices, sizeof(MapVertex), arrowStates,
                    "Rendering arrow failed");
}
