// The Direct3D 9 and DirectInput 8 skeleton of the engine: device creation in a window or full
// screen, the frame (begin, render, end and present), lost-device recovery and the switch between
// window and full screen. Owns the Direct3D object, the device and the input devices; the engine
// derives from it and fills in the work through the virtual hooks. The operations the 3D page
// calls are virtual, so that tests can put an engine of their own behind the page. GUI thread only.
#pragma once

#include "d3d9.h"
#include "dinput.h"

class DxFramework
{
public:
    // Reads the full-screen size, refresh rate, format and antialiasing of
    // "./enginefiles/config.txt"; no Direct3D object exists yet.
    DxFramework();
    // Releases the Direct3D object; terminate must have released the device and input before.
    virtual ~DxFramework();
    DxFramework(const DxFramework&) = delete;
    DxFramework& operator=(const DxFramework&) = delete;

    // The three windows are the render target (window mode), the full-screen window and the
    // top-level window (device focus and input).
    virtual int start(HWND renderTargetWindow, HWND fullscreenWindow, HWND topLevelWindow,
                      bool windowed);
    // One frame; the arguments are for the subclass. Waits inside the call while the device is
    // lost.
    virtual int update(const char* typedChars, int count, bool* requests);
    // Resets the running device into the other mode. Called while a frame runs (from a message
    // the lost-device wait dispatched), it only records the request and returns S_FALSE: the
    // frame then ends with the switch request set.
    virtual int switchRenderTarget();
    // Releases the device and the input devices. Called while a frame runs, it only records the
    // request and returns S_FALSE: the engine must not be deleted then, and the frame ends with
    // the leave request set.
    virtual int terminate();

    bool windowed = true;
    int fullscreenWidth = 640;
    int fullscreenHeight = 480;

protected:
    virtual int preInitialize();
    virtual int preTerminate();
    virtual int beginScene();
    virtual int postInitialize();
    virtual int postTerminate();
    virtual int endScene();
    virtual int preReset();
    virtual int postReset();
    virtual int render();

    // Marks the start of a frame; false when a frame runs already, and the caller then does
    // nothing (a timer tick dispatched by the lost-device wait).
    bool beginFrame();
    // Marks the end of the frame and hands over the switch and leave requests that arrived
    // while it ran.
    void endFrame(bool* requests);
    // windowWidth and windowHeight = the client size of the render-target window.
    void readClientSize();

    HWND renderTargetWindow = nullptr;
    HWND fullscreenWindow = nullptr;
    HWND topLevelWindow = nullptr;
    int windowWidth = 640;
    int windowHeight = 480;
    int refreshRate = 60;
    int antialiasing = 0;
    int format = D3DFMT_R5G6B5;
    DWORD behaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    IDirect3DDevice9* device = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirectInput8* directInput = nullptr;
    IDirectInputDevice8* keyboardDevice = nullptr;
    IDirectInputDevice8* mouseDevice = nullptr;
    bool keyboardEnabled = true;
    bool mouseEnabled = true;
    D3DPRESENT_PARAMETERS presentParameters = {};
    D3DDEVICE_CREATION_PARAMETERS creationParameters = {};

private:
    int startSteps(bool windowed);
    int initializeDI();
    int initializeDIDevices();
    void releaseDI();
    int setupRenderTarget(bool windowed);
    int easyCreateWindowed();
    int easyCreateFullScreen();
    int createDevice(const char* failureMessage, const char* successMessage);
    int fillPresentParameters(bool windowed);
    D3DFORMAT depthFormat();
    int restoreDevice();
    int recoverLostDevice();
    int terminateSteps();

    bool frameInProgress = false;
    bool switchPending = false;
    bool terminatePending = false;
};
