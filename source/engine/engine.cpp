/*
 * Drives the engine's frame and the life of its scene modules. The constructor sorts the modules
 * built by the factory into four lists by name. loadList owns them in load order, and updateList,
 * renderList and destroyList hold raw pointers into it. After each device creation or reset,
 * initialize sets up device state and the console, then clears allLoaded. From then on frameStep
 * creates one more module per frame through loadNextModule, until none is left or one fails.
 * Update, render and destroy visit only modules whose created flag is 1, and load problems wait in
 * untoldProblem until takeLoadProblem hands each out once.
 */
#include "engine/engine.h"

#include "d3dx9math.h"
#include "data/log.h"
#include "dxerr9.h"
#include "engine/camera/camera.h"
#include "engine/clouds/clouds.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/submeshes.h"
#include "engine/hud/hud.h"
#include "engine/input/keystate.h"
#include "engine/objects/objects.h"
#include "engine/particles/particles.h"
#include "engine/postprocessing/depth.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"
#include "win32.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// The places of the scene's modules in the four lists, by name. A module that is not named in a
// list takes no part in it.
constexpr std::array<std::string_view, 11> loadOrder = {
    "Camera", "Depth",          "SubMeshes", "Particles", "Terrain", "Hud",
    "Sky",    "HeightBasedFog", "Clouds",    "Objects",   "Water"};
constexpr std::array<std::string_view, 11> updateOrder = {
    "Camera",    "Terrain", "Sky",   "Clouds",         "Objects", "Particles",
    "SubMeshes", "Water",   "Depth", "HeightBasedFog", "Hud"};
// Particles, Depth and Objects are not named here, so render never draws them; the console is
// drawn after this list.
constexpr std::array<std::string_view, 8> renderOrder = {
    "Sky", "Clouds", "Terrain", "Water", "SubMeshes", "HeightBasedFog", "Camera", "Hud"};
// Particles is not named here, so destroyGeometry never reaches it.
constexpr std::array<std::string_view, 10> destroyOrder = {
    "Water",   "Objects",   "Clouds",         "Sky",   "Hud",
    "Terrain", "SubMeshes", "HeightBasedFog", "Depth", "Camera"};

// For each name in order, takes the first module carrying it. A name no module carries is skipped,
// and a second module with the same name is left out. The scene modules give 11 entries for
// updateOrder and 8 for renderOrder.
template <size_t count>
std::vector<Module*> listInOrder(const Engine::Modules& modules,
                                 const std::array<std::string_view, count>& order)
{
    std::vector<Module*> list;
    for (std::string_view name : order) {
        for (const std::unique_ptr<Module>& module : modules) {
            if (module->name() == name) {
                list.push_back(module.get());
                break;
            }
        }
    }
    return list;
}

// The modules sorted into load order; modules the load order does not name come last.
Engine::Modules sortForLoading(Engine::Modules modules)
{
    // A name missing from loadOrder ranks 11, past every listed one. The stable sort keeps such
    // modules, and any ties, in construction order. The scene modules come out as Camera, Depth,
    // SubMeshes, Particles, Terrain, Hud, Sky, HeightBasedFog, Clouds, Objects, Water.
    auto rank = [](const std::unique_ptr<Module>& module) {
        return std::find(loadOrder.begin(), loadOrder.end(), module->name()) - loadOrder.begin();
    };
    std::stable_sort(modules.begin(), modules.end(),
                     [&](const auto& left, const auto& right) { return rank(left) < rank(right); });
    return modules;
}

} // namespace

// The construction order here matches none of the four lists; a new module needs its name in every
// list it should join, or it is only loaded.
Engine::Modules Engine::createSceneModules()
{
    // One line per module, in the order of construction.
    Modules modules;
    modules.push_back(std::make_unique<Camera>());
    modules.push_back(std::make_unique<Terrain>());
    modules.push_back(std::make_unique<Particles>());
    modules.push_back(std::make_unique<SubMeshes>());
    modules.push_back(std::make_unique<Sky>());
    modules.push_back(std::make_unique<Hud>());
    modules.push_back(std::make_unique<Water>());
    modules.push_back(std::make_unique<Clouds>());
    modules.push_back(std::make_unique<Objects>());
    modules.push_back(std::make_unique<Depth>());
    modules.push_back(std::make_unique<HeightBasedFog>());
    return modules;
}

