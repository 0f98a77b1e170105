/*
 * Implements a Direct3D 9 device on an OpenGL context. Setters store into DeviceState, or into the
 * state block being recorded, and only raise dirty flags; prepareDraw turns the dirty parts into
 * GL calls just before each draw. The pipeline is a program chosen by the fixed-function state or
 * by the bound shaders, linked and cached on demand. GL switches, texture units and the program
 * are mirrored so unchanged values are not sent again. Present reads the back buffer into an image
 * and shows it through a presenter, while scripted faults and loss counters drive the lost and
 * reset sequence.
 */
#include "device.h"

#include "cubetexture.h"
#include "d3d9test.h"
#include "direct3d.h"
#include "formatinfo.h"
#include "glprogram.h"
#include "guithread.h"
#include "indexbuffer.h"
#include "layerlog.h"
#include "primitivevertices.h"
#include "shaderobject.h"
#include "stateblock.h"
#include "surface.h"
#include "texture.h"
#include "uniformvalues.h"
#include "vertexbuffer.h"
#include "vertexdeclaration.h"
#include "widgetpresenter.h"
#include "windowhandles.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Passed to glSamplerParameterf in applyTextures as each sampler's maximum-anisotropy parameter.
constexpr GLenum maxAnisotropyParameter = 0x84FE;

// A Direct3D matrix is 16 consecutive floats, so it is copied as it lies into the uniform block.
void copyMatrix(float* target, const D3DMATRIX& matrix)
{
    std::memcpy(target, &matrix, sizeof(float) * 16);
}

void copyColour(float* target, const D3DCOLORVALUE& colour)
{
    target[0] = colour.r;
    target[1] = colour.g;
    target[2] = colour.b;
    target[3] = colour.a;
}

// Direct3D and OpenGL list the eight comparisons in the same order, so the GL enum is an offset
// from GL_NEVER: D3DCMP_LESSEQUAL, 3 past D3DCMP_NEVER, gives GL_NEVER + 3, which is GL_LEQUAL. A
// value outside D3DCMP_NEVER..D3DCMP_ALWAYS, such as 0, compares as GL_ALWAYS.
GLenum compareFunction(DWORD function)
{
    if (function < D3DCMP_NEVER || function > D3DCMP_ALWAYS)
        return GL_ALWAYS;
    return GL_NEVER + (function - D3DCMP_NEVER);
}

// Factors without a case here become GL_ONE, D3DBLEND_ONE among them.
GLenum blendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

// D3DTADDRESS_WRAP and any mode not listed repeat.
GLint addressMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// D3DTEXF_LINEAR and every value above it, anisotropic included, filter linearly within a level.
// The mip filter chooses between no mipmapping (none), the nearest level (point) and a blend of
// two levels (anything else).
GLint minifyFilter(DWORD filter, DWORD mipFilter)
{
    const bool linear = filter >= D3DTEXF_LINEAR;
    if (mipFilter == D3DTEXF_NONE)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == D3DTEXF_POINT)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// The texture coordinates a stage's states ask for: which set or camera-space vector, and how
// many components go through the texture transform.
void readCoordinates(const std::array<DWORD, stageStateCount>& ts, FixedFunctionStage& stage)
{
    // The low three bits pick the coordinate set, 0 to 7. The high word carries the generation
    // flags.
    const DWORD index = ts[D3DTSS_TEXCOORDINDEX];
    stage.coordIndex = BYTE(index & 7);
    // Only camera-space position and normal are recognised. Any other flag, or none, leaves
    // coordSource as the stage already had it.
    if ((index & 0xFFFF0000u) == D3DTSS_TCI_CAMERASPACEPOSITION)
        stage.coordSource = CoordSource::CameraSpacePosition;
    else if ((index & 0xFFFF0000u) == D3DTSS_TCI_CAMERASPACENORMAL)
        stage.coordSource = CoordSource::CameraSpaceNormal;
    // The count sits in the low byte and is capped at 4. The projected flag above it is read
    // separately, so D3DTTFF_COUNT3 | D3DTTFF_PROJECTED gives 3.
    stage.transformCount = BYTE(std::min<DWORD>(ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF, 4));
}

// A bound surface handed out; D3DERR_NOTFOUND with null when none is bound.
HRESULT handOutSurface(const BindingRef<Surface>& surface, IDirect3DSurface9** result)
{
    const HRESULT handed = handOut(surface.get(), result);
    return SUCCEEDED(handed) && !surface ? D3DERR_NOTFOUND : handed;
}

bool supportedStage(const FixedFunctionStage& stage)
{
    // Only these six operations are accepted; a stage using any other makes applyProgram fail the
    // draw.
    auto opKnown = [](BYTE op) {
        return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_MODULATE ||
               op == D3DTOP_ADDSIGNED || op == D3DTOP_LERP || op == D3DTOP_BUMPENVMAP;
    };
    // Arguments up to D3DTA_TFACTOR pass (diffuse, current, texture, factor). D3DTA_SPECULAR,
    // D3DTA_TEMP and any modifier bit such as D3DTA_COMPLEMENT exceed it.
    auto argsKnown = [](const std::array<BYTE, 3>& args) {
        return std::all_of(args.begin(), args.end(), [](BYTE arg) { return arg <= D3DTA_TFACTOR; });
    };
    // Bump mapping is accepted as a colour operation only.
    return opKnown(stage.colorOp) && opKnown(stage.alphaOp) && stage.alphaOp != D3DTOP_BUMPENVMAP &&
           argsKnown(stage.colorArgs) && argsKnown(stage.alphaArgs);
}

// What a render state feeds: the program key, the uniform block, the GL switches.
enum StateEffect : unsigned
{
    FeedsProgram = 1,
    FeedsUniforms = 2,
    FeedsGlState = 4,
};

// SetRenderState calls this only for a value that changed, to choose which dirty flags to raise.
unsigned renderStateEffect(DWORD state)
{
    switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
        return FeedsProgram;
    // The enabled-plane bits choose clip distances in the program and plane values in the
    // uniforms.
    case D3DRS_CLIPPLANEENABLE:
        return FeedsProgram | FeedsUniforms;
    // Fog mode and alpha function are part of the program key, and applyUniforms also writes them
    // into shaderOptions.
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
        return FeedsProgram | FeedsUniforms;
    case D3DRS_AMBIENT:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_ALPHAREF:
        return FeedsUniforms;
    case D3DRS_ZENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_COLORWRITEENABLE:
        return FeedsGlState;
    default:
        return 0; // kept for Get, used by nothing the layer draws
    }
}

// Only the kind reaches the program key; the texture itself is bound at each draw by
// applyTextures.
StageTexture textureKind(TextureResource* texture)
{
    if (!texture)
        return StageTexture::None;
    return texture->storage().kind() == ImageStorage::Kind::Cube ? StageTexture::Cube
                                                                 : StageTexture::Flat;
}

} // namespace

// Without a valid context nothing is created, and initialize later answers D3DERR_NOTAVAILABLE.
// Samplers are bound to their units once here; restoreContextBindings binds them again after
// forgetGlState.
Device::Device(Direct3D& owner, const D3DDEVICE_CREATION_PARAMETERS& creation)
    : direct3D(&owner), creation(creation)
{
    if (!context.isValid())
        return;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenFramebuffers(1, &framebuffer);
    vertexUniformBuffer.create();
    pixelUniformBuffer.create();
    glGenSamplers(GLsizei(samplers.size()), samplers.data());
    for (GLuint unit = 0; unit < samplers.size(); ++unit)
        glBindSampler(unit, samplers[unit]);
    createNothingTextures();
}

// GL objects can be deleted only with the context current; when that fails, they are left as they
// are.
Device::~Device()
{
    if (!context.makeCurrent())
        return;
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    vertexUniformBuffer.destroy();
    pixelUniformBuffer.destroy();
    glDeleteSamplers(GLsizei(samplers.size()), samplers.data());
    glDeleteTextures(GLsizei(nothingTextures.size()), nothingTextures.data());
    glDeleteFramebuffers(GLsizei(readFramebuffers.size()), readFramebuffers.data());
    glDeleteBuffers(1, &instanceBuffer);
}

// GL paths call this first. On false, callers return D3DERR_INVALIDCALL or skip their GL work, so
// no GL call runs without the context current.
bool Device::makeCurrent()
{
    if (context.makeCurrent())
        return true;
    LAYER_LOG("Direct3D device used from another thread than its creating one", 32);
    return false;
}

// Marks every mirror of the context as unknown. The next Clear or draw then rebinds the vertex
// array, uniform buffers, samplers, texture units and program, sends all switches again, and
// uploads all uniforms and constants.
void Device::forgetGlState()
{
    contextBindingsLost = true;
    glSwitchesKnown = false;
    pipelineDirty = glStateDirty = vertexInputDirty = framebufferDirty = true;
    vertexUniformBuffer.forget();
    pixelUniformBuffer.forget();
    matricesDirty = textureMatricesDirty = parametersDirty = true;
    vertexConstantsDirty = DirtyRange::all(vertexConstantCount);
    pixelConstantsDirty = DirtyRange::all(pixelConstantCount);
    samplerDirty.fill(true);
    unitBindings.fill({});
    boundProgram = 0;
}

