// The base of the scene modules' device tests: a 160 x 120 device with the lighting off, the
// landscape "landscapes/test", its configuration and camera, and the log recorded.
#pragma once

#include "data/image.h"
#include "engine/camera/camera.h"
#include "engine/clouds/cloudfiles.h"
#include "engine/config.h"
#include "engine/recordinglog.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"

#include <filesystem>
#include <functional>
#include <string>

class SceneFixture : public DeviceFixture
{
protected:
    static constexpr UINT viewWidth = 160;
    static constexpr UINT viewHeight = 120;
    inline static const std::string engineFolder = "landscapes/test/engine/";

    void SetUp() override { setUpSized(viewWidth, viewHeight); }

    // The configuration loaded and the camera made for the view, without the flare, whose state
    // blocks would stand in the way of the device resets the tests make.
    void createCamera()
    {
        config.load("landscapes/test");
        camera.setAspectRatio(float(viewWidth) / float(viewHeight));
        copyCloudFiles("enginefiles");
        ASSERT_EQ(camera.createGeometry(device), 0);
        ASSERT_EQ(camera.lensFlare.destroyGeometry(), 0);
    }

    // Looking along +z first makes x the camera's right axis, so that a view straight down shows
    // x to the right and z to the top.
    void look(const Vec3& eye, const Vec3& at)
    {
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setLookAt(eye.x, eye.y, eye.z + 1);
        camera.setLookAt(at.x, at.y, at.z);
        camera.rebuildView();
    }

    // A side x side JPEG picture of one colour.
    static bool writeSolidPicture(const std::string& path, int side, ImageColor colour)
    {
        Image picture;
        if (!picture.create(side, side, 24))
            return false;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                picture.setPixelColor(x, y, colour);
        return picture.save(path, Image::Format::Jpeg);
    }

    // The tile pictures of a landscape of side samples, "textures/terrain_x_y.jpg" for the tile in
    // column x and row y, each 32 pixels square in the colour colourAt(x, y).
    static void writeTilePictures(int side, const std::function<ImageColor(int x, int y)>& colourAt)
    {
        std::filesystem::create_directories(engineFolder + "textures");
        for (int y = 0; y < side / 32; ++y)
            for (int x = 0; x < side / 32; ++x)
                ASSERT_TRUE(writeSolidPicture(engineFolder + "textures/terrain_" +
                                                  std::to_string(x) + "_" + std::to_string(y) +
                                                  ".jpg",
                                              32, colourAt(x, y)));
    }

    TemporaryDirectory directory;
    RecordingLog log;
    Config config;
    Camera camera;
};
