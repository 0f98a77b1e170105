/*
 * Helpers shared by the sun, the moon and the stars. turnTowardsCentre and spriteTransformation
 * give a square's world matrix, and spriteVertex bakes its corners through that matrix on the CPU.
 * createSkyVertexBuffer copies the vertices into a buffer, and drawSkySprite draws the buffer
 * between a state pair's begin and end.
 */
#include "engine/sky/skysprite.h"

#include "data/log.h"

#include <cmath>
#include <cstring>

namespace {

float awayFromZero(float value)
{
    // Tiny positive and tiny negative values both become +0.00001, so a later division never sees
    // zero.
    return std::fabs(value) < 0.00001f ? 0.00001f : value;
}

} // namespace

D3DXQUATERNION turnTowardsCentre(const Vec3& position, float centre)
{
    const float dx = awayFromZero(centre - position.x);
    const float dz = awayFromZero(centre - position.z);
    // atan of dz / dx only yields yaws within ±90°, so a point with dx < 0 gets the yaw of the
    // point opposite it; negating the roll then mirrors the tilt to match.
    const float yaw = -std::atan(dz / dx);
    // The roll tilts the square by the point's elevation: a point as high as it is far gives
    // atan(-1) = -45°.
    float roll = std::atan(-position.y / std::sqrt(dx * dx + dz * dz));
    if (dx < 0)
        roll = -roll;
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, yaw, 0, roll);
    return turn;
}

D3DXMATRIX spriteTransformation(float scale, const D3DXQUATERNION& turn, const Vec3& position)
{
    const D3DXVECTOR3 scaling(scale, scale, scale);
    const D3DXVECTOR3 centre(0, 0, 0);
    const D3DXVECTOR3 translation(position.x, position.y, position.z);
    D3DXMATRIX transform;
    // Scales about the origin, then turns about the origin, then moves to the position.
    D3DXMatrixTransformation(&transform, nullptr, nullptr, &scaling, &centre, &turn, &translation);
    return transform;
}

SkySpriteVertex spriteVertex(const D3DXMATRIX& transform, const D3DXVECTOR3& corner,
                             D3DCOLOR colour, float u, float v)
{
    D3DXVECTOR3 moved;
    D3DXVec3TransformCoord(&moved, &corner, &transform);
    return {moved.x, moved.y, moved.z, colour, u, v};
}

void setSkySpriteStates(IDirect3DDevice9* device, IDirect3DTexture9* texture,
                        const D3DXMATRIX& world)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // Without depth testing, the drawing order alone decides what covers what.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(skySpriteFormat);
    device->SetTexture(0, texture);
    device->SetTransform(D3DTS_WORLD, &world);
    // With fog off, sprites placed beyond the fog end do not take the fog colour.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

HRESULT createSkyVertexBuffer(IDirect3DDevice9* device, const void* vertices, UINT bytes,
                              DWORD format, const char* creationFailure, const char* lockFailure,
                              IDirect3DVertexBuffer9** buffer)
{
    // The managed pool keeps a system copy, so the buffer needs no re-creation after a device
    // reset.
    HRESULT result = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED,
                                                buffer, nullptr);
    if (FAILED(result)) {
        *buffer = nullptr;
        LOG_MESSAGE(creationFailure, 32);
        return result;
    }
    void* data = nullptr;
    result = (*buffer)->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE(lockFailure, 32);
        return result;
    }
    std::memcpy(data, vertices, bytes);
    (*buffer)->Unlock();
    return D3D_OK;
}

HRESULT drawSkySprite(IDirect3DDevice9* device, StateBlockPair& states,
                      IDirect3DVertexBuffer9* square, const char* failure)
{
    states.begin();
    device->SetStreamSource(0, square, 0, sizeof(SkySpriteVertex));
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    states.end();
    if (FAILED(result))
        LOG_MESSAGE(failure, 32);
    return result;
}
