// The base class of every part of the 3D scene that the engine drives: device resources, a frame
// step and render passes. The engine owns its modules; each module owns its own resources.
#pragma once

#include "d3d9.h"

#include <functional>
#include <string>

// What a module draws when render(pass) is called.
enum RenderPass
{
    framePass = 0,  // the normal frame into the back buffer
    mirrorPass = 1, // the mirror image of the water reflection
    depthPass = 2,  // the depth image of the height-based fog
};

class Module
{
public:
    virtual ~Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The per-frame step of a created module, before the scene begins.
    virtual int update();
    // Draws the module in one pass; 0 for a pass it takes no part in.
    virtual int render(int pass);
    // Creates the device resources; overrides end by calling this, which marks the module created.
    virtual int createGeometry(IDirect3DDevice9* device);
    // Releases the device resources; overrides end by calling this, which clears created.
    virtual int destroyGeometry();

    std::string name() const { return moduleName; }

    // 1 while the module's device resources exist; the only state the engine reads.
    int created = 0;
    // Set by the engine while it creates the module: shows a line on the console at once, so
    // that a long creation can say how far it is. Empty outside the engine's loading.
    std::function<void(const std::string&)> showProgress;

protected:
    explicit Module(std::string name) : moduleName(std::move(name)) {}

private:
    std::string moduleName;
};
