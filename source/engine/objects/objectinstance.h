// One placement of a terrain object: position, scale, rotations, its box and, per level of
// detail, the values the sub-mesh pool reads and the handles of its records there. Owned by the
// object's instance table.
#pragma once

#include "engine/common/boundingbox.h"
#include "engine/common/submeshes.h"

#include "d3d9.h"
#include "d3dx9math.h"

#include <optional>
#include <vector>

// What the pool reads through a record's pointers for one instance at one level.
struct InstanceLevelValues
{
    D3DXMATRIX world;
    bool fading = false;
    float alpha = 1.0f;
    D3DCOLOR colour = 0xFFFFFFFF;
};

struct ObjectInstance
{
    ObjectInstance() = default;
    ObjectInstance(ObjectInstance&&) noexcept = default;
    ObjectInstance& operator=(ObjectInstance&&) noexcept = default;
    // Copies would break the addresses the pool keeps.
    ObjectInstance(const ObjectInstance&) = delete;
    ObjectInstance& operator=(const ObjectInstance&) = delete;

    float x = 0, y = 0, z = 0;
    float scale = 1;
    float rotationX = 0, rotationY = 0, rotationZ = 0;
    bool free = true;
    // In world space, when it was asked for.
    std::optional<BoundingBox> box;
    // One entry per level loaded when the instance was made. The vector's storage stays where it
    // is when the table grows and moves the instance, so the pool's pointers stay valid.
    std::vector<InstanceLevelValues> values;
    // Per level, the pool handles of its attribute ranges in range order.
    std::vector<std::vector<SubMeshes::Handle>> handles;
};