Engine::Engine(const ModuleFactory& createModules)
{
    Modules modules = createModules();
    // The pointer lists are taken before modules is moved into sortForLoading. Moving the
    // unique_ptrs leaves the module objects where they are, so these pointers stay valid in
    // loadList.
    updateList = listInOrder(modules, updateOrder);
    renderList = listInOrder(modules, renderOrder);
    destroyList = listInOrder(modules, destroyOrder);
    loadList = sortForLoading(std::move(modules));
    // The timer's line is the one the status line shows first.
    if (gHud) {
        gHud->statusLine.addProvider(&timer);
        gHud->statusLine.addProvider(gCamera);
        gHud->statusLine.addProvider(gTerrain);
        gHud->statusLine.addProvider(gSubMeshes);
    }
}

// The modules go in load order, while the console, input and timer they reach still exist.
Engine::~Engine()
{
    for (std::unique_ptr<Module>& module : loadList)
        module.reset();
}

void Engine::setLandscapePath(const char* path)
{
    if (path)
        landscapeFolder = path;
}

// Sets the framework's flag and the input's together; createGeometry later sets only the
// framework's flag back to true.
void Engine::setKeyboardEnabled(bool enabled)
{
    keyboardEnabled = enabled;
    input.keyboard.enabled = enabled;
}

void Engine::setMouseEnabled(bool enabled)
{
    mouseEnabled = enabled;
    input.mouse.enabled = enabled;
}

int Engine::update(const char* typedChars, int count, bool* requests)
{
    // A call made while a frame already runs returns at once with both requests false. Such a call
    // comes from a message dispatched by showLoadingLine or by the lost-device wait.
    if (!beginFrame()) {
        requests[0] = requests[1] = false;
        return 0;
    }
    // endFrame runs whatever frameStep returned, so the frame is always closed and requests that
    // arrived meanwhile are handed over.
    const int result = frameStep(typedChars, count, requests);
    endFrame(requests);
    return result;
}

int Engine::frameStep(const char* typedChars, int count, bool* requests)
{
    // loadNextModule answers false both when every module exists and when the one it tried failed.
    // So a failure also ends loading until the next createGeometry clears allLoaded, and the
    // console shown during loading closes either way.
    if (!allLoaded && !loadNextModule()) {
        allLoaded = true;
        console.close();
    }
    // Cleared after loading, so every failure before the base update returns both requests false.
    requests[0] = requests[1] = false;
    try {
        // Time, then input, keys, the console's line, scripts and modules, each seeing what the
        // earlier steps left. Any failure returns before DxFramework::update runs.
        int result = timer.update();
        if (FAILED(result)) {
            LOG_MESSAGE("Updating time failed", 32);
            return result;
        }
        result = input.update(typedChars, count);
        if (FAILED(result)) {
            LOG_MESSAGE("Updating input failed", 32);
            return result;
        }
        // Alt must be down before Return; only the left Alt key counts.
        if (input.keyboard.key(this, DIK_LMENU) == keyHeld &&
            input.keyboard.key(this, DIK_RETURN) == keyPressed)
            requests[0] = true;
        if (input.keyboard.key(this, DIK_ESCAPE) == keyPressed)
            requests[1] = true;
        // A non-empty line from the console is executed before scriptRunner.update and before the
        // modules update.
        const std::string line = console.update();
        if (!line.empty())
            scriptRunner.executeCommand(line);
        scriptRunner.update();
        result = updateModules();
        if (FAILED(result))
            return result;
        result = DxFramework::update(typedChars, count, requests);
        if (FAILED(result)) {
            LOG_MESSAGE("Updating basis class failed", 32);
            return result;
        }
        return 0;
    } catch (...) {
        LOG_MESSAGE("Unhandled error", 32);
        return E_FAIL;
    }
}

