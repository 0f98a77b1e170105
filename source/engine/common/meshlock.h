// Scope lock that reads a mesh's vertex and 16-bit index buffers. A failed lock leaves its pointer
// null, which readers treat as nothing to read; whatever is still locked is unlocked when the
// object goes. The mesh stays its owner's.
#pragma once

#include "d3dx9.h"

class MeshLock
{
public:
    explicit MeshLock(ID3DXMesh* mesh);
    ~MeshLock();
    MeshLock(const MeshLock&) = delete;
    MeshLock& operator=(const MeshLock&) = delete;

    // Unlocks the vertex buffer, then the index buffer, and clears both pointers.
    void unlock();

    const void* vertices = nullptr;
    const WORD* indices = nullptr;
    int vertexCount = 0;
    ID3DXMesh* mesh;
};
