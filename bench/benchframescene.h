// The engine's pieces every frame benchmark's scene needs around its modules: the log they write
// to (in the temporary folder, under the benchmark's name), the configuration, a headless device
// with a 1024 x 768 frame and the camera; and the timing of the scene's frames.
#pragma once

#include "benchdevice.h"
#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/config.h"

#include "d3d9.h"

#include <benchmark/benchmark.h>

class BenchFrameScene
{
public:
    static constexpr UINT width = 1024;
    static constexpr UINT height = 768;

    explicit BenchFrameScene(const char* benchName);
    ~BenchFrameScene();
    BenchFrameScene(const BenchFrameScene&) = delete;
    BenchFrameScene& operator=(const BenchFrameScene&) = delete;

    // Gives the camera the frame's aspect ratio and makes its geometry.
    void createCamera();
    // Places the eye and turns it towards the point.
    void aimCamera(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ);

    Log log;
    Config config;
    BenchDevice benchDevice;
    IDirect3DDevice9* device;
    Camera camera;
    bool created = false;
};

// Times the scene's frames; skips the benchmark with the failure when the scene was not made.
template <class Scene> bool timeFrames(benchmark::State& state, Scene& scene, const char* failure)
{
    if (!scene.created) {
        state.SkipWithError(failure);
        return false;
    }
    for (auto _ : state)
        scene.frame();
    return true;
}