// Runs once after each forgetGlState, at the next Clear or draw. Scissor and stencil tests are
// switched off because applyGlState never touches them and Clear expects the scissor test off when
// it starts.
void Device::restoreContextBindings()
{
    if (!contextBindingsLost)
        return;
    contextBindingsLost = false;
    glBindVertexArray(vertexArray);
    vertexUniformBuffer.bind();
    pixelUniformBuffer.bind();
    for (GLuint unit = 0; unit < samplers.size(); ++unit)
        glBindSampler(unit, samplers[unit]);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

// The presenter is attached before the swap chain is built because a windowed back buffer of size
// 0 takes the presenter's client size.
HRESULT Device::initialize(D3DPRESENT_PARAMETERS& parameters)
{
    if (!context.isValid())
        return D3DERR_NOTAVAILABLE;
    attachPresenter(parameters);
    return buildSwapChain(parameters);
}

// When no widget stands behind the window, the device has no presenter, and Present only keeps the
// frame in presentedFrame.
void Device::attachPresenter(const D3DPRESENT_PARAMETERS& parameters)
{
    presenter.reset();
    // Only a device on the GUI thread may show frames; others keep their images in memory.
    if (!onGuiThread())
        return;
    // The device window given here overrides the focus window given at creation.
    HWND window = parameters.hDeviceWindow ? parameters.hDeviceWindow : creation.hFocusWindow;
    if (QWidget* widget = windowhandles::widgetFor(window))
        presenter = std::make_unique<WidgetPresenter>(widget);
}

// Drops every reference the device holds to other objects: the recording block, the bound state
// and surfaces, its own back buffer and automatic depth surface, and the presenter.
void Device::lastApplicationRelease()
{
    dropRecordingBlock();
    dropBindings();
    backBufferSurface.reset(nullptr);
    autoDepthStencil.reset(nullptr);
    presenter.reset();
}

// A recording left unfinished is abandoned: the block is released, and later Set calls go to the
// live state again.
void Device::dropRecordingBlock()
{
    if (recordingBlock) {
        recordingBlock->Release();
        recordingBlock = nullptr;
    }
}

// Replaces the state with a default-constructed one, dropping the bindings it held, and unbinds
// both surfaces.
void Device::dropBindings()
{
    state = DeviceState{};
    renderTarget.reset(nullptr);
    depthStencil.reset(nullptr);
}

// Validates a copy of the requested parameters, creates the back buffer and an optional
// depth-stencil surface, binds them, resets all state to the defaults and marks everything dirty.
// Each refusal returns before any member is changed.
HRESULT Device::buildSwapChain(const D3DPRESENT_PARAMETERS& requested)
{
    D3DPRESENT_PARAMETERS parameters = requested;
    // A windowed device may leave the format open; it then takes the adapter profile's display
    // format.
    if (parameters.BackBufferFormat == D3DFMT_UNKNOWN && parameters.Windowed)
        parameters.BackBufferFormat = d3d9test::adapterProfile().displayMode.Format;
    const FormatInfo* colour = findFormat(parameters.BackBufferFormat);
    // Only one back buffer is accepted, and only the swap effects from discard to copy.
    if (!colour || !Direct3D::isBackBufferFormat(parameters.BackBufferFormat) ||
        parameters.BackBufferCount > 1 || parameters.SwapEffect < D3DSWAPEFFECT_DISCARD ||
        parameters.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    const FormatInfo* depth = nullptr;
    // The automatic depth buffer needs a known format that is a depth format.
    if (parameters.EnableAutoDepthStencil) {
        depth = findFormat(parameters.AutoDepthStencilFormat);
        if (!depth || !depth->depth)
            return D3DERR_INVALIDCALL;
    }
    // Multisample types from 2 up are sample counts, and NONE and NONMASKABLE give 0, a surface
    // without samples. D3DMULTISAMPLE_4_SAMPLES gives 4 samples, after the adapter accepts that
    // type.
    const UINT samples = parameters.MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES
                             ? UINT(parameters.MultiSampleType)
                             : 0;
    if (samples != 0 && FAILED(direct3D->CheckDeviceMultiSampleType(
                            0, D3DDEVTYPE_HAL, parameters.BackBufferFormat, parameters.Windowed,
                            parameters.MultiSampleType, nullptr)))
        return D3DERR_INVALIDCALL;
    // Full screen needs an explicit size.
    if (!parameters.Windowed &&
        (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0))
        return D3DERR_INVALIDCALL;
    // Each zero dimension is filled on its own: width 0 and height 300 with an 800x600 client area
    // give 800x300. The max(1, ...) turns an empty client area into one pixel.
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
        // A window's back buffer takes the client area; windows we cannot see get one pixel.
        const int width = presenter ? presenter->clientWidth() : 1;
        const int height = presenter ? presenter->clientHeight() : 1;
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = UINT(std::max(1, width));
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = UINT(std::max(1, height));
    }
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    // A count of 0 is accepted above and reported back as 1.
    parameters.BackBufferCount = 1;

    const UINT width = parameters.BackBufferWidth;
    const UINT height = parameters.BackBufferHeight;
    auto* back = new Surface(*this, *colour, width, height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                             samples, "back buffer");
    backBufferSurface.reset(back);
    // Releases the creation reference once backBufferSurface holds the surface.
    back->Release();
    // The previous automatic depth surface goes even when the new parameters ask for none.
    autoDepthStencil.reset(nullptr);
    if (depth) {
        auto* depthSurface =
            new Surface(*this, *depth, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                        samples, "automatic depth-stencil surface");
        autoDepthStencil.reset(depthSurface);
        depthSurface->Release();
    }
    // Both bindings start at the swap chain surfaces, as after device creation.
    renderTarget = backBufferSurface;
    depthStencil = autoDepthStencil;
    presentParameters = parameters;
    // All state returns to the defaults, sized to the new back buffer, and every dirty flag is
    // raised so the first draw sends everything.
    state = DeviceState::defaults(depth != nullptr, width, height);
    pipelineDirty = glStateDirty = vertexInputDirty = framebufferDirty = true;
    vertexUniformBuffer.forget();
    pixelUniformBuffer.forget();
    matricesDirty = textureMatricesDirty = parametersDirty = true;
    vertexConstantsDirty = DirtyRange::all(vertexConstantCount);
    pixelConstantsDirty = DirtyRange::all(pixelConstantCount);
    samplerDirty.fill(true);
    // Clearing the cached FVF layout makes the next SetFVF rebuild it even for the same FVF, since
    // SetFVF returns early only while fvfLayout is set.
    fvfLayout.reset();
    return D3D_OK;
}

// Lifecycle and presentation

HRESULT Device::TestCooperativeLevel()
{
    // A scripted loss answers D3DERR_DEVICELOST lostAnswers more times, then D3DERR_DEVICENOTRESET
    // until Reset succeeds. With lostAnswers 2, the calls answer lost, lost, not reset.
    if (cooperation == Cooperation::Lost) {
        if (lossScript && lossScript->lostAnswers > 0) {
            --lossScript->lostAnswers;
            return D3DERR_DEVICELOST;
        }
        cooperation = Cooperation::NotReset;
    }
    return cooperation == Cooperation::NotReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** result)
{
    return handOut(direct3D.get(), result);
}

// Answers the capabilities of the adapter profile, the same for every device.
HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = Direct3D::caps(d3d9test::adapterProfile());
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    *parameters = creation;
    return D3D_OK;
}

// Counts only resources registered with track whose heldByApplication is true.
UINT Device::liveDefaultPoolResources() const
{
    return UINT(std::count_if(tracked.begin(), tracked.end(),
                              [](const TrackedResource* r) { return r->heldByApplication(); }));
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    // Reset is refused while the application holds any tracked resource. The log lists each one's
    // creationTag so the holder can be found.
    if (const UINT live = liveDefaultPoolResources(); live > 0) {
        std::string list;
        for (const TrackedResource* resource : tracked) {
            if (resource->heldByApplication())
                list += "\n    " + resource->creationTag();
        }
        LAYER_LOG("Reset refused: " + std::to_string(live) + " objects are still held:" + list, 32);
        return D3DERR_INVALIDCALL;
    }
    // A device still in the Lost phase cannot be reset; TestCooperativeLevel must first move it to
    // NotReset.
    if (cooperation == Cooperation::Lost)
        return D3DERR_DEVICELOST;
    // A scripted number of resets fail as if the device were lost again.
    if (lossScript && lossScript->failingResets > 0) {
        --lossScript->failingResets;
        return D3DERR_DEVICELOST;
    }
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    // Bindings are dropped before building, so they are gone even when buildSwapChain refuses.
    dropRecordingBlock();
    attachPresenter(*parameters);
    dropBindings();
    // On success the caller's parameters are overwritten with the ones built: the chosen format,
    // the size taken from the window, and one back buffer.
    const HRESULT result = buildSwapChain(*parameters);
    if (FAILED(result))
        return result;
    *parameters = presentParameters;
    cooperation = Cooperation::Operational;
    // A successful reset ends the loss script and any open scene.
    lossScript.reset();
    inScene = false;
    return D3D_OK;
}

