/*
 * Sets up and drives a Direct3D 9 device and DirectInput 8 keyboard and mouse for the windows the
 * caller passes in. start creates them in a fixed order: a pre hook, the D3D object, input, the
 * device (windowed or fullscreen) and a post hook, then the client size. update draws one frame
 * and waits out a lost device. switchRenderTarget resets the device into the other mode, and
 * terminate releases what start made. A switch or termination asked for between beginFrame and
 * endFrame is put off, and endFrame hands it back to the caller. The pre and post hook methods do
 * nothing here and return 0.
 */
#include "engine/dxframework.h"

#include "data/log.h"
#include "data/settingsfile.h"
#include "dxerr9.h"
#include "engine/common/release.h"
#include "win32.h"

namespace {

// The pause between checks of a lost device in restoreDevice.
constexpr DWORD lostDeviceWaitMilliseconds = 1000;

void logDescription(HRESULT result)
{
    LOG_MESSAGE(DXGetErrorDescription9A(result), 32);
}

} // namespace

DxFramework::DxFramework()
{
    FUNCTION_LOGGER("DxFramework()");
    // If the file cannot be opened, the display settings keep their initial values.
    SettingsFile file;
    if (file.open("./enginefiles/config.txt", SettingsFile::ModeRead)) {
        file.readInt("width", &fullscreenWidth);
        file.readInt("height", &fullscreenHeight);
        file.readInt("refreshRate", &refreshRate);
        file.readInt("format", &format);
        file.readInt("antialiasing", &antialiasing);
        file.close();
    }
}

DxFramework::~DxFramework()
{
    FUNCTION_LOGGER("~DxFramework()");
    // direct3D outlives terminate and is released only here.
    release(direct3D);
}

int DxFramework::start(HWND renderTarget, HWND fullscreen, HWND topLevel, bool startWindowed)
{
    FUNCTION_LOGGER("start()");
    // The handles are stored first because the input setup and the present parameters read them.
    renderTargetWindow = renderTarget;
    fullscreenWindow = fullscreen;
    topLevelWindow = topLevel;
    try {
        return startSteps(startWindowed);
    } catch (...) {
        LOG_MESSAGE("Unhandled error", 32);
        return E_FAIL;
    }
}

int DxFramework::startSteps(bool startWindowed)
{
    int result = preInitialize();
    if (FAILED(result)) {
        logDescription(result);
        return result;
    }
    {
        FUNCTION_LOGGER("initializeD3D()");
        // The D3D object must exist before setupRenderTarget, which queries it for caps and
        // formats.
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        device = nullptr;
        if (!direct3D) {
            LOG_MESSAGE("Creating the D3D9 object failed", 32);
            return D3DERR_NOTAVAILABLE;
        }
        LOG_MESSAGE("D3D9 Object Created", 18);
    }
    result = initializeDI();
    if (FAILED(result)) {
        logDescription(result);
        return result;
    }
    result = setupRenderTarget(startWindowed);
    if (FAILED(result)) {
        logDescription(result);
        return result;
    }
    result = postInitialize();
    if (FAILED(result)) {
        logDescription(result);
        return result;
    }
    // Runs only after every step has succeeded; on failure, windowWidth and windowHeight keep
    // their old values.
    readClientSize();
    return 0;
}

void DxFramework::readClientSize()
{
    RECT client{};
    // If GetClientRect fails, the previous sizes are kept.
    if (GetClientRect(renderTargetWindow, &client)) {
        windowWidth = client.right - client.left;
        windowHeight = client.bottom - client.top;
    }
}

int DxFramework::initializeDI()
{
    FUNCTION_LOGGER("initializeDI()");
    HRESULT result =
        DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                           reinterpret_cast<LPVOID*>(&directInput), nullptr);
    if (FAILED(result))
        return result;
    result = initializeDIDevices();
    if (FAILED(result)) {
        // Releases whatever devices were created before the failure, together with the DirectInput
        // object.
        releaseDI();
        return result;
    }
    LOG_MESSAGE("DI Object Created", 18);
    return 0;
}

