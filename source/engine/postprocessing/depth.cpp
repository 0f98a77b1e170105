/*
 * Renders scene depth into a screen-sized render target for the height-based fog. createGeometry
 * builds the target, a render-to-surface helper, three ramp textures, the shaders and a recorded
 * state block; any failure releases them all, and a soft failure leaves the pass marked out of
 * order. Each update, once the fog has requested depth and the pass is in order, the state block
 * is applied and the terrain, the water and the pooled meshes draw themselves with the depth pass
 * into the target. The request stays set after it is served.
 */
#include "engine/postprocessing/depth.h"

#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/common/submeshes.h"
#include "engine/config.h"
#include "engine/particles/particles.h"
#include "engine/terrain/terrain.h"
#include "engine/water/water.h"

Depth* gDepth = nullptr;

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;
constexpr const char* vertexShaderFile = "./enginefiles/shaders/depth.vsh";
constexpr const char* pixelShaderFile = "./enginefiles/shaders/depth.psh";
// Index i is the texture for sampler stage i + 1 in recordStates and matches rampFailures[i].
constexpr std::array<const char*, 3> rampFiles = {
    "./enginefiles/rampred.dds", "./enginefiles/rampgreen.dds", "./enginefiles/rampblue.dds"};
constexpr std::array<const char*, 3> rampFailures = {"Loading red ramp texture failed",
                                                     "Loading green ramp texture failed",
                                                     "Loading blue ramp texture failed"};

// The vertices every module draws in the pass: a position and one texture coordinate pair.
constexpr D3DVERTEXELEMENT9 depthDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};

// Takes the caller's line, so that the log names the failing call rather than this helper.
int failWith(int result, const char* message, int line)
{
    gLog->message(__FILE__, line, message, errorLevel);
    return result;
}

} // namespace

Depth::Depth() : Module("Depth")
{
    gDepth = this;
}

Depth::~Depth()
{
    releaseAll();
    // The global is cleared only if it still names this module.
    if (gDepth == this)
        gDepth = nullptr;
}

int Depth::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    // Out of order until creation has fully succeeded, so update draws nothing meanwhile; with the
    // fog switched off it stays so.
    outOfOrder = true;
    if (!gConfig || !gConfig->heightBasedFog)
        return Module::createGeometry(newDevice);
    // What a failed or switched-off creation made goes again: default-pool resources would block
    // a reset.
    const int result = createResources();
    // Failed and switched-off creations alike give back what was made.
    if (result != 0)
        releaseAll();
    // A soft failure is reported as success, with the pass left out of order.
    if (result > 0)
        return Module::createGeometry(newDevice);
    if (FAILED(result))
        return result;
    // A request made before this creation is dropped, so the fog must ask again.
    requested = false;
    outOfOrder = false;
    return Module::createGeometry(newDevice);
}

// 0 when everything is made, a failing code, or 1 when the pass is switched off for good reasons.
int Depth::createResources()
{
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result))
        return failWith(result, "Retrieving back buffer failed", __LINE__);
    D3DSURFACE_DESC description{};
    result = backBuffer->GetDesc(&description);
    release(backBuffer);
    if (FAILED(result))
        return failWith(result, "Retrieving back buffer description failed", __LINE__);
    // Any format other than X8R8G8B8 switches the pass off.
    if (description.Format != D3DFMT_X8R8G8B8) {
        LOG_MESSAGE("Depth rendering disabled because of 16bit back buffer", successLevel);
        return 1;
    }
    // The camera's viewport size is preferred; the back buffer size is used only when there is no
    // camera.
    const UINT width = UINT(gCamera ? gCamera->viewportWidth : int(description.Width));
    const UINT height = UINT(gCamera ? gCamera->viewportHeight : int(description.Height));
    if (FAILED(D3DXCreateTexture(device, width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                 D3DPOOL_DEFAULT, &texture))) {
        LOG_MESSAGE("Depth rendering disabled because of creating depth texture failed",
                    errorLevel);
        return 1;
    }
    // TRUE with D24S8 gives the helper its own depth-stencil buffer for the pass.
    if (FAILED(D3DXCreateRenderToSurface(device, width, height, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D24S8,
                                         &renderToSurface))) {
        LOG_MESSAGE("Depth rendering disabled because of creating 'render to surface' failed",
                    errorLevel);
        return 1;
    }
    // From here on, failures are hard failures rather than switching the pass off.
    int created = loadRamps();
    if (FAILED(created))
        return created;
    created = loadShaders();
    if (FAILED(created))
        return created;
    // The constants go onto the device once per creation, outside the recorded state block.
    setConstants();
    return recordStates();
}

int Depth::loadRamps()
{
    for (size_t i = 0; i < ramps.size(); ++i) {
        const HRESULT result = D3DXCreateTextureFromFileExA(
            device, rampFiles[i], D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &ramps[i]);
        if (FAILED(result))
            return failWith(result, rampFailures[i], __LINE__);
    }
    LOG_MESSAGE("Textures created OK", successLevel);
    return 0;
}

