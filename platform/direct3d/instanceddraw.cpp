// The device's instanced draws: a run of draws of the same vertices that differ only in world
// transform, ambient colour and texture factor becomes one OpenGL draw whose program reads those
// values per instance. OpenGL draws the instances in order, so blending and depth come out as
// with the separate draws.
#include "device.h"
#include "indexbuffer.h"
#include "primitivevertices.h"
#include "uniformvalues.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Whether any active texture stage takes its coordinates from something other than the vertex's
// own coordinate sets; such draws are not drawn instanced.
bool takesCameraSpaceCoordinates(const FixedFunctionKey& key)
{
    for (int s = 0; s < key.activeStages; ++s) {
        if (key.stages[size_t(s)].coordSource != CoordSource::Vertex)
            return true;
    }
    return false;
}

} // namespace

// When there is one instance, while recording, when lost, or when the layout or state rules out
// the instanced program, it draws each instance separately with DrawIndexedPrimitive after
// applying that instance's world, ambient and texture factor. Otherwise it checks the index range,
// leaves the state as the last instance sets it, and issues one instanced OpenGL draw.
HRESULT Device::drawIndexedInstances(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex,
                                     UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                     UINT primitiveCount, const D3DINSTANCEVALUES* instances,
                                     UINT count)
{
    if (!instances && count > 0)
        return D3DERR_INVALIDCALL;
    if (count == 0)
        return D3D_OK;
    const VertexLayout* layout = currentLayout();
    if (count == 1 || recording() || lost() || !layout || !instancedDrawApplies(*layout)) {
        for (UINT i = 0; i < count; ++i) {
            keepInstanceState(instances[i]);
            if (const HRESULT result =
                    DrawIndexedPrimitive(primitiveType, baseVertexIndex, minVertexIndex,
                                         numVertices, startIndex, primitiveCount);
                FAILED(result))
                return result;
        }
        return D3D_OK;
    }
    const auto [mode, indices] = primitiveVertices(primitiveType, primitiveCount);
    if (indices == 0 || !state.indices)
        return D3DERR_INVALIDCALL;
    // Indices are 16-bit: a startIndex of 10 with 30 indices needs (10 + 30) * 2 = 80 bytes. The
    // 64-bit sum keeps a huge startIndex from wrapping past the check.
    if ((std::uint64_t(startIndex) + indices) * 2 > state.indices->storage().length())
        return D3DERR_INVALIDCALL;
    // After the call the state matches what the separate draws would leave, which is the last
    // instance's values.
    keepInstanceState(instances[count - 1]);
    if (const HRESULT prepared = prepareDraw(); FAILED(prepared))
        return prepared;
    FixedFunctionKey key = buildKey(state, *layout);
    // Selects the program variant that reads world, ambient and texture factor per instance.
    key.instanced = 1;
    const GLuint program = programs.program(key);
    if (!program)
        return D3DERR_INVALIDCALL;
    glUseProgram(program);
    // The next single draw binds its own program again.
    boundProgram = program;
    pipelineDirty = true;
    uploadInstances(instances, count);
    bindInstanceInputs(true);
    state.indices->storage().bind(GL_ELEMENT_ARRAY_BUFFER);
    // The offset is the first index's byte position in the bound element buffer, and OpenGL adds
    // baseVertexIndex to each index read.
    glDrawElementsInstancedBaseVertex(mode, GLsizei(indices), GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(std::uintptr_t(startIndex) * 2),
                                      GLsizei(count), baseVertexIndex);
    ++glDraws;
    // Turns the per-instance inputs off again, so later single draws do not read the instance
    // buffer.
    bindInstanceInputs(false);
    return D3D_OK;
}

// Only fixed-function draws of untransformed vertices qualify.
bool Device::instancedDrawApplies(const VertexLayout& layout) const
{
    if (state.vertexShader || state.pixelShader || layout.pretransformed)
        return false;
    // The instance values take the places of the vertex colours and the upper coordinate sets.
    for (const VertexAttribute& attribute : layout.attributes) {
        if (attribute.location == diffuseLocation || attribute.location == specularLocation ||
            attribute.location >= firstTexCoordLocation + maxInstancedTexCoords)
            return false;
    }
    return !takesCameraSpaceCoordinates(buildKey(state, layout));
}

