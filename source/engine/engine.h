// The 3D engine: the framework with the configuration, timer and input, the scene's modules in
// their load, update, render and destroy orders, and the frame step. The 3D page owns the one
// engine; the engine owns its modules. GUI thread only.
#pragma once

#include "engine/config.h"
#include "engine/console/console.h"
#include "engine/console/scriptrunner.h"
#include "engine/dxframework.h"
#include "engine/input/input.h"
#include "engine/module.h"
#include "engine/timer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Engine : public DxFramework
{
public:
    using Modules = std::vector<std::unique_ptr<Module>>;
    using ModuleFactory = std::function<Modules()>;

    // A module that failed to load, or that loaded but logged a failure (an object left out),
    // with the error lines the log was given meanwhile.
    struct LoadProblem
    {
        std::string module;
        bool failed = false;
        std::vector<std::string> logLines;
        bool operator==(const LoadProblem&) const = default;
    };

    // The scene's modules in the order they are constructed; each one takes its place in the
    // four lists by its name.
    static Modules createSceneModules();

    // createModules runs after the configuration, timer and input exist.
    explicit Engine(const ModuleFactory& createModules = createSceneModules);
    ~Engine() override;

    // The landscape folder, read whenever the engine creates its geometry; null keeps the old one.
    virtual void setLandscapePath(const char* path);
    virtual void setKeyboardEnabled(bool enabled);
    virtual void setMouseEnabled(bool enabled);
    // One frame: loads the next module, reads time and input, sets requests[0] for left Alt held
    // with Return pressed (switch window and full screen) and requests[1] for Escape pressed
    // (leave 3D mode), updates the created modules and draws them.
    int update(const char* typedChars, int count, bool* requests) override;

    std::string landscapePath() const { return landscapeFolder; }
    // The problem of the module loaded in the last frames, once; a problem already told (the
    // modules load again after every reset and switch) is not told again.
    virtual std::optional<LoadProblem> takeLoadProblem();

protected:
    int preTerminate() override;
    int postInitialize() override;
    int preReset() override;
    int postReset() override;
    int render() override;

private:
    int initialize(const char* textureStageFailure);
    int frameStep(const char* typedChars, int count, bool* requests);
    int updateModules();
    int setupDevice();
    int setupTextureStages();
    void setShaderTransforms();
    int createGeometry();
    int destroyGeometry();
    bool loadNextModule();
    bool createModule(Module& module);
    void noteLoadProblem(const Module& module, bool failed, std::vector<std::string> logLines);
    void showLoadingLine(const std::string& line);

    Config config;
    Timer timer;
    ScriptRunner scriptRunner;
    Console console;
    Input input;
    Modules loadList; // owns the modules
    std::vector<Module*> updateList;
    std::vector<Module*> renderList;
    std::vector<Module*> destroyList;
    std::string landscapeFolder;
    bool allLoaded = false;
    std::optional<LoadProblem> untoldProblem;
    std::vector<LoadProblem> toldProblems;
};
