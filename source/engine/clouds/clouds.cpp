/*
 * Runs the clouds module: a fixed number of cumulus clouds sharing one mesh and its textures, plus
 * one cirrus layer. createGeometry loads the mesh, reads clouds.txt, creates the clouds and builds
 * the layer, releasing everything on failure. update advances every cloud and replaces each dead
 * one in its slot, so the count stays fixed. rayAttenuation combines the layer's and the clouds'
 * dimming for a ray. releaseAll is the single teardown path, used by the destructor,
 * createGeometry and destroyGeometry.
 */
#include "engine/clouds/clouds.h"

#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"

#include <algorithm>
#include <cmath>
#include <string>

Clouds* gClouds = nullptr;

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;
constexpr const char* meshFile = "./enginefiles/cloud.x";
constexpr const char* engineFiles = "./enginefiles/";
constexpr float noTransmission = 0.00001f;
constexpr float windPerSpeed = 0.03f;
constexpr float turnPerRandom = 0.00019175345f;

int failWith(int result, const char* message, int line)
{
    gLog->message(__FILE__, line, message, errorLevel);
    return result;
}

} // namespace

Clouds::Clouds() : Module("Clouds")
{
    // Publishes this instance through the global that other parts use to reach the clouds.
    gClouds = this;
}

Clouds::~Clouds()
{
    releaseAll();
    // Clears the global only if it still names this object.
    if (gClouds == this)
        gClouds = nullptr;
}

int Clouds::cloudCount(int size, int density)
{
    // Integer division makes the base grow in whole steps of 65536 cells. Size 511 gives 4 x 300 =
    // 1200, and any size below 255 gives 0 clouds.
    const int base = ((size + 1) * (size + 1) / 65536) * 300;
    // The single-precision 0.01 falls just short: a base of 1200 at 20 percent gives 239.
    return int(double(base) * double(density) * double(0.0099999998f));
}

int Clouds::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    releaseAll();
    device = newDevice;
    // Seeding here gives each build its own cloud layout.
    seedEngineRandom();
    int result = loadMesh();
    if (FAILED(result)) {
        releaseAll();
        return result;
    }
    readSettings();
    const int size = gTerrain ? gTerrain->size : 0;
    // The layer is kept at least as high as the highest terrain point.
    float layerHeight = gTerrain ? gTerrain->metersToUnits(float(cirrusHeight), true) : 0;
    if (gTerrain)
        layerHeight = std::max(layerHeight, gTerrain->getMaxHeight());
    // Each slot gets its cloud from createCloud, so no slot is left empty.
    clouds.resize(size_t(cloudCount(size, cumulusDensity)));
    for (size_t i = 0; i < clouds.size(); ++i)
        createCloud(int(i));
    LOG_MESSAGE("Cumulus clouds created OK", successLevel);
    result = layer.create(device, cirrusFrames, cirrusMutationSpeed, cirrusMovingSpeed,
                          cirrusRepetition, layerHeight);
    if (FAILED(result)) {
        releaseAll();
        return failWith(result, "Creating cirrus cloud layer failed", __LINE__);
    }
    LOG_MESSAGE("Cirrus cloud layer created OK", successLevel);
    // The base class is reached only after everything has been made.
    return Module::createGeometry(newDevice);
}

int Clouds::loadMesh()
{
    ID3DXMesh* loaded = nullptr;
    ID3DXBuffer* materialBuffer = nullptr;
    DWORD materialCount = 0;
    HRESULT result = D3DXLoadMeshFromXA(meshFile, D3DXMESH_SYSTEMMEM, device, nullptr,
                                        &materialBuffer, nullptr, &materialCount, &loaded);
    if (FAILED(result))
        return failWith(result, "Loading cloud mesh from x-file failed", __LINE__);
    // Attribute sorting groups faces by subset. The loaded mesh is released whether or not this
    // succeeds.
    result = loaded->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &mesh);
    loaded->Release();
    if (FAILED(result)) {
        mesh = nullptr;
        release(materialBuffer);
        return failWith(result, "Optimizing mesh failed", __LINE__);
    }
    const auto* fileMaterials =
        materialBuffer ? static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer())
                       : nullptr;
    if (!fileMaterials)
        materialCount = 0;
    for (DWORD m = 0; m < materialCount; ++m) {
        D3DMATERIAL9 material = fileMaterials[m].MatD3D;
        // Diffuse and ambient colour are forced to white, so the texture and the per-puff colour
        // decide how the mesh looks.
        material.Diffuse.r = material.Diffuse.g = material.Diffuse.b = 1;
        material.Ambient.r = material.Ambient.g = material.Ambient.b = 1;
        materials.push_back(material);
        const char* textureFile = fileMaterials[m].pTextureFilename;
        const std::string path = std::string(engineFiles) + (textureFile ? textureFile : "");
        IDirect3DTexture9* texture = nullptr;
        result = textureFile ? loadTexture(device, path.c_str(), D3DFMT_UNKNOWN, &texture)
                             : D3DXERR_INVALIDDATA;
        // The texture is stored even when null, so textures stays aligned with materials.
        textures.push_back(texture);
        if (FAILED(result))
            break;
    }
    release(materialBuffer);
    // The puffs need a material and its texture.
    if (SUCCEEDED(result) && textures.empty())
        result = D3DXERR_INVALIDDATA;
    if (FAILED(result))
        return failWith(result, "Loading cumulus cloud texture failed", __LINE__);
    LOG_MESSAGE("Cumulus cloud mesh loaded OK", successLevel);
    return 0;
}