int DxFramework::initializeDIDevices()
{
    HRESULT result = directInput->CreateDevice(GUID_SysKeyboard, &keyboardDevice, nullptr);
    if (FAILED(result))
        return result;
    result = directInput->CreateDevice(GUID_SysMouse, &mouseDevice, nullptr);
    if (FAILED(result))
        return result;
    // A DirectInput device needs its data format before it can be acquired, so the formats are set
    // first.
    if (FAILED(result = keyboardDevice->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(result = mouseDevice->SetDataFormat(&c_dfDIMouse2)))
        return result;
    // Non-exclusive background access reads input even while the top-level window is not in the
    // foreground, and other programs keep their input.
    const DWORD cooperation = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    if (FAILED(result = keyboardDevice->SetCooperativeLevel(topLevelWindow, cooperation)) ||
        FAILED(result = mouseDevice->SetCooperativeLevel(topLevelWindow, cooperation)))
        return result;
    if (FAILED(result = keyboardDevice->Acquire()) || FAILED(result = mouseDevice->Acquire()))
        return result;
    return 0;
}

void DxFramework::releaseDI()
{
    if (!directInput)
        return;
    for (IDirectInputDevice8** inputDevice : {&keyboardDevice, &mouseDevice}) {
        if (*inputDevice) {
            (*inputDevice)->Unacquire();
            release(*inputDevice);
        }
    }
    release(directInput);
}

int DxFramework::setupRenderTarget(bool startWindowed)
{
    FUNCTION_LOGGER("setupRenderTarget()");
    // Records the mode asked for before trying it; fillPresentParameters sets it again on success.
    windowed = startWindowed;
    if (windowed) {
        const int result = easyCreateWindowed();
        if (FAILED(result))
            LOG_MESSAGE("Creating window mode failed", 32);
        return result;
    }
    const int result = easyCreateFullScreen();
    if (FAILED(result))
        LOG_MESSAGE("Creating full screen mode failed", 32);
    return result;
}

int DxFramework::easyCreateWindowed()
{
    FUNCTION_LOGGER("easyCreateWindowed()");
    const int result = fillPresentParameters(true);
    if (FAILED(result))
        return result;
    return createDevice("Window device creation failed", "Windowed device created");
}

int DxFramework::easyCreateFullScreen()
{
    FUNCTION_LOGGER("easyCreateFullScreen()");
    const int result = fillPresentParameters(false);
    if (FAILED(result))
        return result;
    return createDevice("Fullscreen device creation failed", "Fullscreen device created");
}

// A first failure is not reported: the same call is tried once more.
int DxFramework::createDevice(const char* failureMessage, const char* successMessage)
{
    // Adapter 0 with the hardware device type, focused on the top-level window, using the vertex
    // processing that fillPresentParameters chose.
    creationParameters = {0, D3DDEVTYPE_HAL, topLevelWindow, behaviourFlags};
    HRESULT result = E_FAIL;
    for (int attempt = 0; attempt < 2 && FAILED(result); ++attempt) {
        FUNCTION_LOGGER("createDevice()");
        // CreateDevice may write into the present parameters it gets, so each attempt uses a fresh
        // copy and presentParameters stays as filled for later Resets.
        D3DPRESENT_PARAMETERS parameters = presentParameters;
        result =
            direct3D->CreateDevice(creationParameters.AdapterOrdinal, creationParameters.DeviceType,
                                   creationParameters.hFocusWindow,
                                   creationParameters.BehaviorFlags, &parameters, &device);
    }
    if (FAILED(result)) {
        LOG_MESSAGE(failureMessage, 32);
        return result;
    }
    LOG_MESSAGE(successMessage, 18);
    return 0;
}

D3DFORMAT DxFramework::depthFormat()
{
    // The configured format serves as both the adapter format and the render target format in
    // these checks.
    const auto adapterFormat = D3DFORMAT(format);
    if (FAILED(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                           D3DRTYPE_SURFACE, D3DFMT_D24S8))) {
        // D16 has no stencil, so either failed check leaves no stencil buffer.
        LOG_MESSAGE("Depth buffer format not supported, switching to 16bit", 20);
        return D3DFMT_D16;
    }
    if (FAILED(direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, adapterFormat, adapterFormat,
                                                D3DFMT_D24S8))) {
        LOG_MESSAGE("Stencil buffer format not supported, switching to 16bit", 20);
        return D3DFMT_D16;
    }
    return D3DFMT_D24S8;
}

