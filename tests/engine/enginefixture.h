// The fixture of the framework and engine device tests: an engine with modules that record their
// calls, on a render-target widget inside a top-level window and a full-screen window, with the
// lost-device wait's Sleep skipped, the log recorded and the engine's clock moved by the frames:
// each frame lasts frameSeconds, however fast the machine draws it.
#pragma once

#include "engine/engine.h"
#include "engine/recordinglog.h"
#include "support/temporarydirectory.h"

#include "d3d9test.h"
#include "dinputtest.h"
#include "win32test.h"
#include "windowhandles.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Records "create", "update", "render" and "destroy" with its name into a shared list; shows its
// progress lines while it is created.
class RecordingModule : public Module
{
public:
    RecordingModule(const std::string& name, std::vector<std::string>& events)
        : Module(name), events(events)
    {
    }

    int createGeometry(IDirect3DDevice9* newDevice) override
    {
        events.push_back("create " + name());
        if (!createErrorLine.empty())
            LOG_MESSAGE(createErrorLine, createErrorLevel);
        for (const std::string& line : progressLines)
            showProgress(line);
        if (throwOnCreate)
            throw std::runtime_error("module failure");
        if (FAILED(createResult))
            return createResult;
        device = newDevice;
        return Module::createGeometry(newDevice);
    }
    int update() override
    {
        events.push_back("update " + name());
        if (throwOnUpdate)
            throw std::runtime_error("module failure");
        return updateResult;
    }
    int render(int pass) override
    {
        events.push_back("render " + name() + " " + std::to_string(pass));
        if (draw)
            draw(device);
        return renderResult;
    }
    int destroyGeometry() override
    {
        events.push_back("destroy " + name());
        return Module::destroyGeometry();
    }

    int createResult = 0;
    // Logged while the module is created.
    std::string createErrorLine;
    int createErrorLevel = 32;
    // Shown through the engine while the module is created.
    std::vector<std::string> progressLines;
    bool throwOnCreate = false;
    bool throwOnUpdate = false;
    int updateResult = 0;
    int renderResult = 0;
    std::function<void(IDirect3DDevice9*)> draw;

private:
    std::vector<std::string>& events;
    IDirect3DDevice9* device = nullptr;
};

// The engine with its protected device fields open to the tests.
class TestEngine : public Engine
{
public:
    using DxFramework::behaviourFlags;
    using DxFramework::creationParameters;
    using DxFramework::device;
    using DxFramework::presentParameters;
    using DxFramework::windowHeight;
    using DxFramework::windowWidth;
    using Engine::Engine;
};

// The scene's module names in the order of construction.
inline const std::vector<std::string> sceneModuleNames = {
    "Camera", "Terrain", "Particles", "SubMeshes",      "Sky",  "Hud",
    "Water",  "Clouds",  "Objects",   "HeightBasedFog", "Depth"};

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d9test::resetAll();
        dinputtest::resetAll();
        win32test::resetAll();
        win32test::setSleepHook([](DWORD) {});
        win32test::setPerformanceCounterHook([this] { return clockNanoseconds; });
        topLevel.resize(320, 240);
        renderTarget = new QWidget(&topLevel);
        renderTarget->setGeometry(0, 0, 200, 100);
        fullscreen.resize(320, 240);
    }

    void TearDown() override
    {
        if (engine) {
            EXPECT_EQ(engine->terminate(), 0);
            engine.reset();
        }
        d3d9test::resetAll();
        dinputtest::resetAll();
        win32test::resetAll();
    }

    void makeEngine(const std::vector<std::string>& names = sceneModuleNames)
    {
        engine = std::make_unique<TestEngine>([&] {
            Engine::Modules created;
            for (const std::string& name : names) {
                auto module = std::make_unique<RecordingModule>(name, events);
                modules[name] = module.get();
                created.push_back(std::move(module));
            }
            return created;
        });
        engine->setLandscapePath("./landscapes/test");
    }

    int start(bool windowed)
    {
        return engine->start(windowhandles::handleFor(renderTarget),
                             windowhandles::handleFor(&fullscreen),
                             windowhandles::handleFor(&topLevel), windowed);
    }

    // One frame of frameSeconds; returns the engine's status and keeps the requests.
    int frame(const std::string& typed = {})
    {
        clockNanoseconds += LONGLONG(frameSeconds * 1e9);
        requests[0] = requests[1] = false;
        return engine->update(typed.data(), int(typed.size()), requests);
    }

    // Runs frames until no module is waiting, then forgets the events.
    void loadAll()
    {
        for (size_t i = 0; i <= modules.size(); ++i)
            ASSERT_EQ(frame(), 0);
        events.clear();
    }

    // The events of one kind ("create", "update", ...), names only.
    std::vector<std::string> eventsOf(const std::string& kind) const
    {
        std::vector<std::string> names;
        for (const std::string& event : events) {
            if (event.rfind(kind + " ", 0) == 0) {
                std::string rest = event.substr(kind.size() + 1);
                names.push_back(rest.substr(0, rest.find(' ')));
            }
        }
        return names;
    }

    D3DSURFACE_DESC backBufferDesc()
    {
        IDirect3DSurface9* back = nullptr;
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(engine->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
            back->GetDesc(&desc);
            back->Release();
        }
        return desc;
    }

    TemporaryDirectory directory;
    RecordingLog log;
    QWidget topLevel;
    QWidget* renderTarget = nullptr;
    QWidget fullscreen;
    std::vector<std::string> events;
    std::map<std::string, RecordingModule*> modules;
    std::unique_ptr<TestEngine> engine;
    bool requests[2] = {false, false};
    double frameSeconds = 0.05;
    LONGLONG clockNanoseconds = 0;
};
