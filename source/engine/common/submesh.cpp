#include "engine/common/submesh.h"

#include "engine/camera/camera.h"
#include "engine/module.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr D3DCOLOR opaqueFactor = 0xff000000;

} // namespace

int SubMesh::render(int pass, const SubMesh& previous, const D3DXMATRIX& viewProjection)
{
    setFading(previous);
    setWorld(pass, previous, viewProjection);
    if (!previous.ambient || *previous.ambient != *ambient)
        device->SetRenderState(D3DRS_AMBIENT, *ambient);
    setMaterialAndTexture(pass, previous);
    mesh->DrawSubset(subset);
    return 0;
}

void SubMesh::renderRun(int pass, const SubMesh& previous, const SubMesh* const* run, size_t count,
                        std::vector<D3DINSTANCEVALUES>& instances) const
{
    setMaterialAndTexture(pass, previous);
    instances.resize(count);
    for (size_t i = 0; i < count; ++i)
        instances[i] = {*run[i]->world, *run[i]->ambient, run[i]->textureFactor()};
    mesh->DrawSubsetInstances(subset, instances.data(), UINT(count));
    // The device now holds the last record's world, ambient colour and texture factor; the
    // constant goes with the factor.
    run[count - 1]->setAlphaConstant();
}

void SubMesh::setMaterialAndTexture(int pass, const SubMesh& previous) const
{
    if (material != previous.material)
        device->SetMaterial(material);
    if (setsTexture(pass) && texture != previous.texture)
        device->SetTexture(0, texture);
}

void SubMesh::updateDistance()
{
    const D3DXVECTOR3 local(centre->x, centre->y, centre->z);
    D3DXVECTOR3 placed;
    D3DXVec3TransformCoord(&placed, &local, world);
    distance = vec3Length(Vec3(placed.x, placed.y, placed.z) - gCamera->eye);
}

bool SubMesh::isOutside(const Frustum& view) const
{
    if (!radius || !centre || !world)
        return false;
    const D3DXVECTOR3 local(centre->x, centre->y, centre->z);
    D3DXVECTOR3 placed;
    D3DXVec3TransformCoord(&placed, &local, world);
    // The world matrix stretches the radius by at most its longest axis.
    const D3DXMATRIX& m = *world;
    const float stretch = std::sqrt(std::max({m._11 * m._11 + m._12 * m._12 + m._13 * m._13,
                                              m._21 * m._21 + m._22 * m._22 + m._23 * m._23,
                                              m._31 * m._31 + m._32 * m._32 + m._33 * m._33}));
    return view.excludesSphere(Vec3(placed.x, placed.y, placed.z), *radius * stretch);
}

bool SubMesh::setsTexture(int pass) const
{
    return pass != depthPass || transparent;
}

D3DCOLOR SubMesh::textureFactor() const
{
    if (!isFading())
        return opaqueFactor;
    // Out-of-range opacities are clamped so that the factor keeps to its top byte.
    const float factorAlpha = std::clamp(*alpha, 0.0f, 1.0f);
    return DWORD(factorAlpha * 255) << 24;
}

// Pixel shader constant c1 carries the opacity to the shaders.
void SubMesh::setAlphaConstant() const
{
    const float constant[4] = {0, 0, 0, isFading() ? *alpha : 1.0f};
    device->SetPixelShaderConstantF(1, constant, 1);
}

void SubMesh::setFading(const SubMesh& previous)
{
    if (isFading()) {
        // The factor set by a previous record stays only when that record faded too: a record
        // that did not fade left the opaque factor, whatever its own alpha value says.
        if (previous.isFading() && *previous.alpha == *alpha)
            return;
    } else if (previous.fading && !*previous.fading) {
        return;
    }
    device->SetRenderState(D3DRS_TEXTUREFACTOR, textureFactor());
    setAlphaConstant();
}

void SubMesh::setWorld(int pass, const SubMesh& previous, const D3DXMATRIX& viewProjection)
{
    if (world == previous.world) {
        // The shared matrix was set by the previous record; so was the product.
        if (pass == depthPass)
            worldViewProjection = previous.worldViewProjection;
        return;
    }
    device->SetTransform(D3DTS_WORLD, world);
    if (pass != depthPass)
        return;
    D3DXMATRIX transposed;
    device->SetVertexShaderConstantF(4, *D3DXMatrixTranspose(&transposed, world), 4);
    D3DXMatrixMultiply(&worldViewProjection, world, &viewProjection);
    device->SetVertexShaderConstantF(0, *D3DXMatrixTranspose(&transposed, &worldViewProjection), 4);
}
