/*
 * Measures what adapter 0 reports, once per process. The display mode comes from the primary
 * screen, and the mode list is a fixed table cut to that size. When a probe EGL context can be
 * made, OpenGL supplies the renderer name, the multisample counts and DXT1 support. measured runs
 * measure under call_once, so concurrent first callers wait for one measurement and every caller
 * shares the stored result.
 */
#include "adapterprofile.h"

#include "eglcontext.h"
#include "glapi.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

D3DDISPLAYMODE screenMode()
{
    // Without a GUI application there is no screen to ask; assume a common desktop size.
    UINT width = 1024;
    UINT height = 768;
    UINT refresh = 60;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Sizes are in physical pixels: a 1920x1080 logical screen at ratio 1.5 gives
            // 2880x1620.
            const QSize size = screen->size() * screen->devicePixelRatio();
            width = UINT(size.width());
            height = UINT(size.height());
            // A rate below 1 Hz is treated as unknown and keeps 60; otherwise it is rounded, so
            // 59.94 becomes 60.
            if (screen->refreshRate() >= 1.0)
                refresh = UINT(screen->refreshRate() + 0.5);
        }
    }
    return {width, height, refresh, D3DFMT_X8R8G8B8};
}

// Keeps, in table order, the common sizes that fit in both dimensions and appends the screen size
// when it is not among them; 1600x900 gives 640x480 through 1440x900 without 1280x1024, then
// 1600x900 itself.
std::vector<std::pair<UINT, UINT>> modesUpTo(UINT width, UINT height)
{
    static const std::pair<UINT, UINT> common[] = {
        {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
        {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
        {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160}};
    std::vector<std::pair<UINT, UINT>> modes;
    for (const auto& mode : common) {
        if (mode.first <= width && mode.second <= height)
            modes.push_back(mode);
    }
    if (std::find(modes.begin(), modes.end(), std::pair{width, height}) == modes.end())
        modes.emplace_back(width, height);
    return modes;
}

// Walks the indexed extension list of the context that is current, comparing whole names.
bool hasExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Sample counts the implementation has for every back-buffer format.
std::vector<D3DMULTISAMPLE_TYPE> realSampleCounts()
{
    std::vector<D3DMULTISAMPLE_TYPE> types;
    // Candidates 2 to 15 survive only if every format lists them; a format that reports no counts
    // empties the list.
    for (GLint samples = 2; samples <= 15; ++samples)
        types.push_back(D3DMULTISAMPLE_TYPE(samples));
    for (GLenum internalFormat : {GL_RGBA8, GL_RGB565, GL_RGB5_A1}) {
        GLint count = 0;
        glGetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_NUM_SAMPLE_COUNTS, 1, &count);
        std::vector<GLint> counts(size_t(std::max(count, 0)));
        if (count > 0)
            glGetInternalformativ(GL_RENDERBUFFER, internalFormat, GL_SAMPLES, count,
                                  counts.data());
        std::erase_if(types, [&](D3DMULTISAMPLE_TYPE type) {
            return std::find(counts.begin(), counts.end(), GLint(type)) == counts.end();
        });
    }
    return types;
}

AdapterProfile measure()
{
    AdapterProfile profile;
    profile.displayMode = screenMode();
    profile.modeSizes = modesUpTo(profile.displayMode.Width, profile.displayMode.Height);
    // Without a valid probe the profile keeps an empty description, no multisample types and the
    // default dxt1 of true.
    EglContext probe;
    if (!probe.isValid())
        return profile;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    profile.description = renderer ? renderer : "OpenGL";
    profile.multiSampleTypes = realSampleCounts();
    profile.dxt1 = hasExtension("GL_EXT_texture_compression_s3tc");
    return profile;
}

} // namespace

const AdapterProfile& AdapterProfile::measured()
{
    static std::once_flag once;
    static AdapterProfile profile;
    std::call_once(once, [] { profile = measure(); });
    return profile;
}