// The script lasts until a successful Reset. Present counts down presentsBeforeLoss, then
// TestCooperativeLevel and Reset use the other counters.
void Device::scriptLoss(const LossScript& script)
{
    lossScript = script;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const void*)
{
    // Partial presents and another target window are refused.
    if (sourceRect || destRect || destWindowOverride)
        return D3DERR_INVALIDCALL;
    if (lost())
        return D3DERR_DEVICELOST;
    auto& faults = d3d9test::faults();
    // Injected failures come first: each present fails with the configured code until the count
    // runs out.
    if (faults.presentFailures > 0) {
        --faults.presentFailures;
        return faults.presentFailureCode;
    }
    // presentsBeforeLoss presents succeed, then the next one marks the device lost and fails. With
    // 2, the third present returns D3DERR_DEVICELOST.
    if (lossScript && cooperation == Cooperation::Operational) {
        if (lossScript->presentsBeforeLoss == 0) {
            cooperation = Cooperation::Lost;
            return D3DERR_DEVICELOST;
        }
        --lossScript->presentsBeforeLoss;
    }
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    // A back buffer that readSurface cannot turn into an image leaves the previous frame in place.
    if (QImage frame = readSurface(*backBufferSurface); !frame.isNull()) {
        presentedFrame = std::move(frame);
        if (presenter)
            presenter->show(presentedFrame);
    }
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** result)
{
    // Only the one back buffer of swap chain 0 exists.
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO || !result ||
        !backBufferSurface)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own.
    backBufferSurface->AddRef();
    *result = backBufferSurface.get();
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface)
{
    auto* target = static_cast<Surface*>(destSurface);
    const D3DDISPLAYMODE mode = d3d9test::adapterProfile().displayMode;
    // The destination must be A8R8G8B8, lockable and the size of the display mode, because the
    // screen image is copied into its memory as 4-byte pixels, row by row.
    if (swapChain != 0 || !target || target->storage().format().format != D3DFMT_A8R8G8B8 ||
        target->width() != mode.Width || target->height() != mode.Height ||
        !target->storage().lockable())
        return D3DERR_INVALIDCALL;
    // In a window the front buffer is the whole screen: what the window system lets us read of
    // it, black where it lets us read nothing, with the last presented frame where its window is.
    const bool windowed = presentParameters.Windowed != 0;
    // Where the window system gives nothing, the image stays opaque black.
    QImage desktop(int(mode.Width), int(mode.Height), QImage::Format_ARGB32);
    desktop.fill(0xFF000000u);
    // Later drawImage calls paint over earlier ones, so the presented frame lies on top of the
    // screen contents.
    QPainter painter(&desktop);
    if (windowed && presenter) {
        const QImage screen = presenter->screenContents(desktop.width(), desktop.height());
        if (!screen.isNull())
            painter.drawImage(0, 0, screen);
    }
    if (!presentedFrame.isNull()) {
        // In full screen the frame is drawn from the corner of the screen.
        const int x = windowed && presenter ? presenter->desktopX() : 0;
        const int y = windowed && presenter ? presenter->desktopY() : 0;
        painter.drawImage(x, y, presentedFrame);
    }
    // The painter must end before the image's bytes are read.
    painter.end();
    // Each row is Width * 4 bytes in both the image and the surface memory: a 1024x768 mode copies
    // 768 rows of 4096 bytes.
    std::vector<BYTE>& bytes = target->storage().memory(target->face(), target->level());
    for (int row = 0; row < desktop.height(); ++row)
        std::memcpy(bytes.data() + size_t(row) * mode.Width * 4, desktop.constScanLine(row),
                    size_t(mode.Width) * 4);
    return D3D_OK;
}

// Scenes only pair up; the draws do not check inScene.
HRESULT Device::BeginScene()
{
    if (inScene)
        return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!inScene)
        return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil)
{
    // A count needs rectangles, and some buffer must be chosen.
    if ((count > 0 && !rects) || flags == 0)
        return D3DERR_INVALIDCALL;
    // Depth and stencil can be cleared only while a depth-stencil surface is bound.
    if (!depthStencil && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    // A lost device accepts the call and draws nothing, as the draws do. The checks above still
    // run first.
    if (lost())
        return D3D_OK;
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    restoreContextBindings();
    // The framebuffer must hold the current render target before glClear, even if no draw has
    // bound it yet.
    applyFramebuffer();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float rgba[4];
        unpackColour(rgba, color);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        // glClear obeys the write masks, so they are opened, and the mirror is updated so
        // applyGlState's comparisons stay true.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glSwitches.colorMask = 0xF;
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        glSwitches.depthMask = true;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(stencil));
        // Stencil writes are opened too; glSwitches has no stencil entry, so nothing mirrors this
        // mask.
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // Direct3D clears the viewport, cut down to each rectangle when rectangles are given.
    const D3DVIEWPORT9& v = state.viewport;
    glEnable(GL_SCISSOR_TEST);
    // Each area is cut to the viewport. With viewport 0,0,640,480, the rectangle
    // (600,400)-(700,500) clears 40 by 80 pixels from (600,400); a rectangle fully outside clears
    // nothing.
    auto clearArea = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max(x1, LONG(v.X));
        y1 = std::max(y1, LONG(v.Y));
        x2 = std::min(x2, LONG(v.X + v.Width));
        y2 = std::min(y2, LONG(v.Y + v.Height));
        if (x1 >= x2 || y1 >= y2)
            return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    };
    // With no rectangles, the whole viewport is cleared.
    if (count == 0)
        clearArea(LONG(v.X), LONG(v.Y), LONG(v.X + v.Width), LONG(v.Y + v.Height));
    for (DWORD i = 0; i < count; ++i)
        clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    // The scissor test goes back off, as restoreContextBindings leaves it.
    glDisable(GL_SCISSOR_TEST);
    // A draw must restore the masks the render states ask for: with ZWRITEENABLE off, the mirror
    // now says true, so applyGlState sends false again.
    glStateDirty = true;
    return D3D_OK;
}

