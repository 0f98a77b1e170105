// A headless OpenGL 3.3 core context on EGL's surfaceless platform, owned by one device and bound
// to the thread that created it. Drawing goes into framebuffer objects; there is no window surface.
#pragma once

#include <thread>

using EGLDisplay = void*;
using EGLContext = void*;

class EglContext
{
public:
    EglContext();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool isValid() const { return context != nullptr; }
    // Makes the context current unless it is already; false when called from another thread
    // than the creating one or when EGL refuses.
    bool makeCurrent();

private:
    bool onCreatingThread() const { return std::this_thread::get_id() == creatingThread; }

    EGLDisplay display = nullptr;
    EGLContext context = nullptr;
    std::thread::id creatingThread;
};
