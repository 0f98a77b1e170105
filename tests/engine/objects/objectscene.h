// Test fixture for the terrain objects on the headless device: a flat 32 x 32 terrain at height
// 0 in "landscape", the configuration, camera, sky, sub-mesh pool and objects module the objects
// reach through their global pointers, and the log recorded.
#pragma once

#include "engine/camera/camera.h"
#include "engine/clouds/cloudfiles.h"
#include "engine/common/submeshes.h"
#include "engine/config.h"
#include "engine/objects/objectfiles.h"
#include "engine/objects/objects.h"
#include "engine/recordinglog.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <filesystem>

class ObjectScene : public DeviceFixture
{
protected:
    static constexpr int terrainSize = 32;

    void SetUp() override
    {
        DeviceFixture::SetUp();
        writeHeightmap("landscape/engine", terrainSize, [](int, int) { return 0; });
        ASSERT_EQ(terrain.loadHeightmap("landscape/engine/"), 0);
        config.load("landscape");
        copyCloudFiles("enginefiles");
        ASSERT_EQ(camera.createGeometry(device), 0);
        sky.fogEnd = 1000;
    }

    void TearDown() override
    {
        objects.destroyGeometry();
        sky.destroyGeometry();
        pool.destroyGeometry();
        DeviceFixture::TearDown();
    }

    // The folder of an object in the landscape.
    static std::filesystem::path objectFolder(const char* name)
    {
        return std::filesystem::path("landscape/engine/objects") / name;
    }

    void look(const Vec3& eye, const Vec3& at)
    {
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setLookAt(at.x, at.y, at.z);
        camera.rebuildView();
    }

    // Whether the records of the instance's level are drawn (in the opaque or transparent list).
    static bool shown(const ObjectInstance& instance, int level)
    {
        for (const SubMeshes::Handle& handle : instance.handles[size_t(level)]) {
            if (handle->listState == SubMesh::hiddenList)
                return false;
        }
        return !instance.handles[size_t(level)].empty();
    }

    TemporaryDirectory folder;
    RecordingLog log;
    Config config;
    Terrain terrain;
    Camera camera;
    Sky sky;
    SubMeshes pool;
    Objects objects;
};