// Resources

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle)
{
    // D3DPOOL_SCRATCH and anything above the system pool are refused. The output is nulled only
    // after these first checks.
    if (!texture || sharedHandle || width == 0 || height == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const FormatInfo* info = findFormat(format);
    if (!info || !direct3D->formatSupported(usage, D3DRTYPE_TEXTURE, format))
        return D3DERR_INVALIDCALL;
    // Render targets exist only in the default pool.
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    // Compressed formats store 4x4 blocks, so both sizes must be multiples of 4.
    if (info->compressed && (width % 4 != 0 || height % 4 != 0))
        return D3DERR_INVALIDCALL;
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    *texture = new Texture(*this, *info, width, height,
                           ImageStorage::levelCountFor(levels, width, height), usage, pool);
    return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture9** cubeTexture,
                                  void* sharedHandle)
{
    if (!cubeTexture || sharedHandle || edgeLength == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    const FormatInfo* info = findFormat(format);
    // Compressed formats are refused for cubes.
    if (!info || info->compressed ||
        !direct3D->formatSupported(usage, D3DRTYPE_CUBETEXTURE, format))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    *cubeTexture =
        new CubeTexture(*this, *info, edgeLength,
                        ImageStorage::levelCountFor(levels, edgeLength, edgeLength), usage, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** vertexBuffer, void* sharedHandle)
{
    if (!vertexBuffer || sharedHandle || length == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // Vertex buffer creation fails on a test script: vertexBufferCreationsBeforeFailure creations
    // succeed, then vertexBufferFailures fail with out of video memory. With 1 and 2, the calls
    // succeed, fail, fail, then succeed again.
    auto& faults = d3d9test::faults();
    if (faults.vertexBufferFailures > 0) {
        if (faults.vertexBufferCreationsBeforeFailure > 0) {
            --faults.vertexBufferCreationsBeforeFailure;
        } else {
            --faults.vertexBufferFailures;
            *vertexBuffer = nullptr;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    *vertexBuffer = new VertexBuffer(*this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** indexBuffer, void* sharedHandle)
{
    // Only 16-bit indices are accepted, matching the GL_UNSIGNED_SHORT and the 2-byte index size
    // that DrawIndexedPrimitive uses.
    if (!indexBuffer || sharedHandle || length == 0 || pool > D3DPOOL_SYSTEMMEM ||
        format != D3DFMT_INDEX16)
        return D3DERR_INVALIDCALL;
    *indexBuffer = new IndexBuffer(*this, length, usage, format, pool);
    return D3D_OK;
}

// The discard and lockable flags are accepted and ignored, and the surface always lives in the
// default pool.
HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                          IDirect3DSurface9** surface, void* sharedHandle)
{
    if (!surface || sharedHandle || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = findFormat(format);
    if (!info || !info->depth ||
        !direct3D->formatSupported(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format))
        return D3DERR_INVALIDCALL;
    // Sample counts follow the same rule as the back buffer's.
    const UINT samples = multiSample >= D3DMULTISAMPLE_2_SAMPLES ? UINT(multiSample) : 0;
    if (samples != 0 && FAILED(direct3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, format, TRUE,
                                                                    multiSample, nullptr)))
        return D3DERR_INVALIDCALL;
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    *surface = new Surface(
        *this, *info, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, samples,
        "depth-stencil surface " + std::to_string(width) + "x" + std::to_string(height));
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, void* sharedHandle)
{
    if (!surface || sharedHandle || width == 0 || height == 0 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = findFormat(format);
    // Plain surfaces cannot take depth formats.
    if (!info || info->depth || !direct3D->formatSupported(0, D3DRTYPE_SURFACE, format))
        return D3DERR_INVALIDCALL;
    *surface = new Surface(*this, *info, width, height, 0, pool, 0,
                           "offscreen plain surface " + std::to_string(width) + "x" +
                               std::to_string(height));
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                        IDirect3DVertexDeclaration9** declaration)
{
    if (!vertexElements || !declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<D3DVERTEXELEMENT9> elements;
    constexpr size_t maxElements = 64;
    // Elements are read up to the terminating one, whose Stream is 0xFF as D3DDECL_END sets. A
    // list with more than 64 elements before it is refused rather than read further.
    for (const D3DVERTEXELEMENT9* element = vertexElements; element->Stream != 0xFF; ++element) {
        if (elements.size() == maxElements)
            return D3DERR_INVALIDCALL;
        elements.push_back(*element);
    }
    // fromDeclaration decides which element lists the layer can feed; when it returns nothing, the
    // declaration is refused.
    std::optional<VertexLayout> layout = VertexLayout::fromDeclaration(elements);
    if (!layout)
        return D3DERR_INVALIDCALL;
    *declaration = new VertexDeclaration(*this, std::move(*layout));
    return D3D_OK;
}

// Render targets and read-back

HRESULT Device::SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* surface)
{
    auto* target = static_cast<Surface*>(surface);
    // Only target 0 exists, and only a surface created with render-target usage can be bound; null
    // is refused.
    if (renderTargetIndex != 0 || !target || !(target->storage().usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    renderTarget.reset(target);
    // Direct3D sets the viewport to the whole new target.
    state.viewport = {0, 0, target->width(), target->height(), 0.0f, 1.0f};
    // The framebuffer, the GL viewport and the viewport uniforms all follow the new target.
    framebufferDirty = glStateDirty = parametersDirty = true;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** result)
{
    if (renderTargetIndex != 0)
        return D3DERR_INVALIDCALL;
    return handOutSurface(renderTarget, result);
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    auto* target = static_cast<Surface*>(surface);
    // Null is accepted and unbinds the depth-stencil surface. Clear then refuses depth and
    // stencil, and applyGlState keeps the depth test off.
    if (target && !target->storage().format().depth)
        return D3DERR_INVALIDCALL;
    depthStencil.reset(target);
    framebufferDirty = glStateDirty = true;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** result)
{
    return handOutSurface(depthStencil, result);
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTargetSurface,
                                    IDirect3DSurface9* destSurface)
{
    auto* source = static_cast<Surface*>(renderTargetSurface);
    auto* target = static_cast<Surface*>(destSurface);
    // The copy moves raw bytes, so source and destination must agree in size and format. The
    // destination must be in the system pool with memory of its own.
    if (!source || !target || !(source->storage().usage() & D3DUSAGE_RENDERTARGET) ||
        target->storage().pool() != D3DPOOL_SYSTEMMEM || target->storage().gpuOnly() ||
        source->width() != target->width() || source->height() != target->height() ||
        source->storage().format().format != target->storage().format().format)
        return D3DERR_INVALIDCALL;
    if (lost())
        return D3DERR_DEVICELOST;
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    std::vector<BYTE> rows;
    // The GPU image replaces the destination level's bytes wholesale.
    if (!source->storage().readGpu(source->face(), source->level(), rows))
        return D3DERR_DRIVERINTERNALERROR;
    target->storage().memory(target->face(), target->level()) = std::move(rows);
    return D3D_OK;
}

QImage Device::readSurface(Surface& surface)
{
    const UINT width = surface.width();
    const UINT height = surface.height();
    const D3DFORMAT format = surface.storage().format().format;
    // From memory, only the two 32-bit RGB formats become images. GPU-only storage is read back as
    // BGRA bytes whatever its format.
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && !surface.storage().gpuOnly())
        return {};
    // X8R8G8B8, and any GPU-only format other than A8R8G8B8, give an opaque image.
    const bool opaque = format != D3DFMT_A8R8G8B8;
    QImage image(int(width), int(height), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    // 32-bit rows are packed without padding, so the pixels go straight into the image.
    BYTE* bits = image.bits();
    if (surface.storage().gpuOnly()) {
        if (!makeCurrent() || !surface.storage().readGpu(surface.face(), surface.level(), bits,
                                                         GL_BGRA, GL_UNSIGNED_BYTE))
            return {};
    } else {
        const std::vector<BYTE>& rows = surface.storage().memory(surface.face(), surface.level());
        // Memory rows are taken to be width * 4 bytes each.
        std::memcpy(bits, rows.data(), size_t(width) * height * 4);
    }
    // An opaque format's fourth byte is whatever was drawn there; the image's must be 0xFF.
    if (opaque) {
        auto* pixels = reinterpret_cast<QRgb*>(bits);
        const size_t count = size_t(width) * height;
        for (size_t i = 0; i < count; ++i)
            pixels[i] |= 0xFF000000u;
    }
    return image;
}

GLuint Device::readFramebuffer(int which)
{
    // One framebuffer per index, created on first use and deleted with the device.
    GLuint& framebuffer = readFramebuffers[size_t(which)];
    if (!framebuffer)
        glCreateFramebuffers(1, &framebuffer);
    return framebuffer;
}

// Fixed-function state

StateMask* Device::recordingMask() const
{
    // Non-null only between BeginStateBlock and EndStateBlock. Each setter checks it first and
    // then writes into the block instead of the live state.
    return recordingBlock ? &recordingBlock->mask() : nullptr;
}

DeviceState& Device::target() const
{
    // Valid only while recording, since it uses recordingBlock unchecked.
    return recordingBlock->values();
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE transform, const D3DMATRIX* matrix)
{
    // Slots 0 to 2 are world, view and projection, as applyUniforms reads them; from slot 3 on,
    // each slot is one stage's texture matrix.
    const int slot = transformSlot(transform);
    if (slot < 0 || !matrix)
        return D3DERR_INVALIDCALL;
    // Recording writes only the block. The live state and its dirty flags change when the block is
    // applied.
    if (StateMask* mask = recordingMask()) {
        target().transforms[size_t(slot)] = *matrix;
        mask->transforms.set(size_t(slot));
        return D3D_OK;
    }
    // Only the uniforms that depend on the slot are rebuilt: the combined matrices for slots 0 to
    // 2, the texture matrices for the rest.
    state.transforms[size_t(slot)] = *matrix;
    (slot < 3 ? matricesDirty : textureMatricesDirty) = true;
    return D3D_OK;
}

// Getters read the live state, even while a block is recording.
HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE transform, D3DMATRIX* matrix)
{
    const int slot = transformSlot(transform);
    if (slot < 0 || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = state.transforms[size_t(slot)];
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0)
        return D3DERR_INVALIDCALL;
    // The viewport must lie inside the render target. On a 640x480 target, X 600 with Width 100
    // ends at 700 and is refused.
    if (renderTarget && (viewport->X + viewport->Width > renderTarget->width() ||
                         viewport->Y + viewport->Height > renderTarget->height()))
        return D3DERR_INVALIDCALL;
    if (StateMask* mask = recordingMask()) {
        target().viewport = *viewport;
        mask->viewport = true;
        return D3D_OK;
    }
    state.viewport = *viewport;
    // The viewport is both a GL switch and a uniform.
    glStateDirty = parametersDirty = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    if (StateMask* mask = recordingMask()) {
        target().material = *material;
        mask->material = true;
        return D3D_OK;
    }
    state.material = *material;
    parametersDirty = true;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = state.material;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    // plane must point at four floats.
    if (index >= clipPlaneCount || !plane)
        return D3DERR_INVALIDCALL;
    if (StateMask* mask = recordingMask()) {
        std::copy(plane, plane + 4, target().clipPlanes[index].begin());
        mask->clipPlanes.set(index);
        return D3D_OK;
    }
    std::copy(plane, plane + 4, state.clipPlanes[index].begin());
    parametersDirty = true;
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= clipPlaneCount || !plane)
        return D3DERR_INVALIDCALL;
    std::copy(state.clipPlanes[index].begin(), state.clipPlanes[index].end(), plane);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE renderState, DWORD value)
{
    if (renderState >= renderStateCount)
        return D3DERR_INVALIDCALL;
    if (StateMask* mask = recordingMask()) {
        target().renderStates[renderState] = value;
        mask->renderStates.set(renderState);
        return D3D_OK;
    }
    // An unchanged value raises no flag, so a repeated call neither rebuilds programs nor uploads
    // uniforms.
    if (state.renderStates[renderState] == value)
        return D3D_OK;
    state.renderStates[renderState] = value;
    const unsigned effect = renderStateEffect(renderState);
    // Flags only go up here; prepareDraw lowers them as it applies each part.
    pipelineDirty = pipelineDirty || (effect & FeedsProgram);
    parametersDirty = parametersDirty || (effect & FeedsUniforms);
    glStateDirty = glStateDirty || (effect & FeedsGlState);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE renderState, DWORD* value)
{
    if (renderState >= renderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = state.renderStates[renderState];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= stageCount)
        return D3DERR_INVALIDCALL;
    TextureResource* resource = nullptr;
    if (texture) {
        // The texture must be one of the layer's texture resources. Depth-stencil textures cannot
        // be set and are refused.
        resource = dynamic_cast<TextureResource*>(texture);
        if (!resource || (resource->storage().usage() & D3DUSAGE_DEPTHSTENCIL))
            return D3DERR_INVALIDCALL;
    }
    if (StateMask* mask = recordingMask()) {
        target().textures[stage].reset(resource);
        mask->textures.set(stage);
        return D3D_OK;
    }
    if (state.textures[stage].get() == resource)
        return D3D_OK;
    // The program key knows only whether a stage has a 2D texture, a cube or none.
    if (textureKind(state.textures[stage].get()) != textureKind(resource))
        pipelineDirty = true;
    // Another texture of the same kind raises no flag, because applyTextures binds whatever is set
    // at each draw.
    state.textures[stage].reset(resource);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= stageCount)
        return D3DERR_INVALIDCALL;
    return handOut(state.textures[stage] ? state.textures[stage]->baseInterface() : nullptr,
                   texture);
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= stageCount || type >= stageStateCount)
        return D3DERR_INVALIDCALL;
    if (StateMask* mask = recordingMask()) {
        target().stageStates[stage][type] = value;
        mask->stageStates[stage].set(type);
        return D3D_OK;
    }
    if (state.stageStates[stage][type] == value)
        return D3D_OK;
    state.stageStates[stage][type] = value;
    // The bump matrix feeds only the uniform block; the rest of the stage the program key.
    if (type >= D3DTSS_BUMPENVMAT00 && type <= D3DTSS_BUMPENVMAT11)
        parametersDirty = true;
    else
        pipelineDirty = true;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= stageCount || type >= stageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = state.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= stageCount || type >= samplerStateCount)
        return D3DERR_INVALIDCALL;
    if (StateMask* mask = recordingMask()) {
        target().samplerStates[sampler][type] = value;
        mask->samplerStates[sampler].set(type);
        return D3D_OK;
    }
    if (state.samplerStates[sampler][type] == value)
        return D3D_OK;
    state.samplerStates[sampler][type] = value;
    // All of the sampler's GL parameters are sent again at the next draw with a texture on this
    // stage.
    samplerDirty[sampler] = true;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= stageCount || type >= samplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = state.samplerStates[sampler][type];
    return D3D_OK;
}

// State blocks

HRESULT Device::BeginStateBlock()
{
    // Only one block records at a time.
    if (recordingBlock)
        return D3DERR_INVALIDCALL;
    // From now on the setters write into this block.
    recordingBlock = new StateBlock(*this);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** stateBlock)
{
    if (!recordingBlock || !stateBlock)
        return D3DERR_INVALIDCALL;
    // Warming needs the finished mask and values. The block's reference then moves to the caller,
    // and the device stops recording.
    recordingBlock->endRecording();
    warmProgram(recordingBlock->values(), recordingBlock->mask());
    *stateBlock = recordingBlock;
    recordingBlock = nullptr;
    return D3D_OK;
}

// Links, ahead of time, the program that the block's state would need on top of the current state,
// so applying the block later finds it in the cache. Only the state that feeds the program key is
// merged.
void Device::warmProgram(const DeviceState& values, const StateMask& mask)
{
    // With the device lost, or its context not current, nothing is warmed.
    if (lost() || !makeCurrent())
        return;
    // The state the block leaves when applied over the current one.
    DeviceState after = state;
    for (DWORD i = 0; i < renderStateCount; ++i) {
        if (mask.renderStates[i])
            after.renderStates[i] = values.renderStates[i];
    }
    for (DWORD stage = 0; stage < stageCount; ++stage) {
        for (DWORD i = 0; i < stageStateCount; ++i) {
            if (mask.stageStates[stage][i])
                after.stageStates[stage][i] = values.stageStates[stage][i];
        }
        if (mask.textures[stage])
            after.textures[stage] = values.textures[stage];
    }
    std::optional<VertexLayout> ownLayout;
    // Without layout entries in the block, the live layout is used.
    const VertexLayout* layout = currentLayout();
    // A recorded declaration wins. A recorded FVF, or a recorded null declaration, gives an FVF
    // layout, taken from the block if it recorded one and otherwise from the live state.
    if (mask.declaration && values.declaration) {
        layout = &values.declaration->layout();
    } else if (mask.fvf || (mask.declaration && !values.declaration)) {
        ownLayout = VertexLayout::fromFvf(mask.fvf ? values.fvf : state.fvf);
        layout = ownLayout ? &*ownLayout : nullptr;
    }
    if (mask.vertexShader)
        after.vertexShader = values.vertexShader;
    if (mask.pixelShader)
        after.pixelShader = values.pixelShader;
    // Without a layout there is no key, so nothing is linked.
    if (!layout)
        return;
    const FixedFunctionKey key = buildKey(after, *layout);
    // Shader programs link the pixel shader with or without fog, as shaderProgramKey decides.
    if (after.vertexShader || after.pixelShader) {
        const VertexShader* vertexShader = after.vertexShader.get();
        const PixelShader* pixelShader = after.pixelShader.get();
        const ShaderProgramKey programKey = shaderProgramKey(after, key);
        shaderPrograms.program(programKey, vertexShader ? vertexShader->shaderCode().glShader() : 0,
                               pixelShader ? pixelShader->shaderCode().glShader(programKey.pixelFog)
                                           : 0);
    } else if (std::all_of(key.stages.begin(), key.stages.begin() + key.activeStages,
                           supportedStage)) {
        // Reached only when every active stage is supported, since applyProgram would fail the
        // draw otherwise.
        programs.program(key);
    }
    // Making a program binds it; the draw's own stays.
    glUseProgram(boundProgram);
}

// Replays a block's entries through the public setters, so the usual change checks and dirty flags
// apply. If another block is recording at the time, the entries land in that block instead.
void Device::applyState(const DeviceState& values, const StateMask& mask, const StateList& list)
{
    for (DWORD i : list.renderStates)
        SetRenderState(D3DRENDERSTATETYPE(i), values.renderStates[i]);
    for (auto [stage, i] : list.stageStates)
        SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(i), values.stageStates[stage][i]);
    for (auto [stage, i] : list.samplerStates)
        SetSamplerState(stage, D3DSAMPLERSTATETYPE(i), values.samplerStates[stage][i]);
    for (DWORD stage : list.textures)
        SetTexture(stage,
                   values.textures[stage] ? values.textures[stage]->baseInterface() : nullptr);
    for (DWORD i : list.transforms)
        SetTransform(transformOfSlot(int(i)), &values.transforms[i]);
    for (DWORD i : list.clipPlanes)
        SetClipPlane(i, values.clipPlanes[i].data());
    // The FVF goes before the declaration because SetFVF clears the declaration; a block holding
    // both ends with its declaration bound.
    if (mask.fvf)
        SetFVF(values.fvf);
    if (mask.declaration)
        SetVertexDeclaration(values.declaration.get());
    if (mask.streamSource)
        SetStreamSource(0, values.streamSource.get(), values.streamOffset, values.streamStride);
    if (mask.indices)
        SetIndices(values.indices.get());
    if (mask.material)
        SetMaterial(&values.material);
    if (mask.viewport)
        SetViewport(&values.viewport);
    if (mask.vertexShader)
        SetVertexShader(values.vertexShader.get());
    if (mask.pixelShader)
        SetPixelShader(values.pixelShader.get());
    // Constants are replayed in runs; each list entry is a first register and a count.
    for (auto [start, count] : list.vertexConstants)
        SetVertexShaderConstantF(start, values.vertexConstants[start].data(), count);
    for (auto [start, count] : list.pixelConstants)
        SetPixelShaderConstantF(start, values.pixelConstants[start].data(), count);
}

// Shaders

GLuint Device::compileShaderCode(const DWORD* function, shaderprelude::Stage stage, bool withFog)
{
    // The function pointer is read as text, not as Direct3D bytecode: shaderprelude parses it and
    // produces the GLSL source.
    std::string error;
    const std::optional<shaderprelude::ShaderFile> file =
        shaderprelude::parse(reinterpret_cast<const char*>(function), error);
    // Code for the other stage gets its own message; a parse failure keeps the parser's.
    if (file && file->stage != stage)
        error = "the code is for the other shader stage";
    if (!file || file->stage != stage) {
        LAYER_LOG("Shader refused: " + error, 24);
        return 0;
    }
    if (!makeCurrent())
        return 0;
    const GLuint shader = glprogram::compile(
        stage == shaderprelude::Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
        shaderprelude::glslSource(*file, withFog), error);
    // Returns 0 after logging, and the create calls turn that into D3DERR_INVALIDCALL.
    if (!shader)
        LAYER_LOG("Shader does not compile: " + error, 24);
    return shader;
}

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    if (!function || !shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const GLuint compiled = compileShaderCode(function, shaderprelude::Stage::Vertex);
    if (!compiled)
        return D3DERR_INVALIDCALL;
    *shader = new VertexShader(*this, compiled);
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader)
{
    if (!function || !shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    const GLuint compiled = compileShaderCode(function, shaderprelude::Stage::Pixel);
    if (!compiled)
        return D3DERR_INVALIDCALL;
    // Pixel shaders are compiled twice, with and without fog, and each draw picks one by whether
    // fog is on. If the second compile fails, the first shader is deleted.
    const GLuint fogless = compileShaderCode(function, shaderprelude::Stage::Pixel, false);
    if (!fogless) {
        glDeleteShader(compiled);
        return D3DERR_INVALIDCALL;
    }
    *shader = new PixelShader(*this, compiled, fogless);
    return D3D_OK;
}

// Binds a shader, or records it into the state block being recorded.
template <typename Shader>
HRESULT Device::bindShader(BindingRef<Shader> DeviceState::*slot, bool StateMask::*recorded,
                           Shader* object)
{
    if (StateMask* mask = recordingMask()) {
        (target().*slot).reset(object);
        mask->*recorded = true;
        return D3D_OK;
    }
    // Binding the same shader again changes nothing. Another shader, or null, rebuilds the program
    // at the next draw.
    if ((state.*slot).get() != object) {
        (state.*slot).reset(object);
        pipelineDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    return bindShader(&DeviceState::vertexShader, &StateMask::vertexShader,
                      static_cast<VertexShader*>(shader));
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    return handOut(state.vertexShader.get(), shader);
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    return bindShader(&DeviceState::pixelShader, &StateMask::pixelShader,
                      static_cast<PixelShader*>(shader));
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    return handOut(state.pixelShader.get(), shader);
}

namespace {

// Written so it cannot wrap. With Count 256, start 250 and count 10 give 10 > 6 and are refused,
// and a huge start fails the first test instead of overflowing start + count.
template <std::size_t Count> bool validRange(UINT start, UINT count)
{
    return start <= Count && count <= Count - start;
}

template <std::size_t Count>
HRESULT copyConstants(const ConstantRegisters<Count>& registers, UINT start, float* data,
                      UINT count)
{
    if (!data || !validRange<Count>(start, count))
        return D3DERR_INVALIDCALL;
    // Each register is four floats, packed one after another in data.
    for (UINT i = 0; i < count; ++i)
        std::copy_n(registers[start + i].begin(), 4, data + 4 * i);
    return D3D_OK;
}

} // namespace

// Sets shader constant registers, or records them into the state block being recorded.
template <std::size_t Count>
HRESULT Device::setConstants(ConstantRegisters<Count> DeviceState::*registers,
                             std::bitset<Count> StateMask::*recorded, DirtyRange& uploadNeeded,
                             UINT start, const float* data, UINT count)
{
    if (!data || !validRange<Count>(start, count))
        return D3DERR_INVALIDCALL;
    StateMask* mask = recordingMask();
    // Recording stores into the block and marks each register; live state also widens the range
    // still to be uploaded.
    ConstantRegisters<Count>& values = (mask ? target() : state).*registers;
    for (UINT i = 0; i < count; ++i) {
        std::copy_n(data + 4 * i, 4, values[start + i].begin());
        if (mask)
            (mask->*recorded).set(start + i);
    }
    // A count of 0 is valid and changes nothing.
    if (!mask && count > 0)
        uploadNeeded.add(start, count);
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count)
{
    return setConstants(&DeviceState::vertexConstants, &StateMask::vertexConstants,
                        vertexConstantsDirty, startRegister, data, count);
}

HRESULT Device::GetVertexShaderConstantF(UINT startRegister, float* data, UINT count)
{
    return copyConstants(state.vertexConstants, startRegister, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count)
{
    return setConstants(&DeviceState::pixelConstants, &StateMask::pixelConstants,
                        pixelConstantsDirty, startRegister, data, count);
}

HRESULT Device::GetPixelShaderConstantF(UINT startRegister, float* data, UINT count)
{
    return copyConstants(state.pixelConstants, startRegister, data, count);
}

// Vertex input and drawing

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    auto* resource = static_cast<VertexDeclaration*>(declaration);
    if (StateMask* mask = recordingMask()) {
        target().declaration.reset(resource);
        mask->declaration = true;
        return D3D_OK;
    }
    // The same declaration raises no flags.
    if (state.declaration.get() == resource)
        return D3D_OK;
    state.declaration.reset(resource);
    // A declaration changes the attribute setup and may change the program key.
    pipelineDirty = vertexInputDirty = true;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    return handOut(state.declaration.get(), declaration);
}

HRESULT Device::SetFVF(DWORD fvf)
{
    if (StateMask* mask = recordingMask()) {
        target().fvf = fvf;
        mask->fvf = true;
        return D3D_OK;
    }
    // Setting an FVF replaces the declaration, as in Direct3D.
    if (state.fvf == fvf && !state.declaration && fvfLayout)
        return D3D_OK;
    // The layout is built from the FVF at once, and currentLayout serves it while no declaration
    // is set.
    state.fvf = fvf;
    state.declaration.reset(nullptr);
    fvfLayout = VertexLayout::fromFvf(fvf);
    pipelineDirty = vertexInputDirty = true;
    return D3D_OK;
}

// Reports 0 while a declaration is in use.
HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = state.declaration ? 0 : state.fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                                UINT offsetInBytes, UINT stride)
{
    // Only stream 0 is accepted.
    if (streamNumber != 0)
        return D3DERR_INVALIDCALL;
    auto* buffer = static_cast<VertexBuffer*>(streamData);
    // The buffer, offset and stride are stored together, in the block while recording.
    DeviceState& values = recordingBlock ? target() : state;
    values.streamSource.reset(buffer);
    values.streamOffset = offsetInBytes;
    values.streamStride = stride;
    if (StateMask* mask = recordingMask())
        mask->streamSource = true;
    else
        vertexInputDirty = true;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indexData)
{
    auto* buffer = static_cast<IndexBuffer*>(indexData);
    if (StateMask* mask = recordingMask()) {
        target().indices.reset(buffer);
        mask->indices = true;
        return D3D_OK;
    }
    // No flag is raised: the index buffer is bound at each indexed draw.
    state.indices.reset(buffer);
    return D3D_OK;
}

// A declaration takes precedence over the FVF. Null when neither gives a layout, which makes draws
// fail.
const VertexLayout* Device::currentLayout() const
{
    if (state.declaration)
        return &state.declaration->layout();
    return fvfLayout ? &*fvfLayout : nullptr;
}

// Collects everything the fixed-function program depends on; states with equal keys share one
// cached program.
FixedFunctionKey Device::buildKey(const DeviceState& state, const VertexLayout& layout)
{
    const auto& rs = state.renderStates;
    FixedFunctionKey key;
    key.pretransformed = layout.pretransformed;
    key.hasNormal = layout.hasNormal;
    key.hasDiffuse = layout.hasDiffuse;
    key.texCoordCount = BYTE(layout.texCoordCount);
    key.texCoordSizes = layout.texCoordSizes;
    // Pretransformed vertices are never lit, and the material sources count only while lighting is
    // on.
    key.lighting = rs[D3DRS_LIGHTING] && !layout.pretransformed;
    if (key.lighting) {
        const bool colourVertex = rs[D3DRS_COLORVERTEX] != 0;
        key.diffuseFromVertex = colourVertex && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        key.ambientFromVertex = colourVertex && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        key.emissiveFromVertex = colourVertex && rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    }
    // The fog mode keeps two bits and is NONE while fog is off.
    key.fogMode = rs[D3DRS_FOGENABLE] ? BYTE(rs[D3DRS_FOGTABLEMODE] & 3) : BYTE(D3DFOG_NONE);
    // An alpha test that is off, or a function outside NEVER..ALWAYS, passes every pixel.
    key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] ? BYTE(rs[D3DRS_ALPHAFUNC]) : BYTE(D3DCMP_ALWAYS);
    if (key.alphaFunc < D3DCMP_NEVER || key.alphaFunc > D3DCMP_ALWAYS)
        key.alphaFunc = D3DCMP_ALWAYS;
    // The six plane bits are dropped for pretransformed vertices.
    key.clipPlanes = layout.pretransformed ? 0 : BYTE(rs[D3DRS_CLIPPLANEENABLE] & 0x3F);
    for (DWORD s = 0; s < stageCount; ++s) {
        const auto& ts = state.stageStates[s];
        // The first stage whose colour operation is disabled ends the chain. With stage 0 MODULATE
        // and stage 1 DISABLE, activeStages is 1 and the later stages are never read.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        FixedFunctionStage& stage = key.stages[s];
        stage.colorOp = BYTE(ts[D3DTSS_COLOROP]);
        stage.colorArgs = {BYTE(ts[D3DTSS_COLORARG0]), BYTE(ts[D3DTSS_COLORARG1]),
                           BYTE(ts[D3DTSS_COLORARG2])};
        stage.alphaOp = BYTE(ts[D3DTSS_ALPHAOP]);
        stage.alphaArgs = {BYTE(ts[D3DTSS_ALPHAARG0]), BYTE(ts[D3DTSS_ALPHAARG1]),
                           BYTE(ts[D3DTSS_ALPHAARG2])};
        if (TextureResource* texture = state.textures[s].get())
            stage.texture = texture->storage().kind() == ImageStorage::Kind::Cube
                                ? StageTexture::Cube
                                : StageTexture::Flat;
        readCoordinates(ts, stage);
        stage.projected = (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED) != 0;
        // Counts the stages read, up to the first disabled one.
        key.activeStages = BYTE(s + 1);
    }
    return key;
}

bool Device::applyProgram()
{
    // With the pipeline clean, the draw goes on only if a program is bound.
    if (!pipelineDirty)
        return boundProgram != 0;
    const VertexLayout* layout = currentLayout();
    // Without a layout there is no key, because the key needs the vertex components.
    if (!layout)
        return false;
    const FixedFunctionKey key = buildKey(state, *layout);
    // Any bound shader takes the shader path, with fixed function standing in for the missing
    // stage.
    if (state.vertexShader || state.pixelShader)
        return applyShaderProgram(key);
    for (int s = 0; s < key.activeStages; ++s) {
        if (!supportedStage(key.stages[size_t(s)])) {
            LAYER_LOG("Texture stage " + std::to_string(s) +
                          " uses an operation or argument the layer does not offer",
                      24);
            return false;
        }
    }
    // programs caches by key, and 0 means the program could not be made.
    const GLuint program = programs.program(key);
    if (!program)
        return false;
    glUseProgram(program);
    boundProgram = program;
    // Clearing boundShaderProgram makes the next switch back to shaders send all constants again.
    boundShaderProgram = nullptr;
    applyClipDistances(key.clipPlanes);
    pipelineDirty = false;
    return true;
}

// Each bit below clipPlaneCount turns one clip distance on or off: with bit 2 set,
// GL_CLIP_DISTANCE2 is enabled.
void Device::applyClipDistances(BYTE planes)
{
    for (int i = 0; i < int(clipPlaneCount); ++i) {
        if (planes & (1 << i))
            glEnable(GLenum(GL_CLIP_DISTANCE0 + i));
        else
            glDisable(GLenum(GL_CLIP_DISTANCE0 + i));
    }
}

// Identifies a linked shader program by the shaders' serials, by whether the pixel shader runs
// with fog, and by the fixed-function half that stands in for a missing shader.
ShaderProgramKey Device::shaderProgramKey(const DeviceState& state,
                                          const FixedFunctionKey& stateKey)
{
    ShaderProgramKey key;
    const VertexShader* vertexShader = state.vertexShader.get();
    const PixelShader* pixelShader = state.pixelShader.get();
    // A missing shader has serial 0 in the key.
    key.vertexShader = vertexShader ? vertexShader->shaderCode().serial() : 0;
    key.pixelShader = pixelShader ? pixelShader->shaderCode().serial() : 0;
    // Fog goes into the pixel shader only when a pixel shader is bound and fog is enabled.
    key.pixelFog = pixelShader && stateKey.fogMode != D3DFOG_NONE;
    if (!vertexShader) {
        // Fixed-function vertices for a pixel shader hand every stage's coordinates on.
        key.fixedFunction = stateKey;
        // Fog and alpha test are pixel-stage work, so they are neutral in the vertex half's key.
        key.fixedFunction.fogMode = D3DFOG_NONE;
        key.fixedFunction.alphaFunc = D3DCMP_ALWAYS;
        key.fixedFunction.activeStages = BYTE(stageCount);
        for (DWORD s = 0; s < stageCount; ++s) {
            FixedFunctionStage stage;
            stage.colorOp = stage.alphaOp = D3DTOP_SELECTARG1;
            stage.colorArgs[1] = stage.alphaArgs[1] = D3DTA_TEXTURE;
            // Every stage is keyed as a 2D stage that selects its texture, so the key varies only
            // with the coordinate states.
            stage.texture = StageTexture::Flat;
            readCoordinates(state.stageStates[s], stage);
            key.fixedFunction.stages[s] = stage;
        }
    } else if (!pixelShader) {
        key.fixedFunction = stateKey;
        // The shader's distances read the planes as uniforms: switching them needs no program.
        key.fixedFunction.clipPlanes = 0;
    }
    // With both shaders bound, fixedFunction stays default-constructed, and only the serials and
    // the fog flag tell programs apart.
    return key;
}

bool Device::applyShaderProgram(const FixedFunctionKey& stateKey)
{
    const ShaderProgramKey key = shaderProgramKey(state, stateKey);
    const VertexShader* vertexShader = state.vertexShader.get();
    const PixelShader* pixelShader = state.pixelShader.get();
    const ShaderProgram& linked =
        shaderPrograms.program(key, vertexShader ? vertexShader->shaderCode().glShader() : 0,
                               pixelShader ? pixelShader->shaderCode().glShader(key.pixelFog) : 0);
    // A failed link fails the draw.
    if (!linked.program)
        return false;
    glUseProgram(linked.program);
    boundProgram = linked.program;
    // The constant values live in each program's uniforms, so a switch to another program sends
    // every register, not just the dirty range.
    if (boundShaderProgram != &linked) {
        vertexConstantsDirty = DirtyRange::all(vertexConstantCount);
        pixelConstantsDirty = DirtyRange::all(pixelConstantCount);
    }
    boundShaderProgram = &linked;
    // With a vertex shader the planes are in clip space and apply to every vertex.
    applyClipDistances(vertexShader ? BYTE(state.renderStates[D3DRS_CLIPPLANEENABLE] & 0x3F)
                                    : stateKey.clipPlanes);
    pipelineDirty = false;
    return true;
}

void Device::uploadShaderConstants()
{
    // Fixed-function programs have no constant arrays.
    if (!boundShaderProgram)
        return;
    // Array elements have consecutive locations: only the registers set since are sent.
    auto upload = [](GLint location, DirtyRange& range, const float* registers) {
        // A location below 0 means the program does not use that array, and the range is cleared
        // either way. With registers 4 to 6 set, the range is 4 to 7, and three vec4s go to
        // location + 4, starting at float 16.
        if (location >= 0 && range.begin < range.end)
            glUniform4fv(location + GLint(range.begin), GLsizei(range.end - range.begin),
                         registers + 4 * range.begin);
        range = {};
    };
    upload(boundShaderProgram->vertexConstants, vertexConstantsDirty,
           state.vertexConstants[0].data());
    upload(boundShaderProgram->pixelConstants, pixelConstantsDirty, state.pixelConstants[0].data());
}

void Device::applyUniforms()
{
    // When nothing changed, the buffers keep what they hold.
    if (!matricesDirty && !textureMatricesDirty && !parametersDirty)
        return;
    const auto& rs = state.renderStates;
    if (matricesDirty) {
        const D3DMATRIX& world = state.transforms[0];
        // The vertex stage gets world, world times view, and world times view times projection,
        // combined here once per change.
        const D3DMATRIX worldView = multiply(world, state.transforms[1]);
        copyMatrix(vertexUniforms.worldViewProjection, multiply(worldView, state.transforms[2]));
        copyMatrix(vertexUniforms.world, world);
        copyMatrix(vertexUniforms.worldView, worldView);
    }
    if (textureMatricesDirty) {
        // Texture matrices come from slot 3 on, one per stage.
        for (DWORD s = 0; s < stageCount; ++s)
            copyMatrix(vertexUniforms.textureMatrices[s], state.transforms[3 + s]);
    }
    if (parametersDirty) {
        for (DWORD s = 0; s < stageCount; ++s) {
            const auto& ts = state.stageStates[s];
            // Float-valued states are stored as the float's bits in a DWORD, so they are
            // reinterpreted, not converted; the same holds for the fog parameters below.
            for (int i = 0; i < 4; ++i)
                pixelUniforms.bumpMatrices[s][i] =
                    std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT00 + DWORD(i)]);
        }
        // A disabled plane gives every vertex the distance 0, inside: shaders from files write
        // all six distances, and this driver clips by written distances even where disabled.
        for (DWORD i = 0; i < clipPlaneCount; ++i) {
            const bool enabled = (rs[D3DRS_CLIPPLANEENABLE] >> i) & 1;
            for (int j = 0; j < 4; ++j)
                vertexUniforms.clipPlanes[i][j] = enabled ? state.clipPlanes[i][size_t(j)] : 0.0f;
        }
        copyColour(vertexUniforms.materialDiffuse, state.material.Diffuse);
        copyColour(vertexUniforms.materialAmbient, state.material.Ambient);
        copyColour(vertexUniforms.materialEmissive, state.material.Emissive);
        // Packed D3DCOLOR values are unpacked into four floats.
        unpackColour(vertexUniforms.ambient, rs[D3DRS_AMBIENT]);
        unpackColour(pixelUniforms.fogColor, rs[D3DRS_FOGCOLOR]);
        pixelUniforms.fogParameters[0] = std::bit_cast<float>(rs[D3DRS_FOGSTART]);
        pixelUniforms.fogParameters[1] = std::bit_cast<float>(rs[D3DRS_FOGEND]);
        pixelUniforms.fogParameters[2] = std::bit_cast<float>(rs[D3DRS_FOGDENSITY]);
        unpackColour(vertexUniforms.textureFactor, rs[D3DRS_TEXTUREFACTOR]);
        // The reference is the low byte as a number from 0 to 255: 0x80 gives 128.0.
        pixelUniforms.alphaReference[0] = float(rs[D3DRS_ALPHAREF] & 0xFF);
        const D3DVIEWPORT9& v = state.viewport;
        vertexUniforms.viewport[0] = float(v.X);
        vertexUniforms.viewport[1] = float(v.Y);
        vertexUniforms.viewport[2] = float(v.Width);
        vertexUniforms.viewport[3] = float(v.Height);
        vertexUniforms.depthRange[0] = v.MinZ;
        vertexUniforms.depthRange[1] = v.MaxZ;
        // 0 means no fog; the alpha function reads ALWAYS while the test is off.
        pixelUniforms.shaderOptions[0] =
            rs[D3DRS_FOGENABLE] ? float(rs[D3DRS_FOGTABLEMODE] & 3) : 0.0f;
        pixelUniforms.shaderOptions[1] =
            rs[D3DRS_ALPHATESTENABLE] ? float(rs[D3DRS_ALPHAFUNC]) : float(D3DCMP_ALWAYS);
    }
    // Flags come down first; both blocks are then uploaded whole whenever any part changed.
    matricesDirty = textureMatricesDirty = parametersDirty = false;
    vertexUniformBuffer.upload(&vertexUniforms);
    pixelUniformBuffer.upload(&pixelUniforms);
}

void Device::applyFramebuffer()
{
    if (!framebufferDirty)
        return;
    framebufferDirty = false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The target's face and level choose which image of its storage is attached.
    renderTarget->storage().attach(GL_COLOR_ATTACHMENT0, renderTarget->face(),
                                   renderTarget->level());
    // The depth-stencil attachment is emptied first, so a previous depth surface does not stay
    // attached when the new one is absent or depth-only.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depthStencil) {
        // Only D24S8 carries stencil and attaches as depth-stencil; the other depth formats attach
        // as depth only.
        const bool stencil = depthStencil->storage().format().format == D3DFMT_D24S8;
        depthStencil->storage().attach(stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                       0, 0);
    }
}

