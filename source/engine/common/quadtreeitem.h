// The interface of whatever the quad tree sorts: terrain, sea and river tiles. The tree keeps
// pointers to its items but never owns them.
#pragma once

#include "engine/common/boundingbox.h"

class QuadTreeItem
{
public:
    virtual ~QuadTreeItem() = default;
    // The item's box in the coordinates of the real landscape (the middle copy).
    virtual const BoundingBox* getBoundingBox() const = 0;
};