int Engine::updateModules()
{
    for (Module* module : updateList) {
        // A module not yet created has flag 0 and is skipped, so during loading the set of updated
        // modules grows by one per frame.
        if (module->created != 1)
            continue;
        const int result = module->update();
        // The first failing module ends the loop; the modules after it in update order are not
        // updated this frame.
        if (FAILED(result)) {
            LOG_MESSAGE("Updating module " + module->name() + " failed", 32);
            return result;
        }
    }
    return 0;
}

int Engine::render()
{
    // Opaque black, depth 1.0 and stencil 0 before any module draws.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    setShaderTransforms();
    for (Module* module : renderList) {
        if (module->created != 1)
            continue;
        const int result = module->render(framePass);
        if (FAILED(result)) {
            LOG_MESSAGE("Rendering module " + module->name() + " failed", 32);
            return result;
        }
    }
    // The console draws after every module, so it lies over the scene.
    const int result = console.render();
    if (FAILED(result)) {
        LOG_MESSAGE("Rendering console failed", 32);
        return result;
    }
    return 0;
}

// The identity world with its shader constants, and the camera's eye in c10 for the shaders (a
// point, w 1, as the sea's mirror pass sets it too).
void Engine::setShaderTransforms()
{
    D3DXMATRIX world;
    setWorldTransform(device, *D3DXMatrixIdentity(&world), true);
    if (gCamera) {
        const float eye[4] = {gCamera->eye.x, gCamera->eye.y, gCamera->eye.z, 1};
        device->SetVertexShaderConstantF(10, eye, 1);
    }
}

int Engine::postInitialize()
{
    FUNCTION_LOGGER("postInitialize()");
    // postInitialize and postReset share initialize and differ only in the log text for a
    // texture-stage failure.
    return initialize("Setting up texture stages failed");
}

int Engine::postReset()
{
    FUNCTION_LOGGER("postReset()");
    return initialize("Setting up texture staged failed");
}

int Engine::initialize(const char* textureStageFailure)
{
    // Aspect ratio, then fixed device states, then geometry; the first failure returns its code
    // and skips the rest, leaving allLoaded as it was.
    int result = setupDevice();
    if (FAILED(result)) {
        LOG_MESSAGE("Setting up device failed", 32);
        return result;
    }
    result = setupTextureStages();
    if (FAILED(result)) {
        LOG_MESSAGE(textureStageFailure, 32);
        return result;
    }
    result = createGeometry();
    if (FAILED(result)) {
        LOG_MESSAGE("Creating geometry failed", 32);
        return result;
    }
    return 0;
}

int Engine::setupDevice()
{
    FUNCTION_LOGGER("setupDevice()");
    if (windowed)
        readClientSize();
    // Example: a 1024 by 768 client area gives 1.333. Full screen uses the configured size
    // instead, 640 by 480 unless the configuration changed it.
    const float aspect = windowed ? float(windowWidth) / float(windowHeight)
                                  : float(fullscreenWidth) / float(fullscreenHeight);
    if (gCamera)
        gCamera->setAspectRatio(aspect);
    return 0;
}

int Engine::setupTextureStages()
{
    FUNCTION_LOGGER("setupTextureStages()");
    // Stage 0 takes its second colour argument from the vertex colour, with alpha off; sampler 0
    // clamps coordinates on all three axes.
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
        device->SetSamplerState(0, address, D3DTADDRESS_CLAMP);
    // Samplers 0 and 1 filter anisotropically when shrinking and enlarging, and pick the nearest
    // mip level.
    for (DWORD sampler : {0u, 1u}) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    }
    // No fixed-function lighting, no culling and no shaders bound before the modules set their own
    // states.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    return 0;
}

// Runs at start and after every reset and switch: the modules load again in the following frames.
int Engine::createGeometry()
{
    FUNCTION_LOGGER("createGeometry()");
    // The configuration is read again on every creation, so a path from setLandscapePath takes
    // effect at the next reset or switch.
    config.load(landscapeFolder.c_str());
    timer.reset();
    // Input is bound to the framework's current DirectInput devices.
    input.init(keyboardDevice, mouseDevice);
    keyboardEnabled = true;
    mouseEnabled = true;
    scriptRunner.clear();
    const int result = console.createGeometry(device);
    if (FAILED(result))
        return result;
    // Cleared only once the console exists; the following frames create the modules again.
    allLoaded = false;
    return 0;
}