void Device::uploadInstances(const D3DINSTANCEVALUES* instances, UINT count)
{
    // The vector is reused across calls, so it keeps the capacity of the largest count seen.
    instanceAttributes.resize(count);
    const D3DMATRIX& view = state.transforms[1];
    const D3DMATRIX& projection = state.transforms[2];
    for (UINT i = 0; i < count; ++i) {
        InstanceAttributes& target = instanceAttributes[i];
        const D3DMATRIX& world = instances[i].world;
        // As applyUniforms computes the uniforms of a single draw.
        const D3DMATRIX worldViewProjection = multiply(multiply(world, view), projection);
        // A D3DMATRIX is 16 floats copied row by row, and the program reads each row as one vec4
        // input (see bindInstanceInputs).
        std::memcpy(target.worldViewProjection, &worldViewProjection, sizeof(float) * 16);
        std::memcpy(target.world, &world, sizeof(float) * 16);
        unpackColour(target.ambient, instances[i].ambient);
        unpackColour(target.textureFactor, instances[i].textureFactor);
    }
    if (!instanceBuffer)
        glGenBuffers(1, &instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Fresh storage each time: the previous draw may still read the old values.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(InstanceAttributes)),
                 instanceAttributes.data(), GL_STREAM_DRAW);
}

void Device::bindInstanceInputs(bool on)
{
    // Each input is one vec4 location, and each matrix takes four consecutive locations, one per
    // 16-byte row.
    struct Input
    {
        GLuint location;
        size_t offset;
    };
    const Input inputs[] = {
        {instanceAmbientLocation, offsetof(InstanceAttributes, ambient)},
        {instanceTextureFactorLocation, offsetof(InstanceAttributes, textureFactor)},
        {instanceWorldViewProjectionLocation, offsetof(InstanceAttributes, worldViewProjection)},
        {instanceWorldViewProjectionLocation + 1,
         offsetof(InstanceAttributes, worldViewProjection) + 16},
        {instanceWorldViewProjectionLocation + 2,
         offsetof(InstanceAttributes, worldViewProjection) + 32},
        {instanceWorldViewProjectionLocation + 3,
         offsetof(InstanceAttributes, worldViewProjection) + 48},
        {instanceWorldLocation, offsetof(InstanceAttributes, world)},
        {instanceWorldLocation + 1, offsetof(InstanceAttributes, world) + 16},
        {instanceWorldLocation + 2, offsetof(InstanceAttributes, world) + 32},
        {instanceWorldLocation + 3, offsetof(InstanceAttributes, world) + 48},
    };
    for (const Input& input : inputs) {
        if (on) {
            glEnableVertexAttribArray(input.location);
            // The stride is one InstanceAttributes record, so each instance reads its own record.
            // For example, the third row of world sits at offsetof(world) + 32 within it.
            glVertexAttribPointer(input.location, 4, GL_FLOAT, GL_FALSE,
                                  GLsizei(sizeof(InstanceAttributes)),
                                  reinterpret_cast<const void*>(input.offset));
        } else {
            glDisableVertexAttribArray(input.location);
        }
        // A divisor of 1 advances these inputs once per instance rather than once per vertex; 0
        // restores per-vertex stepping when they are turned off.
        glVertexAttribDivisor(input.location, on ? 1 : 0);
    }
    // The next single draw points its inputs at its own stream again.
    vertexInputDirty = true;
}

// Applies one instance's values through the public setters, so fallback draws and later state
// queries see them.
void Device::keepInstanceState(const D3DINSTANCEVALUES& instance)
{
    SetTransform(D3DTS_WORLD, &instance.world);
    SetRenderState(D3DRS_AMBIENT, instance.ambient);
    SetRenderState(D3DRS_TEXTUREFACTOR, instance.textureFactor);
}
