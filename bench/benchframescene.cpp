/*
 * Ties a benchmark scene's log to the engine's global log for as long as the scene lives, and sets
 * up and aims the scene's camera.
 */
#include "benchframescene.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

BenchFrameScene::BenchFrameScene(const char* benchName)
    : log((fs::temp_directory_path() / (std::string(benchName) + ".log")).string()),
      benchDevice(width, height), device(benchDevice.device)
{
    gLog = &log;
}

BenchFrameScene::~BenchFrameScene()
{
    // Cleared in the destructor's body, before the log member itself is destroyed, so no module
    // can write to a dead log.
    gLog = nullptr;
}

void BenchFrameScene::createCamera()
{
    camera.setAspectRatio(float(width) / float(height));
    camera.createGeometry(device);
}

void BenchFrameScene::aimCamera(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ)
{
    camera.setPosition(eyeX, eyeY, eyeZ);
    camera.setLookAt(atX, atY, atZ);
    camera.rebuildView();
}
