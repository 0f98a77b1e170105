/*
 * Default behaviour: no frame step or drawing, and the geometry calls only set or clear created.
 */
#include "engine/module.h"

int Module::update()
{
    return 0;
}

int Module::render(int)
{
    return 0;
}

int Module::createGeometry(IDirect3DDevice9*)
{
    created = 1;
    return 0;
}

int Module::destroyGeometry()
{
    created = 0;
    return 0;
}
