// The Direct3D 9 device on its own headless OpenGL context: state, resources, fixed-function
// drawing into framebuffer objects, presentation through a Presenter, Reset and simulated loss.
// Created by Direct3D::CreateDevice; lives until the application's last reference and every
// resource are gone. Used only from its creating thread.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "devicestate.h"
#include "eglcontext.h"
#include "fixedfunctionkey.h"
#include "fixedfunctionuniforms.h"
#include "instanceattributes.h"
#include "programcache.h"
#include "shaderprelude.h"
#include "shaderprogramcache.h"
#include "uniformblockbuffer.h"
#include "vertexlayout.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Direct3D;
class Presenter;
class StateBlock;
class Surface;
class TrackedResource;

// The test interface's device-loss script (see d3d9test.h).
struct LossScript
{
    UINT presentsBeforeLoss = 0;
    UINT lostAnswers = 0;
    UINT failingResets = 0;
};

// Registers [begin, end) to upload; empty when begin == end.
struct DirtyRange
{
    UINT begin = 0;
    UINT end = 0;

    static DirtyRange all(UINT count) { return {0, count}; }
    void add(UINT first, UINT count)
    {
        begin = begin == end ? first : std::min(begin, first);
        end = std::max(end, first + count);
    }
};

class Device final : public ComObject<IDirect3DDevice9>
{
public:
    Device(Direct3D& direct3D, const D3DDEVICE_CREATION_PARAMETERS& creation);

    // Builds the back buffer and state for the parameters; false when they cannot be served.
    HRESULT initialize(D3DPRESENT_PARAMETERS& parameters);

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** backBufferSurface) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture9** cubeTexture,
                              void* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** vertexBuffer, void* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** indexBuffer, void* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, DWORD multisampleQuality,
                                      BOOL discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                    IDirect3DVertexDeclaration9** declaration) override;

    HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) override;
    HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* newZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                IDirect3DSurface9* destSurface) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;

    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* constantData,
                                     UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* constantData,
                                     UINT vector4fCount) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* constantData,
                                    UINT vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* constantData,
                                    UINT vector4fCount) override;

    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) override;

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                            UINT offsetInBytes, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                          UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex,
                                 UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;

    // DrawIndexedPrimitive once per instance, in order, after setting the world transform, the
    // ambient colour and the texture factor to the instance's values; one OpenGL draw when
    // instancedDrawApplies (instanceddraw.cpp). The device keeps the last instance's values.
    HRESULT drawIndexedInstances(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex,
                                 UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount, const D3DINSTANCEVALUES* instances,
                                 UINT count);

    // Layer internals used by resources, state blocks and the test interface.
    bool makeCurrent();
    // Takes the context's state as unknown (direct OpenGL work may follow); the next draw or
    // clear sets up every binding and switch the device relies on.
    void forgetGlState();
    void track(TrackedResource* resource) { tracked.insert(resource); }
    void untrack(TrackedResource* resource) { tracked.erase(resource); }
    // Called as a shader is released: deletes the programs made with it.
    void forgetShaderPrograms(unsigned shaderSerial);
    std::size_t shaderProgramCount() const { return shaderPrograms.size(); }
    std::size_t fixedFunctionProgramCount() const { return programs.size(); }
    std::uint64_t glDrawCount() const { return glDraws; }
    // Called as an OpenGL texture is deleted, so the record of unit bindings stays true.
    void forgetTexture(GLuint texture);
    // Sets every part of the state the mask names, as the Set calls would.
    void applyState(const DeviceState& values, const StateMask& mask, const StateList& list);
    const DeviceState& currentState() const { return state; }
    UINT liveDefaultPoolResources() const;
    void scriptLoss(const LossScript& script);
    // The surface, top row first, as RGB32 for opaque formats and ARGB32 for A8R8G8B8; a null
    // image when it cannot be read.
    QImage readSurface(Surface& surface);
    // Framebuffer 0 or 1 for reading images back, made on first use and kept.
    GLuint readFramebuffer(int which);
    const QImage& lastPresentedFrame() const { return presentedFrame; }
    Surface* backBuffer() const { return backBufferSurface.get(); }

