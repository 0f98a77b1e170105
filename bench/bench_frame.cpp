// The whole scene as the program draws it, every module with the clouds, the water's mirror pass,
// the depth pass and the height-based fog, one 1024 x 768 frame from fixed eyes: on the generated
// 512 landscape with a sea, rivers, the object library's trees and grass at ground level in a
// valley, above the sea and high over the landscape; on the forest a new user makes with the
// pages' default values across the forest and down into it. Counters: frames per second, each
// module's main-thread time, and the floor: as many triangles as the frame drew, in one draw by
// direct OpenGL with one trivial program. A separate run gives each module's share of the frame
// with the drawing finished after every module. With QUORVANT_BENCH_FRAMES naming a folder, each
// eye's first timed frame is saved there as "eye_<n>.png".
#include "benchdevice.h"
#include "benchforest.h"
#include "benchgl.h"
#include "benchscene.h"
#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/terrain/terrain.h"
#include "support/landscapemaker.h"

#include "d3d9.h"
#include "d3d9test.h"
#include "glapi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UINT width = 1024;
constexpr UINT height = 768;
constexpr int mapSize = 512;

enum Eye
{
    valley = 0,
    aboveSea = 1,
    highAbove = 2,
    acrossForest = 3,
    intoForest = 4,
};

// The modules' load, update, render and destroy orders in the engine, without the head-up display;
// the camera, which stays at its eye, without its update, which steers it by time and input.
const std::vector<std::string> loadOrder = {"Camera",  "Depth", "SubMeshes",      "Particles",
                                            "Terrain", "Sky",   "HeightBasedFog", "Clouds",
                                            "Objects", "Water"};
const std::vector<std::string> updateOrder = {"Terrain", "Sky",       "Clouds",
                                              "Objects", "Particles", "SubMeshes",
                                              "Water",   "Depth",     "HeightBasedFog"};
const std::vector<std::string> renderOrder = {"Sky",       "Clouds",         "Terrain", "Water",
                                              "SubMeshes", "HeightBasedFog", "Camera"};
const std::vector<std::string> destroyOrder = {"Water",   "Objects",   "Clouds",         "Sky",
                                               "Terrain", "SubMeshes", "HeightBasedFog", "Depth",
                                               "Camera"};

struct FullLandscape
{
    std::string folder;
    SeaPlacement sea;
    RiverPlace river;
};

// The 512 landscape with a sea, three rivers, trees, grass and fog in the valleys, made once.
const FullLandscape& fullLandscape()
{
    static const FullLandscape landscape = [] {
        FullLandscape made;
        const std::string folder = benchLandscape(mapSize);
        if (folder.empty() || !addRivers(folder, 3, 400) ||
            placeStaticObject(folder, "objects/tree", 10, 21) <= 0 ||
            !placeDynamicObject(folder, "objects/grass", 255))
            return made;
        made.sea = placeSea(folder);
        made.river = widestRiverPlace(folder, mapSize);
        std::ofstream(folder + "/engine/heightbasedfog.txt")
            << "<lowerLayer>0</lowerLayer>\n<higherLayer>500</higherLayer>\n"
               "<density>20</density>\n";
        made.folder = folder;
        return made;
    }();
    return landscape;
}

// The forest at the objects page's default density, made once.
const std::string& forestLandscape()
{
    static const std::string folder = benchLandscape(
        "forest", [](const fs::path& made) { return writeForestLandscape(made).has_value(); });
    return folder;
}

bool inForest(Eye eye)
{
    return eye == acrossForest || eye == intoForest;
}

Module* findModule(const Engine::Modules& modules, const std::string& name)
{
    for (const auto& module : modules) {
        if (module->name() == name)
            return module.get();
    }
    return nullptr;
}

class FrameScene
{
public:
    explicit FrameScene(Eye eye)
        : log((fs::temp_directory_path() / "bench_frame.log").string()), benchDevice(width, height),
          device(benchDevice.device)
    {
        gLog = &log;
        // Every eye's grass and clouds come out the same in every run, whichever eyes ran before.
        engineRandom().setSeed(1);
        fixEngineRandomSeed(1);
        const std::string& folder = inForest(eye) ? forestLandscape() : fullLandscape().folder;
        if (folder.empty())
            return;
        config.load(folder.c_str());
        config.heightBasedFog = true;
        config.waterReflection = config.skyReflection = true;
        config.terrainReflection = config.subMeshesReflection = true;
        setEngineTextureStages(device);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        modules = Engine::createSceneModules();
        gCamera->setAspectRatio(float(width) / float(height));
        created = true;
        for (const std::string& name : loadOrder)
            created = created && findModule(modules, name)->createGeometry(device) == 0;
        if (created)
            placeEye(eye);
    }

