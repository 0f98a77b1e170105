// The fixture of the depth pass and fog device tests: a 160 x 120 device with the program's depth
// and fog shaders and ramps, the configuration with the fog switched on, the camera and a small
// flat-topped landscape, half of it a valley at height 0 and half a plateau.
#pragma once

#include "engine/postprocessing/depth.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/scenefixture.h"
#include "engine/terrain/terrain.h"
#include "support/testheightmap.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

class FogSceneGLTest : public SceneFixture
{
protected:
    static constexpr int side = 64;
    static constexpr int plateauGrey = 200;
    static constexpr ImageColor lightGrey{200, 200, 200, 255};

    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        namespace fs = std::filesystem;
        fs::create_directories("enginefiles/shaders");
        for (const char* name :
             {"rampred.dds", "rampgreen.dds", "rampblue.dds", "shaders/depth.vsh",
              "shaders/depth.psh", "shaders/heightBasedFogBack.psh",
              "shaders/heightBasedFogFinal.psh"})
            fs::copy_file(fs::path(QUORVANT_RUN_ENGINEFILES) / name,
                          fs::path("enginefiles") / name);
        createCamera();
        ASSERT_FALSE(HasFatalFailure());
        config.heightBasedFog = true;
    }

    void TearDown() override
    {
        if (fog.created)
            fog.destroyGeometry();
        if (depth.created)
            depth.destroyGeometry();
        if (terrain.created)
            terrain.destroyGeometry();
        DeviceFixture::TearDown();
    }

    // The valley (x below side / 2, grey 0) and the plateau (grey plateauGrey), one metre per
    // grey level, with light grey tiles.
    void makeTerrain()
    {
        writeHeightmap(engineFolder, side,
                       [](int x, int) { return x < side / 2 ? 0 : plateauGrey; });
        writeTilePictures(side, [](int, int) { return lightGrey; });
        ASSERT_FALSE(HasFatalFailure());
        std::filesystem::create_directories("detailmaps");
        ASSERT_TRUE(writeSolidPicture("detailmaps/default.jpg", 32, lightGrey));
        ASSERT_EQ(terrain.createGeometry(device), 0);
    }

    static void writeFogSettings(int lowerMetres, int higherMetres, int densityPercent)
    {
        std::ofstream(engineFolder + "heightbasedfog.txt", std::ios::binary)
            << "<lowerLayer>" << lowerMetres << "</lowerLayer>\r\n<higherLayer>" << higherMetres
            << "</higherLayer>\r\n<density>" << densityPercent << "</density>\r\n";
    }

    static QImage readTexture(IDirect3DTexture9* texture)
    {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(texture->GetSurfaceLevel(0, &surface)))
            return {};
        QImage image = d3d9test::readSurface(surface);
        surface->Release();
        return image;
    }

    // The 24-bit number a depth pixel holds, red most significant.
    static int encoded(QRgb pixel)
    {
        return (qRed(pixel) << 16) | (qGreen(pixel) << 8) | qBlue(pixel);
    }

    Terrain terrain;
    Depth depth;
    HeightBasedFog fog;
};