private:
    enum class Cooperation
    {
        Operational,
        Lost,
        NotReset,
    };

    ~Device() override;
    void lastApplicationRelease() override;

    // Shows frames in the parameters' window, when there is one and this is the GUI thread.
    void attachPresenter(const D3DPRESENT_PARAMETERS& parameters);
    HRESULT buildSwapChain(const D3DPRESENT_PARAMETERS& parameters);
    void dropRecordingBlock();
    void dropBindings();
    bool recording() const { return recordingBlock != nullptr; }
    DeviceState& target() const;
    StateMask* recordingMask() const;
    template <typename Shader>
    HRESULT bindShader(BindingRef<Shader> DeviceState::*slot, bool StateMask::*recorded,
                       Shader* object);
    template <std::size_t Count>
    HRESULT setConstants(ConstantRegisters<Count> DeviceState::*registers,
                         std::bitset<Count> StateMask::*recorded, DirtyRange& uploadNeeded,
                         UINT start, const float* data, UINT count);
    bool lost() const { return cooperation != Cooperation::Operational; }

    HRESULT prepareDraw();
    // Binds again what stays bound for the device's life, after forgetGlState.
    void restoreContextBindings();
    void applyGlState();
    void applyUniforms();
    bool applyProgram();
    bool applyShaderProgram(const FixedFunctionKey& key);
    void applyClipDistances(BYTE planes);
    void uploadShaderConstants();
    // Compiles the code of a shader file for the stage; 0 with the reason logged on failure.
    GLuint compileShaderCode(const DWORD* function, shaderprelude::Stage stage,
                             bool withFog = true);
    bool applyVertexInput(const VertexLayout& layout);
    // Whether the current state lets one OpenGL draw stand for the instances' separate draws.
    bool instancedDrawApplies(const VertexLayout& layout) const;
    // The instances' values as the instanced program reads them, in the instance buffer.
    void uploadInstances(const D3DINSTANCEVALUES* instances, UINT count);
    void bindInstanceInputs(bool on);
    // Leaves the world transform, ambient colour and texture factor of the instance.
    void keepInstanceState(const D3DINSTANCEVALUES& instance);
    void applyTextures();
    // Binds the textures to the unit's 2D and cube targets where they differ from the record.
    void bindUnit(DWORD unit, GLuint flat, GLuint cube);
    void createNothingTextures();
    void applyFramebuffer();
    const VertexLayout* currentLayout() const;
    static FixedFunctionKey buildKey(const DeviceState& state, const VertexLayout& layout);
    static ShaderProgramKey shaderProgramKey(const DeviceState& state,
                                             const FixedFunctionKey& stateKey);
    // Makes the program a draw after applying the recorded block would need, so that the
    // block's first draw does not stall on compiling it.
    void warmProgram(const DeviceState& values, const StateMask& mask);

    EglContext context;
    BindingRef<Direct3D> direct3D;
    D3DDEVICE_CREATION_PARAMETERS creation;
    D3DPRESENT_PARAMETERS presentParameters{};
    std::unique_ptr<Presenter> presenter;
    DeviceState state;
    // The block being recorded; it holds its own reference until EndStateBlock hands it out.
    StateBlock* recordingBlock = nullptr;
    std::set<TrackedResource*> tracked;
    BindingRef<Surface> backBufferSurface;
    BindingRef<Surface> autoDepthStencil;
    BindingRef<Surface> renderTarget;
    BindingRef<Surface> depthStencil;
    bool inScene = false;

    Cooperation cooperation = Cooperation::Operational;
    std::optional<LossScript> lossScript;

    ProgramCache programs;
    ShaderProgramCache shaderPrograms;
    const ShaderProgram* boundShaderProgram = nullptr;
    // The constant registers set since they were last sent to the bound program.
    DirtyRange vertexConstantsDirty = DirtyRange::all(vertexConstantCount);
    DirtyRange pixelConstantsDirty = DirtyRange::all(pixelConstantCount);
    GLuint vertexArray = 0;
    GLuint framebuffer = 0;
    std::array<GLuint, stageCount> samplers{};
    // The 2D and cube textures sampled from a stage set to NULL.
    std::array<GLuint, 2> nothingTextures{};
    std::array<GLuint, 2> readFramebuffers{};
    // Per-instance values of instanced draws, made on first use.
    GLuint instanceBuffer = 0;
    std::vector<InstanceAttributes> instanceAttributes;
    struct UnitBinding
    {
        GLuint flat = 0;
        GLuint cube = 0;
    };
    // What each texture unit holds on its 2D and cube targets.
    std::array<UnitBinding, stageCount> unitBindings{};
    VertexUniforms vertexUniforms{};
    PixelUniforms pixelUniforms{};
    UniformBlockBuffer vertexUniformBuffer{vertexUniformBinding, sizeof(VertexUniforms)};
    UniformBlockBuffer pixelUniformBuffer{pixelUniformBinding, sizeof(PixelUniforms)};
    std::optional<VertexLayout> fvfLayout;
    bool pipelineDirty = true;
    // World, view and projection; texture matrices; everything else of the uniform block.
    bool matricesDirty = true;
    bool textureMatricesDirty = true;
    bool parametersDirty = true;
    bool glStateDirty = true;
    bool vertexInputDirty = true;
    bool framebufferDirty = true;
    std::array<bool, stageCount> samplerDirty{};
    GLuint boundProgram = 0;
    bool contextBindingsLost = false;
    // The fixed-function switches as last sent to the context (valid while glSwitchesKnown).
    struct GlSwitches
    {
        bool depthTest = false;
        GLenum depthFunc = 0;
        bool depthMask = false;
        bool cull = false;
        GLenum frontFace = 0;
        GLenum polygonMode = 0;
        bool blend = false;
        GLenum sourceBlend = 0;
        GLenum destinationBlend = 0;
        BYTE colorMask = 0;
        D3DVIEWPORT9 viewport{};
    };
    GlSwitches glSwitches;
    bool glSwitchesKnown = false;

    QImage presentedFrame;
    // OpenGL draw calls issued, for the test interface.
    std::uint64_t glDraws = 0;
};