void Device::applyGlState()
{
    if (!glStateDirty)
        return;
    glStateDirty = false;
    const auto& rs = state.renderStates;
    GlSwitches wanted;
    // Depth testing needs a depth buffer: without a bound depth-stencil surface it stays off
    // whatever ZENABLE says.
    wanted.depthTest = rs[D3DRS_ZENABLE] && depthStencil;
    wanted.depthFunc = compareFunction(rs[D3DRS_ZFUNC]);
    wanted.depthMask = rs[D3DRS_ZWRITEENABLE] != 0;
    // Direct3D culls by screen-space winding: CCW removes triangles that run counter-clockwise
    // on screen, so clockwise ones are the front faces.
    wanted.cull = rs[D3DRS_CULLMODE] != D3DCULL_NONE;
    wanted.frontFace = rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_CW : GL_CCW;
    // Solid fill, and any unknown fill mode, draw filled polygons.
    wanted.polygonMode = rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                         : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                 : GL_FILL;
    wanted.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    wanted.sourceBlend = blendFactor(rs[D3DRS_SRCBLEND]);
    wanted.destinationBlend = blendFactor(rs[D3DRS_DESTBLEND]);
    wanted.colorMask = BYTE(rs[D3DRS_COLORWRITEENABLE] & 0xF);
    wanted.viewport = state.viewport;

    // Only the switches that differ from what the context has are sent.
    const GlSwitches& had = glSwitches;
    const bool known = glSwitchesKnown;
    auto toggle = [](GLenum capability, bool on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    };
    // While known is false, as after forgetGlState, everything is sent; afterwards only the
    // differences are.
    if (!known || had.depthTest != wanted.depthTest)
        toggle(GL_DEPTH_TEST, wanted.depthTest);
    if (!known || had.depthFunc != wanted.depthFunc)
        glDepthFunc(wanted.depthFunc);
    if (!known || had.depthMask != wanted.depthMask)
        glDepthMask(wanted.depthMask ? GL_TRUE : GL_FALSE);
    if (!known || had.cull != wanted.cull)
        toggle(GL_CULL_FACE, wanted.cull);
    // Cull face and blend equation never change, so they are set only when the context state is
    // unknown.
    if (!known) {
        glCullFace(GL_BACK);
        glBlendEquation(GL_FUNC_ADD);
    }
    if (!known || had.frontFace != wanted.frontFace)
        glFrontFace(wanted.frontFace);
    if (!known || had.polygonMode != wanted.polygonMode)
        glPolygonMode(GL_FRONT_AND_BACK, wanted.polygonMode);
    if (!known || had.blend != wanted.blend)
        toggle(GL_BLEND, wanted.blend);
    if (!known || had.sourceBlend != wanted.sourceBlend ||
        had.destinationBlend != wanted.destinationBlend)
        glBlendFunc(wanted.sourceBlend, wanted.destinationBlend);
    if (!known || had.colorMask != wanted.colorMask) {
        const BYTE write = wanted.colorMask;
        glColorMask(write & 1 ? GL_TRUE : GL_FALSE, write & 2 ? GL_TRUE : GL_FALSE,
                    write & 4 ? GL_TRUE : GL_FALSE, write & 8 ? GL_TRUE : GL_FALSE);
    }
    const D3DVIEWPORT9& v = wanted.viewport;
    const D3DVIEWPORT9& w = had.viewport;
    if (!known || v.X != w.X || v.Y != w.Y || v.Width != w.Width || v.Height != w.Height)
        glViewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    if (!known || v.MinZ != w.MinZ || v.MaxZ != w.MaxZ)
        glDepthRange(v.MinZ, v.MaxZ);
    // The mirror now matches the context until forgetGlState clears known again.
    glSwitches = wanted;
    glSwitchesKnown = true;
}

