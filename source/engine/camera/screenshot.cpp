/*
 * Saves the displayed frame as numbered BMP files in one folder. createGeometry stores the device
 * and folder, reads the display mode and makes a system-memory surface of the display's size, and
 * it must run before any shot. takeEx checks the aspect and prefix, works out a centred crop of
 * that aspect, finds the first free file name, copies the front buffer into the surface and has
 * copyCrop write the crop. take uses the display's own aspect.
 */
#include "engine/camera/screenshot.h"

#include "data/image.h"
#include "data/log.h"
#include "engine/common/release.h"
#include "engine/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// A prefix becomes part of a file name inside the folder: no separators that could lead out of
// it, no control characters.
bool isPlainPrefix(const std::string& prefix)
{
    // A prefix such as "a/../b" is refused.
    return std::none_of(prefix.begin(), prefix.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == 127;
    });
}

// A dangling link counts as taken: writing to its name would write through it.
bool nameTaken(const std::string& name)
{
    std::error_code error;
    // The link itself is examined, not its target; a failure other than a missing path leaves the
    // name counted as taken.
    const auto status = std::filesystem::symlink_status(name, error);
    return status.type() != std::filesystem::file_type::not_found;
}

std::string numberText(float value)
{
    char text[32];
    // %g keeps short numbers short: 1.5 prints as "1.5".
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// The aspect comes from a script or a console line: whoever typed it reads why nothing was saved.
void reportAspectFailure(const std::string& text)
{
    LOG_MESSAGE(text, 32);
    if (gConsole)
        gConsole->addMessage(text);
}

} // namespace

Screenshot::~Screenshot()
{
    release(surface);
}

void Screenshot::createGeometry(IDirect3DDevice9* newDevice, const std::string& newFolder)
{
    device = newDevice;
    folder = newFolder;
    // If the display mode cannot be read it stays all zero, the surface of size 0 is not made, and
    // each later shot is refused for its aspect.
    displayMode = {};
    D3DDEVICE_CREATION_PARAMETERS parameters{};
    IDirect3D9* direct3D = nullptr;
    if (device->GetCreationParameters(&parameters) == D3D_OK &&
        device->GetDirect3D(&direct3D) == D3D_OK) {
        if (direct3D->GetAdapterDisplayMode(parameters.AdapterOrdinal, &displayMode) != D3D_OK)
            displayMode = {};
        // GetDirect3D adds a reference, which this gives back.
        direct3D->Release();
    }
    release(surface);
    if (device->CreateOffscreenPlainSurface(displayMode.Width, displayMode.Height, D3DFMT_A8R8G8B8,
                                            D3DPOOL_SYSTEMMEM, &surface, nullptr) != D3D_OK)
        surface = nullptr;
}

std::string Screenshot::nextFileName(const std::string& prefix) const
{
    if (!isPlainPrefix(prefix))
        return {};
    for (int number = firstNumber; number <= lastNumber; ++number) {
        char suffix[32];
        // Number 7 becomes "_007.bmp".
        std::snprintf(suffix, sizeof suffix, "_%03i.bmp", number);
        const std::string name = folder + prefix + suffix;
        // Later numbers only make the name longer, so the search stops here.
        if (name.size() > maximumNameLength)
            return {};
        if (!nameTaken(name))
            return name;
    }
    return {};
}

int Screenshot::take(const std::string& prefix)
{
    // A 1920 x 1080 display gives about 1.78.
    return takeEx(prefix, float(displayMode.Width) / float(displayMode.Height));
}

Screenshot::Crop Screenshot::cropToAspect(unsigned displayWidth, unsigned displayHeight,
                                          float aspect)
{
    // In float like the aspect itself, so that the display's own aspect gives back its own size;
    // bounded before the conversion, so that a huge or tiny aspect cannot overflow the int.
    const float width = std::min(float(displayHeight) * aspect, float(displayWidth));
    const float height = std::min(float(displayWidth) / aspect, float(displayHeight));
    Crop crop;
    crop.width = int(width);
    crop.height = int(height);
    // A 1920 x 1080 display at aspect 1 gives 1080 x 1080 from x 420; at aspect 4 it gives 1920 x
    // 480 from y 300.
    crop.left = (int(displayWidth) - crop.width) / 2;
    crop.top = (int(displayHeight) - crop.height) / 2;
    return crop;
}

int Screenshot::takeEx(const std::string& prefix, float aspect)
{
    if (!std::isfinite(aspect) || aspect <= 0) {
        reportAspectFailure("Screenshot aspect ratio must be a positive number, got " +
                            numberText(aspect));
        return E_INVALIDARG;
    }
    if (!isPlainPrefix(prefix)) {
        LOG_MESSAGE(
            "Screenshot prefix '" + prefix + "' may not hold '/', '\\' or control characters", 32);
        return E_INVALIDARG;
    }
    const Crop crop = cropToAspect(displayMode.Width, displayMode.Height, aspect);
    // A tiny aspect such as 0.0001 on a 1080-pixel-high display gives a width of 0.1, which
    // truncates to 0.
    if (crop.width <= 0 || crop.height <= 0) {
        reportAspectFailure("Screenshot aspect ratio " + numberText(aspect) +
                            " leaves no pixels of a " + std::to_string(displayMode.Width) + " x " +
                            std::to_string(displayMode.Height) + " display");
        return E_INVALIDARG;
    }
    const std::string fileName = nextFileName(prefix);
    if (fileName.empty()) {
        LOG_MESSAGE("No free screenshot name left for prefix '" + prefix + "' in '" + folder + "'",
                    32);
        return E_FAIL;
    }
    // Direct3D copies the front buffer only into an A8R8G8B8 system-memory surface the size of the
    // display, which is why the surface was made that way.
    const HRESULT copyResult = device->GetFrontBufferData(0, surface);
    if (copyResult != D3D_OK) {
        LOG_MESSAGE("Copying front buffer failed!", 32);
        return copyResult;
    }
    return copyCrop(crop, fileName);
}

int Screenshot::copyCrop(const Crop& crop, const std::string& fileName)
{
    const RECT rectangle{crop.left, crop.top, crop.left + crop.width, crop.top + crop.height};
    D3DLOCKED_RECT locked{};
    // Only the crop is locked: pBits starts at its top-left pixel and Pitch is the stride of a
    // full row.
    const HRESULT lockResult = surface->LockRect(&locked, &rectangle, D3DLOCK_READONLY);
    if (lockResult != D3D_OK) {
        LOG_MESSAGE("Locking surface failed!", 32);
        return lockResult;
    }
    Image picture;
    const bool built = picture.createFromArray(static_cast<const uint8_t*>(locked.pBits),
                                               crop.width, crop.height, 32, locked.Pitch, true);
    // Unlocked before the result is checked, so the surface is unlocked on both paths.
    surface->UnlockRect();
    if (!built || !picture.save(fileName, Image::Format::Bmp)) {
        LOG_MESSAGE("Writing screenshot '" + fileName + "' failed: " + picture.lastError(), 32);
        return E_FAIL;
    }
    if (gConsole)
        gConsole->addMessage("Screenshot '" + fileName + "' saved!");
    return 0;
}
