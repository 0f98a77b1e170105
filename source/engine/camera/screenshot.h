// The screenshot writer: copies the front buffer, crops it to an aspect ratio around its centre and
// saves it as a BMP under the first free numbered name of a prefix. A member of the camera, which
// owns it; it owns its system-memory copy surface. GUI thread only.
#pragma once

#include "d3d9.h"

#include <string>

class Screenshot
{
public:
    // The part of a width x height display an aspect ratio keeps, centred.
    struct Crop
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    static constexpr int firstNumber = 0;
    static constexpr int lastNumber = 999;
    // Longest file name, folder included.
    static constexpr size_t maximumNameLength = 259;

    Screenshot() = default;
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    // Keeps device and folder, reads the display mode of the device's adapter and creates the copy
    // surface of the display's size (a surface that cannot be created fails the later copies).
    void createGeometry(IDirect3DDevice9* device, const std::string& folder);

    // folder + prefix + "_" + three digits + ".bmp" for the first number under which nothing
    // exists; empty when every number is taken or the name would be too long.
    std::string nextFileName(const std::string& prefix) const;
    // takeEx with the display's own aspect ratio.
    int take(const std::string& prefix);
    // 0 once the picture is written; a negative status otherwise, with a log line.
    int takeEx(const std::string& prefix, float aspect);

    // Truncated H x aspect wide and W / aspect high, each at most the display's side.
    static Crop cropToAspect(unsigned displayWidth, unsigned displayHeight, float aspect);

    unsigned displayWidth() const { return displayMode.Width; }
    unsigned displayHeight() const { return displayMode.Height; }

private:
    int copyCrop(const Crop& crop, const std::string& fileName);

    IDirect3DDevice9* device = nullptr;
    D3DDISPLAYMODE displayMode = {};
    IDirect3DSurface9* surface = nullptr;
    std::string folder;
};
