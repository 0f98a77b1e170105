/*
 * Draws a cirrus layer as one textured square and cross-fades two of its frames while the texture
 * drifts. create builds the vertex buffer, loads each frame's texture along with a 128 x 128 copy
 * of its alpha, and records the render states. update moves the offset in the texture matrix and
 * advances phase, stepping both frame indices when the phase passes 1. render feeds current, next
 * and phase to two texture stages. rayAttenuation samples the same frames, offset and phase on the
 * CPU, so the dimming along a ray follows what is drawn.
 */
#include "engine/clouds/cloudlayer.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int errorLevel = 32;
constexpr int noticeLevel = 20;
constexpr float fogDensity = 0.005f;
constexpr float offsetPerSpeed = 0.0001f;
constexpr float phasePerSpeed = 0.001f;

struct LayerVertex
{
    // The field order matches layerFormat: position, diffuse colour, one pair of texture
    // coordinates.
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD layerFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DCOLOR packed(const D3DXCOLOR& colour)
{
    return packColor(colour.r, colour.g, colour.b, colour.a);
}

// A texture coordinate's place in the repeating texture, 0 to below 1 for negative values too.
float wrapNegative(float value)
{
    // Negative values lose their whole part and gain 1: -1.25 gives 0.75, while an exact -1 gives
    // 1, which the pixel modulo maps back to 0. Positive values are passed through and wrapped
    // later by the modulo.
    return value < 0 ? value - std::trunc(value) + 1 : value;
}

} // namespace

CloudLayer::CloudLayer()
{
    D3DXMatrixIdentity(&textureMatrix);
}

CloudLayer::~CloudLayer()
{
    destroy();
}

int CloudLayer::create(IDirect3DDevice9* newDevice, int frameTotal, int newMutationSpeed,
                       int newMovingSpeed, int repetition, float newHeight)
{
    // Makes create safe to call again by releasing any earlier buffer, frames and states.
    destroy();
    device = newDevice;
    mutationSpeed = newMutationSpeed;
    movingSpeed = newMovingSpeed;
    height = newHeight;
    shaded = gConfig && gConfig->cloudShading;
    colour = gSky ? packed(gSky->getDiffuseColor()) : 0xFFFFFFFF;
    const float n = float((gTerrain ? gTerrain->size : 0) + 1);
    // The square reaches 2048 units beyond the terrain on each side, so side is its full width and
    // texPerUnit maps it to repetition copies of the texture.
    side = n + 2 * 2048;
    texPerUnit = float(repetition) / side;
    if (frameTotal < 1) {
        LOG_MESSAGE("No cirrus cloud frames: the cloud layer stays empty", noticeLevel);
        // Nothing is built, so render and rayAttenuation see no frames and do nothing.
        return 0;
    }
    int result = createSquare(repetition);
    // Without shading only the texture's alpha is used and the colour comes from the vertices, so
    // an alpha-only format is enough.
    const D3DFORMAT format = shaded ? D3DFMT_UNKNOWN : D3DFMT_A8;
    for (int index = 0; SUCCEEDED(result) && index < frameTotal; ++index)
        result = loadFrame(index, format);
    if (SUCCEEDED(result))
        result = recordStates();
    if (FAILED(result)) {
        destroy();
        return result;
    }
    current = 0;
    // With a single frame, next equals current and the cross-fade blends the frame with itself.
    next = frameCount() > 1 ? 1 : 0;
    phase = 0;
    return 0;
}

int CloudLayer::createSquare(int repetition)
{
    const float e = float((gTerrain ? gTerrain->size : 0) + 1) + half;
    const float r = float(repetition);
    // The four corners in strip order; texture coordinates run from 0 to repetition across the
    // square, matching texPerUnit.
    const std::array<LayerVertex, 4> square = {{{minX, height, minZ, colour, 0, 0},
                                                {e, height, minZ, colour, r, 0},
                                                {minX, height, e, colour, 0, r},
                                                {e, height, e, colour, r, r}}};
    HRESULT result = device->CreateVertexBuffer(sizeof square, D3DUSAGE_WRITEONLY, layerFormat,
                                                D3DPOOL_MANAGED, &vertexBuffer, nullptr);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating vertex buffer for cloud layer failed", errorLevel);
        return result;
    }
    void* data = nullptr;
    result = vertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking vertex buffer for cloud layer failed", errorLevel);
        return result;
    }
    std::memcpy(data, square.data(), sizeof square);
    vertexBuffer->Unlock();
    return 0;
}

int CloudLayer::loadFrame(int index, D3DFORMAT format)
{
    // Without the configuration, frames are looked up relative to the working folder.
    const std::string file = (gConfig ? gConfig->engineFolder() : std::string(".")) +
                             "/cloudlayer/frame_" + std::to_string(index) + ".png";
    Frame frame;
    HRESULT result = loadTexture(device, file.c_str(), format, &frame.texture);
    if (FAILED(result)) {
        // Releases whatever the loader may have left behind before the error is returned.
        release(frame.texture);
        LOG_MESSAGE("Loading cloud layer frame texture failed", errorLevel);
        return result;
    }
    // A frame without alpha holds no cloud.
    Image picture;
    if (!picture.load(file, Image::Format::Png) || !picture.alphaSplit(frame.alpha) ||
        !frame.alpha.resample(alphaSide, alphaSide)) {
        // An all-zero alpha makes rayAttenuation let all light through where this frame is
        // sampled.
        frame.alpha.create(alphaSide, alphaSide, 8);
        frame.alpha.clear(0);
    }
    frames.push_back(std::move(frame));
    return 0;
}