void Device::applyTextures()
{
    for (DWORD s = 0; s < stageCount; ++s) {
        TextureResource* texture = state.textures[s].get();
        // Each unit holds a texture on both targets, so a sampler of either kind reads the
        // stage's texture or a nothing-texture, never one left there by an earlier draw.
        GLuint flat = nothingTextures[0];
        GLuint cube = nothingTextures[1];
        // A set texture replaces the nothing-texture on its own target only; the unit's other
        // target keeps its nothing-texture.
        if (texture) {
            ImageStorage& storage = texture->storage();
            (storage.kind() == ImageStorage::Kind::Cube ? cube : flat) = storage.glTexture();
        }
        bindUnit(s, flat, cube);
        // Samplers are configured only while a texture is bound, so a change on an empty stage
        // stays dirty until a texture arrives.
        if (!texture || !samplerDirty[s])
            continue;
        samplerDirty[s] = false;
        const auto& ss = state.samplerStates[s];
        const GLuint sampler = samplers[s];
        // All parameters are sent together, so a single changed state sends the whole sampler.
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(ss[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(ss[D3DSAMP_ADDRESSV]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, addressMode(ss[D3DSAMP_ADDRESSW]));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            minifyFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER]));
        float border[4];
        unpackColour(border, ss[D3DSAMP_BORDERCOLOR]);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        // Anisotropy above 1 applies only when the min or mag filter asks for it, and is never
        // below 1.
        const bool anisotropic = ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC ||
                                 ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        glSamplerParameterf(sampler, maxAnisotropyParameter,
                            anisotropic ? float(std::max<DWORD>(1, ss[D3DSAMP_MAXANISOTROPY]))
                                        : 1.0f);
    }
}