    ~FrameScene()
    {
        for (const std::string& name : destroyOrder) {
            Module* module = findModule(modules, name);
            if (module && module->created == 1)
                module->destroyGeometry();
        }
        modules.clear();
        gLog = nullptr;
    }

    // How a frame times its modules.
    enum class Timing
    {
        none,
        // The main thread's time in each module's update and render.
        mainThread,
        // Each module's update and render timed to the end of its drawing.
        finished,
    };

    // One frame drawn to its end.
    void frame(Timing timing)
    {
        for (const std::string& name : updateOrder)
            timedCall(name, timing, [&](Module* module) { return module->update(); });
        beginBenchFrame(device);
        for (const std::string& name : renderOrder)
            timedCall(name, timing, [&](Module* module) { return module->render(framePass); });
        endBenchFrame(device);
    }

    // The triangles one frame draws into every target.
    GLuint countTriangles()
    {
        d3d9test::makeCurrent(device);
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        frame(Timing::none);
        d3d9test::makeCurrent(device);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    Log log;
    Config config;
    BenchDevice benchDevice;
    IDirect3DDevice9* device;
    Engine::Modules modules;
    std::map<std::string, double> seconds;
    bool created = false;

private:
    template <typename Call> void timedCall(const std::string& name, Timing timing, Call call)
    {
        Module* module = findModule(modules, name);
        if (!module || module->created != 1)
            return;
        const auto start = std::chrono::steady_clock::now();
        call(module);
        if (timing == Timing::none)
            return;
        if (timing == Timing::finished) {
            d3d9test::makeCurrent(device);
            glFinish();
        }
        seconds[name] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void placeEye(Eye eye)
    {
        const FullLandscape& landscape = fullLandscape();
        const float middle = float(mapSize) / 2;
        Camera& camera = *gCamera;
        if (eye == acrossForest) {
            const float x = middle / 2;
            const float ground = gTerrain->getSmoothHeight(x, x);
            // Above the trees' tops, looking over their crowns towards the middle.
            camera.setPosition(x, ground + 20, x);
            camera.setLookAt(middle, ground + 15, middle);
        } else if (eye == intoForest) {
            const float x = middle / 2;
            const float ground = gTerrain->getSmoothHeight(x, x);
            camera.setPosition(x, ground + 40, x);
            camera.setLookAt(x + 20, gTerrain->getSmoothHeight(x + 20, x + 20), x + 20);
        } else if (eye == valley) {
            const float x = float(landscape.river.x);
            const float z = float(landscape.river.y);
            const float ground = gTerrain->getSmoothHeight(x, z);
            camera.setPosition(x, ground + 2, z);
            camera.setLookAt(middle, ground + 1, middle);
        } else if (eye == aboveSea) {
            const float x = float(landscape.sea.deepestX);
            const float z = float(landscape.sea.deepestY);
            const float level = gTerrain->getSmoothHeight(x, z) + 12;
            camera.setPosition(x, level, z);
            camera.setLookAt(middle, level - 4, middle);
        } else {
            camera.setPosition(middle / 4, gTerrain->getMaxHeight() * 3, middle / 4);
            camera.setLookAt(middle, 0, middle);
        }
        camera.rebuildView();
    }
};

// Direct OpenGL: the given number of triangles as a screen-filling grid, one draw, one program
// that writes one colour.
class RawTriangles
{
public:
    RawTriangles(IDirect3DDevice9* device, GLuint triangles) : device(device), count(triangles)
    {
        d3d9test::makeCurrent(device);
        program = buildGlProgram("#version 330 core\nlayout(location = 0) in vec3 position;\n"
                                 "void main() { gl_Position = vec4(position, 1.0); }\n",
                                 "#version 330 core\nout vec4 colour;\n"
                                 "void main() { colour = vec4(0.4, 0.6, 0.3, 1.0); }\n");
        // Square cells on the 4:3 screen, as many rows as the quads fill, covering it once.
        const int quads = int((triangles + 1) / 2);
        const int columns = std::max(1, int(std::sqrt(double(quads) * 4 / 3)));
        const int rows = std::max(1, (quads + columns - 1) / columns);
        const float cell = 2.0f / float(columns);
        const float rowHeight = 2.0f / float(rows);
        std::vector<float> positions;
        positions.reserve(size_t(triangles) * 9);
        for (GLuint i = 0; i < triangles; ++i) {
            const int quad = int(i / 2);
            const float x = -1 + cell * float(quad % columns);
            const float y = -1 + rowHeight * float(quad / columns);
            const float depth = float(quad) / float(triangles);
            const float top = y + rowHeight;
            const float corners[2][6] = {{x, y, x + cell, y, x, top},
                                         {x + cell, y, x + cell, top, x, top}};
            for (int corner = 0; corner < 3; ++corner) {
                positions.push_back(corners[i % 2][corner * 2]);
                positions.push_back(corners[i % 2][corner * 2 + 1]);
                positions.push_back(depth);
            }
        }
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)),
                     positions.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
    }