int DxFramework::fillPresentParameters(bool toWindow)
{
    D3DCAPS9 caps{};
    HRESULT result = direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    if (FAILED(result)) {
        LOG_MESSAGE("Retrieving caps failed", 32);
        return result;
    }
    // Hardware vertex processing only when the adapter reports hardware transform and lighting.
    behaviourFlags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                         ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                         : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const D3DFORMAT depth = depthFormat();
    const auto backBufferFormat = D3DFORMAT(format);
    D3DFORMAT adapterFormat = backBufferFormat;
    if (toWindow) {
        D3DDISPLAYMODE mode{};
        result = direct3D->GetAdapterDisplayMode(0, &mode);
        if (FAILED(result)) {
            LOG_MESSAGE("Retrieving adapter display mode failed", 32);
            return result;
        }
        // A windowed device must match the desktop's current format, so the configured format is
        // used only for the back buffer.
        adapterFormat = mode.Format;
    }
    result = direct3D->CheckDeviceType(0, D3DDEVTYPE_HAL, adapterFormat, backBufferFormat,
                                       toWindow ? TRUE : FALSE);
    if (FAILED(result)) {
        LOG_MESSAGE("Device not supported", 32);
        return result;
    }
    // Set only after the checks pass, so a failed switch keeps the old mode.
    windowed = toWindow;
    presentParameters = {};
    presentParameters.BackBufferFormat = backBufferFormat;
    presentParameters.BackBufferCount = 1;
    presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParameters.Windowed = toWindow ? TRUE : FALSE;
    presentParameters.EnableAutoDepthStencil = TRUE;
    presentParameters.AutoDepthStencilFormat = depth;
    presentParameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    // In window mode the back buffer width and height stay 0, which lets Direct3D take them from
    // the window's client area. Multisampling and refresh rate apply only to fullscreen.
    if (toWindow) {
        presentParameters.hDeviceWindow = renderTargetWindow;
    } else {
        presentParameters.BackBufferWidth = UINT(fullscreenWidth);
        presentParameters.BackBufferHeight = UINT(fullscreenHeight);
        presentParameters.MultiSampleType = D3DMULTISAMPLE_TYPE(antialiasing);
        presentParameters.hDeviceWindow = fullscreenWindow;
        presentParameters.FullScreen_RefreshRateInHz = UINT(refreshRate);
    }
    return 0;
}

bool DxFramework::beginFrame()
{
    // Frames do not nest: a second call before endFrame returns false.
    if (frameInProgress)
        return false;
    frameInProgress = true;
    return true;
}

void DxFramework::endFrame(bool* requests)
{
    frameInProgress = false;
    // requests[0] receives a pending render target switch and requests[1] a pending termination.
    // Each is ORed into the caller's flag and then cleared, so it is handed back once.
    requests[0] = requests[0] || switchPending;
    requests[1] = requests[1] || terminatePending;
    switchPending = false;
    terminatePending = false;
}

int DxFramework::update(const char*, int, bool*)
{
    // Its result is not checked; failures show up later in render or Present.
    beginScene();
    int result = render();
    if (FAILED(result)) {
        LOG_MESSAGE("Rendering failed", 32);
        return result;
    }
    result = endScene();
    // Any non-negative HRESULT, including S_ codes, counts as success.
    if (result >= 0)
        return 0;
    // Only a lost device from Present is recovered; every other failure is returned.
    if (result == D3DERR_DEVICELOST)
        return recoverLostDevice();
    LOG_MESSAGE("Post-rendering failed", 32);
    return result;
}

int DxFramework::recoverLostDevice()
{
    // The hook runs before the device is reset, while the device still exists.
    int result = preReset();
    if (FAILED(result)) {
        LOG_MESSAGE("Pre-resetting failed", 32);
        return result;
    }
    if (!windowed)
        CloseWindow(fullscreenWindow);
    result = restoreDevice();
    if (FAILED(result)) {
        LOG_MESSAGE("Restoring device failed", 32);
        return result;
    }
    if (!windowed)
        ShowWindow(fullscreenWindow, SW_RESTORE);
    result = postReset();
    if (FAILED(result)) {
        LOG_MESSAGE("Post-resetting failed", 32);
        return result;
    }
    return 0;
}