int Engine::preReset()
{
    FUNCTION_LOGGER("preReset()");
    return destroyGeometry();
}

int Engine::preTerminate()
{
    FUNCTION_LOGGER("preTerminate()");
    return destroyGeometry();
}

int Engine::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    // Only created modules release their device objects, in destroy order. The first failure
    // returns before the remaining modules and the console are destroyed.
    for (Module* module : destroyList) {
        if (module->created != 1)
            continue;
        const int result = module->destroyGeometry();
        if (FAILED(result)) {
            LOG_MESSAGE("Destroying module " + module->name() + " failed", 32);
            return result;
        }
    }
    return console.destroyGeometry();
}

// Creates the first module not yet created; false when none is left or it failed.
bool Engine::loadNextModule()
{
    // The first module in load order whose created flag is 0. Example: with Camera and Depth
    // created, SubMeshes is next.
    const auto next = std::find_if(loadList.begin(), loadList.end(),
                                   [](const auto& module) { return module->created == 0; });
    if (next == loadList.end())
        return false;
    Module& module = **next;
    // Opened before creation, so the progress lines showLoadingLine adds are visible.
    console.open();
    // Lives across createModule and gathers the error lines logged meanwhile. failureLogged turns
    // a module that succeeded but logged an error into a problem too.
    ErrorLineCollector errors;
    const bool created = createModule(module);
    if (!created || errors.failureLogged)
        noteLoadProblem(module, !created, std::move(errors.lines));
    return created;
}

bool Engine::createModule(Module& module)
{
    try {
        // The hook lets the module draw a console frame per progress line. It is cleared on every
        // way out, so the lambda holding this is not called after creation.
        module.showProgress = [this](const std::string& line) { showLoadingLine(line); };
        const int result = module.createGeometry(device);
        module.showProgress = nullptr;
        if (SUCCEEDED(result)) {
            console.addMessage("Loading module " + module.name() + " OK");
            return true;
        }
        // The failing HRESULT goes to the console as its DirectX error name and description.
        console.addMessage(std::string("Failed! Error: ") + DXGetErrorString9A(result) + "(" +
                           DXGetErrorDescription9A(result) + ")");
        console.addMessage("Check log file for details.");
        console.addMessage("Loading module " + module.name() + " FAILED");
        LOG_MESSAGE("Loading " + module.name() + " failed", 32);
        return false;
    } catch (...) {
        module.showProgress = nullptr;
        LOG_MESSAGE("Unhandled error", 32);
        console.addMessage("Loading module " + module.name() + " FAILED");
        return false;
    }
}

void Engine::noteLoadProblem(const Module& module, bool failed, std::vector<std::string> logLines)
{
    // Problems are equal only when module name, failed flag and every log line match. The same
    // failure after a reset is told once, a changed one is told again, and a newer problem
    // replaces one not yet taken.
    LoadProblem problem{module.name(), failed, std::move(logLines)};
    if (std::find(toldProblems.begin(), toldProblems.end(), problem) != toldProblems.end())
        return;
    toldProblems.push_back(problem);
    untoldProblem = std::move(problem);
}

std::optional<Engine::LoadProblem> Engine::takeLoadProblem()
{
    // Hands over the problem and leaves none, so a second call before the next problem returns
    // nullopt.
    return std::exchange(untoldProblem, std::nullopt);
}

// Draws a frame of the console alone while a module is still being created, and lets the window
// show it; the frame in progress keeps the engine's own frame from running meanwhile.
void Engine::showLoadingLine(const std::string& line)
{
    console.addMessage(line);
    // Same clear as render, then the console alone; if beginScene fails, only the message below is
    // handled.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    if (SUCCEEDED(beginScene())) {
        console.render();
        endScene();
    }
    // Only one waiting message is handled per progress line, so the window keeps answering without
    // the queue being drained.
    MSG message{};
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
