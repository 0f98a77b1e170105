// The fixture of the clouds' device tests: a 160 x 120 device, the program's puff mesh and flare
// picture, a flat 32-sample landscape 0 to 20 metres high, the configuration, the camera, the sky
// module (not drawn) and the sub-mesh pool, and cirrus frames written by the test.
#pragma once

#include "engine/clouds/clouds.h"
#include "engine/common/submeshes.h"
#include "engine/scenefixture.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "support/testheightmap.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

class CloudSceneGLTest : public SceneFixture
{
protected:
    static constexpr int side = 32;

    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        copyCloudFiles("enginefiles");
        writeHeightmap(
            engineFolder, side, [](int, int) { return 0; }, 0, 20);
        ASSERT_EQ(terrain.loadHeightmap(engineFolder), 0);
        std::filesystem::create_directories(engineFolder + "cloudlayer");
        config.load("landscapes/test");
        camera.setAspectRatio(float(viewWidth) / float(viewHeight));
        ASSERT_EQ(camera.createGeometry(device), 0);
        ASSERT_EQ(pool.createGeometry(device), 0);
    }

    void TearDown() override
    {
        if (clouds.created)
            clouds.destroyGeometry();
        pool.destroyGeometry();
        camera.destroyGeometry();
        DeviceFixture::TearDown();
    }

    // Cirrus frame index: white, with the alpha of each pixel from alphaAt (x from the left, y
    // from the top).
    static void writeFrame(int index, const std::function<int(int x, int y)>& alphaAt)
    {
        QImage frame(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                frame.setPixel(x, y, qRgba(255, 255, 255, alphaAt(x, y)));
        ASSERT_TRUE(frame.save(QString::fromStdString(engineFolder + "cloudlayer/frame_" +
                                                      std::to_string(index) + ".png")));
    }

    static void writeSettings(const std::string& keys)
    {
        std::ofstream(engineFolder + "clouds.txt", std::ios::binary) << keys;
    }

    static std::string key(const std::string& name, int value)
    {
        return "<" + name + ">" + std::to_string(value) + "</" + name + ">\r\n";
    }

    Terrain terrain;
    Sky sky;
    SubMeshes pool;
    Clouds clouds;
};
