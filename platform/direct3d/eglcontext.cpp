#include "eglcontext.h"

#include "glapi.h"
#include "layerlog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace {

// One EGL display for the process, initialised on first use and kept until exit: terminating
// and initialising it again unloads and reloads the driver, which loses the driver's memory.
EGLDisplay sharedDisplay()
{
    static const EGLDisplay display = [] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return EGL_NO_DISPLAY;
        EGLDisplay candidate =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, nullptr, nullptr))
            return EGL_NO_DISPLAY;
        return candidate;
    }();
    return display;
}

// The context this layer last made current on the calling thread. Only EglContext makes
// contexts current, so this answers "is mine current?" without asking EGL on every call.
thread_local EGLContext currentContext = nullptr;

} // namespace

EglContext::EglContext() : creatingThread(std::this_thread::get_id())
{
    display = sharedDisplay();
    if (display == EGL_NO_DISPLAY) {
        LAYER_LOG("No EGL display for headless rendering", 32);
        return;
    }
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        LAYER_LOG("Creating the OpenGL 3.3 context failed", 32);
        context = nullptr;
        return;
    }
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        currentContext = context;
    // Direct3D's clip volume: y up towards row 0 of the target, depth 0..1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
}

EglContext::~EglContext()
{
    if (!context)
        return;
    if (currentContext == context) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        currentContext = nullptr;
    }
    eglDestroyContext(display, context);
}

bool EglContext::makeCurrent()
{
    if (!onCreatingThread() || !context)
        return false;
    if (currentContext == context)
        return true;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return false;
    currentContext = context;
    return true;
}