// Waits without a time limit until the system gives the device back, handling one message of the
// GUI thread per second meanwhile.
int DxFramework::restoreDevice()
{
    FUNCTION_LOGGER("restoreDevice()");
    // If the device is already usable, or fails in any other way, there is no reset and the result
    // is 0.
    HRESULT state = device->TestCooperativeLevel();
    while (state == D3DERR_DEVICELOST || state == D3DERR_DEVICENOTRESET) {
        while (state != D3DERR_DEVICENOTRESET) {
            Sleep(lostDeviceWaitMilliseconds);
            MSG message{};
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            state = device->TestCooperativeLevel();
        }
        // Reset is tried only once the device reports that it can be reset. A failed Reset goes
        // back to waiting.
        D3DPRESENT_PARAMETERS parameters = presentParameters;
        if (FAILED(device->Reset(&parameters)))
            state = D3DERR_DEVICELOST;
        else
            break;
    }
    // Always returns 0, because the loop ends only after a Reset succeeds or when the device is in
    // neither waiting state.
    return 0;
}

int DxFramework::switchRenderTarget()
{
    FUNCTION_LOGGER("switchRenderTarget()");
    if (frameInProgress) {
        switchPending = true;
        // S_FALSE is a success code: the switch is put off and reported through endFrame.
        return S_FALSE;
    }
    int result = preReset();
    if (FAILED(result)) {
        LOG_MESSAGE("Pre-resetting failed", 32);
        return result;
    }
    // The new mode is the opposite of the current one.
    if (windowed) {
        LOG_MESSAGE("Switching to fullscreen...", 18);
        result = fillPresentParameters(false);
    } else {
        LOG_MESSAGE("Switching to window...", 18);
        result = fillPresentParameters(true);
    }
    if (FAILED(result))
        return result;
    D3DPRESENT_PARAMETERS parameters = presentParameters;
    // Reset receives a copy, for the same reason as in createDevice.
    result = device->Reset(&parameters);
    if (FAILED(result)) {
        LOG_MESSAGE("Switching render target failed", 32);
        return result;
    }
    result = postReset();
    if (FAILED(result)) {
        LOG_MESSAGE("Post-resetting failed", 32);
        return result;
    }
    LOG_MESSAGE("Switching render target OK", 18);
    return 0;
}

int DxFramework::terminate()
{
    FUNCTION_LOGGER("terminate()");
    if (frameInProgress) {
        terminatePending = true;
        // Put off like a render target switch and reported through endFrame.
        return S_FALSE;
    }
    try {
        return terminateSteps();
    } catch (...) {
        LOG_MESSAGE("Unhandled error", 32);
        return E_FAIL;
    }
}

int DxFramework::terminateSteps()
{
    int result = preTerminate();
    if (FAILED(result)) {
        LOG_MESSAGE("Pre-terminating failed", 32);
        return result;
    }
    {
        FUNCTION_LOGGER("destroyDevice()");
        // The device is released before input and before the post hook, while direct3D stays for
        // the destructor.
        release(device);
    }
    releaseDI();
    result = postTerminate();
    if (FAILED(result)) {
        LOG_MESSAGE("Post-terminating failed", 32);
        return result;
    }
    return 0;
}

int DxFramework::preInitialize()
{
    return 0;
}

int DxFramework::preTerminate()
{
    return 0;
}

int DxFramework::beginScene()
{
    return device->BeginScene();
}

int DxFramework::postInitialize()
{
    return 0;
}

int DxFramework::postTerminate()
{
    return 0;
}

int DxFramework::endScene()
{
    // EndScene's result is dropped; Present's result is the one that update checks for a lost
    // device.
    device->EndScene();
    return device->Present(nullptr, nullptr, nullptr, nullptr);
}

int DxFramework::preReset()
{
    return 0;
}

int DxFramework::postReset()
{
    return 0;
}

int DxFramework::render()
{
    return 0;
}
