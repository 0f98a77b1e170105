/*
 * Locks a mesh's vertex and index buffers read-only for the object's lifetime, keeping each
 * pointer only when its lock succeeds.
 */
#include "engine/common/meshlock.h"

#include "data/log.h"

MeshLock::MeshLock(ID3DXMesh* mesh) : vertexCount(int(mesh->GetNumVertices())), mesh(mesh)
{
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)))
        LOG_MESSAGE("Locking vertex buffer failed!", 32);
    else
        vertices = data;

    data = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data)))
        LOG_MESSAGE("Locking index buffer failed!", 32);
    else
        indices = static_cast<const WORD*>(data);
}

MeshLock::~MeshLock()
{
    unlock();
}

void MeshLock::unlock()
{
    // Only buffers actually locked are unlocked, so a failed lock or a second call does nothing.
    if (vertices)
        mesh->UnlockVertexBuffer();
    if (indices)
        mesh->UnlockIndexBuffer();
    vertices = nullptr;
    indices = nullptr;
}