    ~RawTriangles()
    {
        d3d9test::makeCurrent(device);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }

    void frame()
    {
        d3d9test::makeCurrent(device);
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(count * 3));
        glFinish();
    }

private:
    IDirect3DDevice9* device;
    GLuint count;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
};

// Saves the back buffer as "eye_<n>.png" in the folder QUORVANT_BENCH_FRAMES names, if any.
void saveFrame(IDirect3DDevice9* device, Eye eye)
{
    const char* folder = std::getenv("QUORVANT_BENCH_FRAMES");
    if (folder == nullptr || *folder == 0)
        return;
    fs::create_directories(folder);
    d3d9test::readBackBuffer(device).save(QString::fromStdString(
        (fs::path(folder) / ("eye_" + std::to_string(eye) + ".png")).string()));
}

// args: the eye. Counters: frames per second, each module's main-thread milliseconds per frame,
// the triangles, the floor's frames per second and how many times the floor's time the frame
// takes.
void wholeFrame(benchmark::State& state)
{
    FrameScene scene(Eye(state.range(0)));
    if (!scene.created) {
        state.SkipWithError("a module was not created");
        return;
    }
    // The first frames fill the grass window and the mirror image.
    scene.frame(FrameScene::Timing::none);
    const GLuint triangles = scene.countTriangles();
    saveFrame(scene.device, Eye(state.range(0)));
    scene.seconds.clear();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.frame(FrameScene::Timing::mainThread);
        ++frames;
    }
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& [name, time] : scene.seconds)
        state.counters[name + "ms"] = 1000 * time / frames;
    state.counters["fps"] = double(frames) / total;
    state.counters["triangles"] = triangles;
    RawTriangles floor(scene.device, triangles);
    floor.frame();
    const auto floorStart = std::chrono::steady_clock::now();
    constexpr int floorFrames = 10;
    for (int i = 0; i < floorFrames; ++i)
        floor.frame();
    const double floorFps =
        floorFrames /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
    state.counters["floorFps"] = floorFps;
    state.counters["floorRatio"] = floorFps * total / double(frames);
}
BENCHMARK(wholeFrame)->DenseRange(valley, intoForest)->Apply(repeatedFrames);

// args: the eye. Each module's share of the frame in percent, its drawing finished after every
// module's update and render, which makes the frame slower than the program's.
void moduleShares(benchmark::State& state)
{
    FrameScene scene(Eye(state.range(0)));
    if (!scene.created) {
        state.SkipWithError("a module was not created");
        return;
    }
    scene.frame(FrameScene::Timing::none);
    scene.frame(FrameScene::Timing::none);
    for (auto _ : state)
        scene.frame(FrameScene::Timing::finished);
    double total = 0;
    for (const auto& [name, time] : scene.seconds)
        total += time;
    for (const auto& [name, time] : scene.seconds)
        state.counters[name + "%"] = 100 * time / total;
}
BENCHMARK(moduleShares)
    ->DenseRange(valley, intoForest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
