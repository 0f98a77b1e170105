// What the render-to-surface and environment-map helpers save of a device before drawing into
// their own target and give back afterwards: render target, depth-stencil surface, viewport.
// Owned by value by the helper; holds internal references while saved.
#pragma once

#include "comobject.h"
#include "d3d9.h"

class Device;
class Surface;

class SceneTarget
{
public:
    void save(Device& device);
    // Restores what save took, a no-op when nothing is saved.
    void restore(Device& device);
    bool saved() const { return isSaved; }

private:
    BindingRef<Surface> renderTarget;
    BindingRef<Surface> depthStencil;
    D3DVIEWPORT9 viewport{};
    bool isSaved = false;
};