void Clouds::readSettings()
{
    // Defaults are set first, so a missing file or a missing key keeps them.
    cumulusDensity = 20;
    cumulusSpeed = 20;
    cumulusHeight = 8;
    cumulusLength = 30;
    cumulusWidth = 10;
    cirrusFrames = 1;
    cirrusMutationSpeed = 0;
    cirrusMovingSpeed = 0;
    cirrusRepetition = 1;
    cirrusHeight = 5000;
    SettingsFile file;
    if (!gConfig || !file.open(gConfig->engineFolder() + "/clouds.txt", SettingsFile::ModeRead))
        return;
    // A negative density once made a negative number of clouds, a huge one more than memory holds.
    file.readLimitedInt("cumulusDensity", &cumulusDensity, 0, highestCumulusDensity);
    file.readInt("cumulusSpeed", &cumulusSpeed);
    // Beyond these a cloud's puffs outlived it or came faster than memory could hold them.
    file.readLimitedInt("cumulusHeight", &cumulusHeight, lowestCumulusHeight, highestCumulusHeight);
    file.readLimitedInt("cumulusLength", &cumulusLength, lowestCumulusLength, highestCumulusLength);
    file.readLimitedInt("cumulusWidth", &cumulusWidth, lowestCumulusWidth, highestCumulusWidth);
    file.readLimitedInt("cirrusFrames", &cirrusFrames, 0, highestCirrusFrames);
    file.readInt("cirrusMutationSpeed", &cirrusMutationSpeed);
    // A backwards cross-fade would leave the fade range and let rays gain light.
    cirrusMutationSpeed = std::max(cirrusMutationSpeed, 0);
    file.readInt("cirrusMovingSpeed", &cirrusMovingSpeed);
    file.readInt("cirrusRepetition", &cirrusRepetition);
    file.readInt("cirrusHeight", &cirrusHeight);
    file.close();
    LOG_MESSAGE("Properties loaded OK", successLevel);
}

void Clouds::createCloud(int index)
{
    const float n = float((gTerrain ? gTerrain->size : 0) + 1);
    // Clouds start up to twice the terrain's side from its centre, 15 units above its highest
    // point.
    const float distance = float(engineRandom().next()) * 2 * n / float(RandomGenerator::maximum);
    const float angle = float(engineRandom().next()) * turnPerRandom;
    const Vec3 position(n / 2 + distance * std::cos(angle),
                        (gTerrain ? gTerrain->getMaxHeight() : 0) + 15,
                        n / 2 + distance * std::sin(angle));
    // Each cloud lives 100 to 199 seconds.
    const float life = float(engineRandom().next() % 100 + 100);
    // The wind blows equally along x and z; a speed of 20 gives 0.6 units per second on each.
    const float wind[2] = {float(cumulusSpeed) * windPerSpeed, float(cumulusSpeed) * windPerSpeed};
    auto cloud = std::make_unique<Cloud>();
    // Each cloud uses only the first texture; loadMesh ensures there is one.
    cloud->create(device, mesh, materials.data(), textures.front(), position, wind, life,
                  float(cumulusHeight), float(cumulusLength), float(cumulusWidth));
    clouds[size_t(index)] = std::move(cloud);
}

int Clouds::update()
{
    // Without a timer, time stands still and nothing moves.
    const float dt = gTimer ? gTimer->gameFrameTime : 0.0f;
    for (size_t i = 0; i < clouds.size(); ++i) {
        clouds[i]->update(dt);
        if (!clouds[i]->isDead())
            continue;
        const int result = clouds[i]->destroy();
        if (FAILED(result))
            return failWith(result, "Destroying cloud geometry failed", __LINE__);
        // The dead cloud's slot gets a fresh cloud at a new random place.
        createCloud(int(i));
    }
    const int result = layer.update(dt);
    if (FAILED(result))
        return failWith(result, "Updating cloud layer failed", __LINE__);
    return 0;
}

int Clouds::render(int /*pass*/)
{
    // Only the layer is drawn here; the cumulus puffs reach the screen through their sub-mesh
    // records.
    const int result = layer.render();
    if (FAILED(result))
        return failWith(result, "Rendering cirrus cloud layer failed", __LINE__);
    return 0;
}

int Clouds::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return Module::destroyGeometry();
}

void Clouds::releaseAll()
{
    // Each cloud removes its records from the pool before the shared mesh and textures it points
    // to are released.
    for (std::unique_ptr<Cloud>& cloud : clouds) {
        if (cloud)
            cloud->destroy();
    }
    clouds.clear();
    release(mesh);
    for (IDirect3DTexture9*& texture : textures)
        release(texture);
    textures.clear();
    materials.clear();
    layer.destroy();
}

bool Clouds::rayAttenuation(const Vec3& origin, const Vec3& direction, Vec3* hit,
                            float* transmission, bool segmentOnly) const
{
    *transmission = 1;
    bool result = layer.rayAttenuation(origin, direction, hit, transmission, segmentOnly);
    // Stops early when the layer leaves almost no light.
    if (result && *transmission < noTransmission)
        return true;
    Vec3 cloudHit;
    for (const std::unique_ptr<Cloud>& cloud : clouds) {
        // result stays true once the layer or any cloud has been met, and later clouds keep
        // dimming the same transmission.
        if (cloud->rayAttenuation(origin, direction, &cloudHit, transmission, segmentOnly) ||
            result) {
            result = true;
            if (*transmission < noTransmission)
                break;
        }
    }
    return result;
}