int Depth::loadShaders()
{
    HRESULT result =
        loadVertexShader(device, depthDeclaration, vertexShaderFile, &vertexShader, &declaration);
    if (FAILED(result))
        return failWith(result, "Loading vertex shader failed", __LINE__);
    result = loadPixelShader(device, pixelShaderFile, &pixelShader);
    if (FAILED(result))
        return failWith(result, "Loading pixel shader failed", __LINE__);
    LOG_MESSAGE("Shader loaded OK", successLevel);
    return 0;
}

void Depth::setConstants()
{
    // The register numbers (22 here, 3 and 1 below) must match what depth.vsh and depth.psh read.
    device->SetVertexShaderConstantF(22, encodeConstant.data(), 1);
    device->SetPixelShaderConstantF(3, decodeConstant.data(), 1);
    const float opaque[4] = {0, 0, 0, 1};
    device->SetPixelShaderConstantF(1, opaque, 1);
}

int Depth::recordStates()
{
    const HRESULT result = states.record(
        device,
        [this](IDirect3DDevice9* target) {
            // Stage 0 is left without a texture; the ramps sit at stages 1 to 3.
            target->SetTexture(0, nullptr);
            for (DWORD stage = 1; stage <= 3; ++stage)
                target->SetTexture(stage, ramps[stage - 1]);
            // Alpha testing lets only pixels with alpha of at least 127 write depth.
            target->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            target->SetRenderState(D3DRS_ALPHAREF, 127);
            target->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            // Wrapping turns the scaled coordinates into their fractions, and point filtering
            // without mipmaps reads one texel untouched. Depth 1024 encodes to 0.5, 128 and 32768,
            // which wrap to 0.5, 0 and 0.
            for (DWORD sampler = 1; sampler <= 3; ++sampler) {
                for (D3DSAMPLERSTATETYPE address :
                     {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
                    target->SetSamplerState(sampler, address, D3DTADDRESS_WRAP);
                target->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
                target->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
                target->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
            }
            target->SetPixelShader(pixelShader);
            target->SetVertexShader(vertexShader);
            target->SetVertexDeclaration(declaration);
            // No fog and no culling, so both faces of every mesh reach the depth target.
            target->SetRenderState(D3DRS_FOGENABLE, FALSE);
            target->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        },
        "Ending state block failed", "Ending saved state block failed");
    if (FAILED(result))
        return result;
    LOG_MESSAGE("State block created OK", successLevel);
    return 0;
}

int Depth::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return Module::destroyGeometry();
}

void Depth::releaseAll()
{
    release(renderToSurface);
    release(texture);
    for (IDirect3DTexture9*& ramp : ramps)
        release(ramp);
    states.release();
    release(pixelShader);
    release(vertexShader);
    release(declaration);
}

int Depth::update()
{
    // Draws nothing until the fog has asked and creation has fully succeeded.
    if (!requested || outOfOrder)
        return 0;
    // The state blocks are ended even when rendering fails.
    states.begin();
    const int result = renderScene();
    states.end();
    return result;
}

int Depth::renderScene()
{
    IDirect3DSurface9* surface = nullptr;
    // The surface reference is released on every path below.
    HRESULT result = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(result))
        return failWith(result, "Retrieving surface level failed", __LINE__);
    result = renderToSurface->BeginScene(surface, nullptr);
    if (FAILED(result)) {
        release(surface);
        return failWith(result, "Beginning scene failed", __LINE__);
    }
    // Cleared to white, which decodes as the largest depth where nothing is drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFFFFFF,
                  1.0f, 0);
    // Each entry carries its own failure message and source line for the log.
    struct Drawn
    {
        Module* module;
        bool draws;
        const char* failure;
        int line;
    };
    // The objects and clouds modules add their meshes to the pool as well; the pool itself draws
    // nothing before its meshes are ready.
    const Drawn drawn[] = {
        {gTerrain, gTerrain && gTerrain->created == 1, "Rendering depth of terrain failed",
         __LINE__},
        {gWater, gWater && gWater->created == 1, "Rendering depth of water failed", __LINE__},
        {gSubMeshes,
         gSubMeshes && gSubMeshes->created == 1 && gParticles && gParticles->created == 1,
         "Rendering depth of submeshes failed", __LINE__},
    };
    for (const Drawn& module : drawn) {
        if (!module.draws)
            continue;
        result = module.module->render(depthPass);
        if (FAILED(result)) {
            // The scene is ended before returning, so the helper is never left mid-scene.
            renderToSurface->EndScene(D3DX_FILTER_NONE);
            release(surface);
            return failWith(result, module.failure, module.line);
        }
    }
    result = renderToSurface->EndScene(D3DX_FILTER_NONE);
    release(surface);
    if (FAILED(result))
        return failWith(result, "Ending scene failed", __LINE__);
    return 0;
}