// glBindTextureUnit binds a texture to the target it was created for, so the two calls fill the 2D
// and cube targets of the same unit. The mirror skips the calls for what the unit already holds.
void Device::bindUnit(DWORD unit, GLuint flat, GLuint cube)
{
    UnitBinding& bound = unitBindings[unit];
    if (bound.flat != flat)
        glBindTextureUnit(unit, flat);
    if (bound.cube != cube)
        glBindTextureUnit(unit, cube);
    bound = {flat, cube};
}

void Device::forgetShaderPrograms(unsigned shaderSerial)
{
    // When no cached program used the shader, the binding stays.
    if (!shaderPrograms.forget(shaderSerial))
        return;
    // The bound program may have been one of them: the next draw binds its program again.
    boundShaderProgram = nullptr;
    boundProgram = 0;
    pipelineDirty = true;
}

void Device::forgetTexture(GLuint texture)
{
    // OpenGL unbinds a deleted texture; its name may come back for another one.
    for (UnitBinding& bound : unitBindings) {
        // Clearing the mirror entry makes bindUnit bind again at the next draw, even when the name
        // comes back for a new texture.
        if (bound.flat == texture)
            bound.flat = 0;
        if (bound.cube == texture)
            bound.cube = 0;
    }
}

void Device::createNothingTextures()
{
    // 1x1 (0, 0, 0, 1) textures: what Direct3D samples from a stage set to NULL.
    const BYTE black[4] = {0, 0, 0, 255};
    glCreateTextures(GL_TEXTURE_2D, 1, &nothingTextures[0]);
    glTextureStorage2D(nothingTextures[0], 1, GL_RGBA8, 1, 1);
    glTextureSubImage2D(nothingTextures[0], 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, black);
    // The cube has six 1x1 faces, uploaded as layers 0 to 5 of its storage.
    glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &nothingTextures[1]);
    glTextureStorage2D(nothingTextures[1], 1, GL_RGBA8, 1, 1);
    for (GLint face = 0; face < 6; ++face)
        glTextureSubImage3D(nothingTextures[1], 0, 0, 0, face, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            black);
    for (GLuint texture : nothingTextures) {
        // MAX_LEVEL 0 keeps both textures complete under any mipmapped filter a sampler sets.
        glTextureParameteri(texture, GL_TEXTURE_MAX_LEVEL, 0);
        glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

bool Device::applyVertexInput(const VertexLayout& layout)
{
    VertexBuffer* buffer = state.streamSource.get();
    if (!buffer)
        return false;
    // Binding uploads any bytes locked since the last draw. It must come before
    // glVertexAttribPointer, which takes the buffer bound to GL_ARRAY_BUFFER.
    buffer->storage().bind(GL_ARRAY_BUFFER);
    // Attribute pointers are set again only after the layout, stream, offset or stride changed.
    if (!vertexInputDirty)
        return true;
    vertexInputDirty = false;
    // A stride of 0 means the layout's own vertex size.
    const GLsizei stride = GLsizei(state.streamStride ? state.streamStride : layout.size);
    std::array<bool, firstTexCoordLocation + maxTexCoords> used{};
    for (const VertexAttribute& attribute : layout.attributes) {
        used[attribute.location] = true;
        glEnableVertexAttribArray(attribute.location);
        // The stream offset is added to each attribute's offset: with offset 64, an attribute at
        // 12 reads from byte 76.
        glVertexAttribPointer(
            attribute.location, attribute.components, attribute.type, attribute.normalized, stride,
            reinterpret_cast<const void*>(std::uintptr_t(attribute.offset + state.streamOffset)));
    }
    // Locations the layout does not use are switched off, so no earlier layout's array is read.
    for (GLuint location = 0; location < used.size(); ++location) {
        if (!used[location])
            glDisableVertexAttribArray(location);
    }
    return true;
}

// The order matters: bindings are restored before anything uses them, the program is bound before
// its constants are uploaded, and the vertex buffer is bound before its attributes are described.
HRESULT Device::prepareDraw()
{
    if (!makeCurrent())
        return D3DERR_INVALIDCALL;
    const VertexLayout* layout = currentLayout();
    // A draw needs a layout and a stream source; either one missing fails with a log line.
    if (!layout || !state.streamSource) {
        LAYER_LOG("Draw call without a vertex format or stream", 24);
        return D3DERR_INVALIDCALL;
    }
    restoreContextBindings();
    applyFramebuffer();
    applyGlState();
    // A program that cannot be built or linked fails the draw before uniforms or textures are
    // sent.
    if (!applyProgram())
        return D3DERR_INVALIDCALL;
    uploadShaderConstants();
    applyUniforms();
    applyTextures();
    if (!applyVertexInput(*layout))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount)
{
    // primitiveVertices gives the GL mode and vertex count. A count of 0, from an unknown type or
    // from zero primitives, is refused.
    const auto [mode, vertices] = primitiveVertices(primitiveType, primitiveCount);
    if (vertices == 0)
        return D3DERR_INVALIDCALL;
    // A lost device accepts draws and does nothing.
    if (lost())
        return D3D_OK;
    if (const HRESULT prepared = prepareDraw(); FAILED(prepared))
        return prepared;
    glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
    // Counts the draws that reached OpenGL.
    ++glDraws;
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT,
                                     UINT, UINT startIndex, UINT primitiveCount)
{
    // MinVertexIndex and NumVertices are ignored.
    const auto [mode, indices] = primitiveVertices(primitiveType, primitiveCount);
    if (indices == 0 || !state.indices)
        return D3DERR_INVALIDCALL;
    // Indices are 2 bytes each, and the sum is taken in 64 bits. With a 100-byte buffer of 50
    // indices, startIndex 48 and 3 indices need 102 bytes and are refused.
    if ((std::uint64_t(startIndex) + indices) * 2 > state.indices->storage().length())
        return D3DERR_INVALIDCALL;
    if (lost())
        return D3D_OK;
    if (const HRESULT prepared = prepareDraw(); FAILED(prepared))
        return prepared;
    // Bound after prepareDraw, which has bound the vertex array that records this binding.
    state.indices->storage().bind(GL_ELEMENT_ARRAY_BUFFER);
    // baseVertexIndex is added to each index before the vertex is fetched.
    glDrawElementsBaseVertex(mode, GLsizei(indices), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(std::uintptr_t(startIndex) * 2),
                             baseVertexIndex);
    ++glDraws;
    return D3D_OK;
}