int CloudLayer::recordStates()
{
    // The lambda captures values rather than this, so the recorded states do not depend on the
    // layer object.
    const bool shading = shaded;
    const D3DCOLOR fogColour = gSky ? packed(gSky->getFogColor()) : 0xFFFFFFFF;
    return states.record(
        device,
        [shading, fogColour](IDirect3DDevice9* target) {
            target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            target->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            target->SetRenderState(D3DRS_ALPHAREF, 1);
            target->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            // Both stages take a 2D texture transform, which is where update's drifting offset is
            // applied.
            target->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
            target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            target->SetTextureStageState(0, D3DTSS_COLORARG1,
                                         shading ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
            target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            target->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            for (DWORD stage = 0; stage < 2; ++stage) {
                target->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
                target->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
                target->SetSamplerState(stage, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
            }
            target->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
            target->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
            // Stage 1 blends by the texture factor's alpha: the factor's share comes from the next
            // frame and the rest from stage 0's current frame, the same weighting rayAttenuation
            // uses.
            target->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_LERP);
            target->SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_TFACTOR);
            target->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            target->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
            if (shading) {
                target->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
                target->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
                target->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                target->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
            } else {
                target->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                target->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            }
            target->SetFVF(layerFormat);
            target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            target->SetRenderState(D3DRS_FOGENABLE, TRUE);
            target->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
            // D3D takes the float density as its raw bits in a DWORD.
            target->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(fogDensity));
            target->SetRenderState(D3DRS_FOGCOLOR, fogColour);
        },
        "Ending state block failed", "Ending saved state block failed");
}

int CloudLayer::update(float frameSeconds)
{
    const float drift = float(movingSpeed) * frameSeconds * offsetPerSpeed;
    // Both offsets drift by the same amount, so the clouds move diagonally across the square.
    textureMatrix._31 -= drift;
    textureMatrix._32 -= drift;
    // The cross-fade speeds up with the frame count: 4 frames at speed 10 add 0.04 per second, so
    // each step takes 25 seconds.
    phase += float(frameCount()) * float(mutationSpeed) * frameSeconds * phasePerSpeed;
    if (phase >= 1 && frameCount() > 0) {
        // Only the whole part is dropped, and both indices advance by one frame.
        phase -= std::trunc(phase);
        current = (current + 1) % frameCount();
        next = (next + 1) % frameCount();
    }
    return 0;
}

int CloudLayer::render()
{
    if (frames.empty() || !states.recorded())
        return 0;
    states.begin();
    device->SetTexture(0, frames[size_t(current)].texture);
    device->SetTexture(1, frames[size_t(next)].texture);
    const DWORD fade = DWORD(std::trunc(phase * 255));
    // Copies the fade byte into all four channels of the texture factor; phase 0.5 gives 127, or
    // 0x7F7F7F7F.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, fade * 0x01010101u);
    device->SetTransform(D3DTS_TEXTURE0, &textureMatrix);
    device->SetTransform(D3DTS_TEXTURE1, &textureMatrix);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(LayerVertex));
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The texture transforms are reset so later draws are not shifted by the layer's offset.
    device->SetTransform(D3DTS_TEXTURE0, &identity);
    device->SetTransform(D3DTS_TEXTURE1, &identity);
    states.end();
    // The draw result is checked only after the states are restored, so a failed draw leaves the
    // device as it found it.
    if (FAILED(result)) {
        LOG_MESSAGE("Rendering cloud layer failed", errorLevel);
        return result;
    }
    return 0;
}

int CloudLayer::destroy()
{
    release(vertexBuffer);
    clear();
    states.release();
    return 0;
}

void CloudLayer::clear()
{
    for (Frame& frame : frames)
        release(frame.texture);
    frames.clear();
    // Resets the indices so they can never point past an emptied frame list.
    current = next = 0;
}

bool CloudLayer::rayAttenuation(const Vec3& origin, const Vec3& direction, Vec3* hit,
                                float* transmission, bool segmentOnly) const
{
    if (frames.empty())
        return false;
    hit->y = height;
    if (!intersectHorizontalPlane(origin, direction, &hit->x, height, &hit->z))
        return false;
    if (segmentOnly) {
        // The layer must lie between the origin and origin + direction.
        const float along = (height - origin.y) / direction.y;
        if (along < 0 || along > 1)
            return false;
    }
    // Computes the texture coordinate the square shows at the hit point, including the current
    // drift offset.
    const float u = wrapNegative((hit->x - minX) * texPerUnit + textureMatrix._31);
    const float v = wrapNegative((hit->z - minZ) * texPerUnit + textureMatrix._32);
    const int px = int(std::trunc(u * alphaSide)) % alphaSide;
    // v is flipped because the alpha copy's rows run opposite to the texture's v.
    const int py = alphaSide - 1 - int(std::trunc(v * alphaSide)) % alphaSide;
    const float greyA = frames[size_t(current)].alpha.pixelGray(px, py);
    const float greyB = frames[size_t(next)].alpha.pixelGray(px, py);
    *transmission *= (1 - phase) * (1 - greyA / 256) + phase * (1 - greyB / 256);
    return true;
}
