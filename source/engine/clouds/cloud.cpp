/*
 * Simulates one cumulus cloud as a box carried by the wind, in which puffs are born, grow, fade
 * and die. create fixes the wind, the spawn interval, the mesh radius and the world box. update
 * then moves the box, classifies it against the camera, ages each active puff and spawns new ones
 * from an accumulator. Each puff sits behind a unique_ptr, so the pool record's pointers into its
 * matrix, alpha and colour stay valid while the vector grows. rayAttenuation reads the same puffs
 * to dim a ray.
 */
#include "engine/clouds/cloud.h"

#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/meshlock.h"
#include "engine/config.h"
#include "engine/sky/sky.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float halfPi = std::numbers::pi_v<float> / 2;
constexpr float quarterTurns3 = 4.712389f;
constexpr float puffDriftShare = 0.2f;
constexpr float growthShare = 0.8f;
constexpr float noTransmission = 0.00001f;

float randomFraction()
{
    // Spans 0 to 1 inclusive, since next() can return maximum itself.
    return float(engineRandom().next()) / float(RandomGenerator::maximum);
}

// The row-vector rotation about y of D3DXMatrixRotationY.
Vec3 rotateY(const Vec3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

D3DCOLOR puffColour(float share)
{
    if (!gSky)
        return 0xFFFFFFFF;
    const D3DXCOLOR low = gSky->getAmbientColor();
    const D3DXCOLOR high = gSky->getDiffuseColor();
    // share 0 gives the sky's ambient colour and share 1 its diffuse colour; values between blend
    // each channel linearly.
    const auto mix = [share](float a, float b) { return a * (1 - share) + b * share; };
    return packColor(mix(low.r, high.r), mix(low.g, high.g), mix(low.b, high.b),
                     mix(low.a, high.a));
}

} // namespace

Cloud::Cloud()
{
    D3DXMatrixIdentity(&billboard);
}

Cloud::~Cloud()
{
    destroy();
}

int Cloud::create(IDirect3DDevice9* newDevice, ID3DXMesh* newMesh, D3DMATERIAL9* newMaterials,
                  IDirect3DTexture9* newTexture, const Vec3& newPosition, const float wind[2],
                  float newLife, float newHeight, float newLength, float newWidth)
{
    device = newDevice;
    mesh = newMesh;
    materials = newMaterials;
    texture = newTexture;
    position = newPosition;
    windX = wind[0];
    windZ = wind[1];
    life = newLife;
    height = newHeight;
    length = newLength;
    width = newWidth;
    visible = unclassified;
    dead = complete = false;
    spawn = 0;
    // Puffs drift at a fifth of the wind. A wind of (0.6, 0.6) gives a drift of (0.12, 0, 0.12)
    // per second.
    puffDrift = Vec3(windX * puffDriftShare, 0, windZ * puffDriftShare);
    // Growth follows the wind's speed. A wind of (0.6, 0.6) gives 0.8 x 0.849, about 0.68 per
    // second.
    growth = std::sqrt(windX * windX + windZ * windZ) * growthShare;
    // A cloud without volume gets no puffs: the interval stays 0.
    const float volume = height * width * width;
    // A height of 8 and a width of 10 give a volume of 800 and an interval of 0.5, so bigger
    // clouds spawn more often.
    spawnInterval = volume > 0 ? 400 / volume : 0;

    radius = 0;
    MeshLock lock(mesh);
    if (lock.vertices) {
        const auto* bytes = static_cast<const char*>(lock.vertices);
        const DWORD stride = mesh->GetNumBytesPerVertex();
        for (int i = 0; i < lock.vertexCount; ++i) {
            const auto* vertex = reinterpret_cast<const Vec3*>(bytes + size_t(i) * stride);
            // The radius is the farthest vertex from the mesh origin; this reads the first three
            // floats of each vertex as its position.
            radius = std::max(radius, vec3Length(*vertex));
        }
    }
    // The lock is released as soon as the radius is known.
    lock.unlock();

    yaw = std::atan2(windX, windZ) + quarterTurns3;
    std::array<Vec3, 8> corners;
    // The bits of i choose the min or max end on each axis. The local box is widened by the puff
    // radius on every side before it is turned and moved into the world.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? length + radius : -radius, (i & 2) ? height + radius : -radius,
                         (i & 4) ? width + radius : -radius);
        corners[size_t(i)] = toWorld(local);
    }
    box.fromVertices(corners);
    return 0;
}

Vec3 Cloud::toWorld(const Vec3& local) const
{
    return rotateY(local, yaw) + position;
}

int Cloud::update(float dt)
{
    life -= dt;
    const Vec3 move(windX * dt, 0, windZ * dt);
    position = position + move;
    // The box is translated by the same step rather than rebuilt, so it keeps its yaw.
    box.translate(move);
    classify();
    // A cloud whose life has run out dies once it has no puffs or is not on screen, so visible
    // clouds finish fading first.
    if ((count < 1 || visible != shown) && life <= 0)
        dead = true;
    // A hidden, completed cloud only carries its puffs with the wind: no growth, spawning or
    // matrix updates until it is seen again.
    if (visible == hidden && complete) {
        for (int i = 0; i < count; ++i)
            puffs[size_t(i)]->position = puffs[size_t(i)]->position + move;
        return 0;
    }
    if (gCamera)
        billboard = gCamera->orientationMatrix;
    for (int i = 0; i < count; ++i) {
        CloudPuff& p = *puffs[size_t(i)];
        p.position = p.position + puffDrift * dt;
        p.life -= growth * dt;
        p.age += growth * dt;
        if (p.life >= 0) {
            // life falls and age rises at the same rate, so u rises and then falls. At age 1 and
            // life 5, u = 0.5 gives alpha 0.5 and scale 0.9; once u reaches 1 the puff is opaque
            // at full size.
            const float u = std::min(p.life, p.age) * 0.5f;
            p.alpha = std::min(u, 1.0f);
            p.scale = u >= 1 ? 1 : u * 0.19999999f + 0.8f;
            updatePuffMatrix(i);
        } else {
            // A puff dying after three quarters of the cloud's length marks the cloud complete,
            // which allows the hidden fast path.
            if (p.age >= length * 0.75f)
                complete = true;
            // The puff moved into this index is handled next frame.
            removePuff(i);
        }
    }
    if (life > 0 && spawnInterval > 0) {
        spawn += growth * dt;
        // The remainder is kept. With growth 0.68, dt 1 and interval 0.5, one puff is added and
        // 0.18 carries over.
        while (spawn > spawnInterval) {
            addPuff();
            spawn -= spawnInterval;
        }
    }
    return 0;
}

void Cloud::classify()
{
    int c = Frustum::Outside;
    if (gCamera) {
        c = gCamera->frustum.classifyBox(box);
        // When reflections use sub-meshes and the mirror frustum disagrees, the box is treated as
        // intersecting, so a cloud seen only in the reflection is not hidden.
        if (gConfig && gConfig->subMeshesReflection && gCamera->mirrorFrustum.classifyBox(box) != c)
            c = Frustum::Intersecting;
    }
    int state = hidden;
    if (c != Frustum::Outside) {
        float distance = 0;
        box.distanceTo(gCamera->eye, &distance);
        state = distance <= visibilityLimit() ? shown : hidden;
    }
    setVisibility(state);
}

void Cloud::setVisibility(int state)
{
    // The pool is touched only on a change of state; the unclassified state forces the next call
    // to reach every puff.
    if (state == visible)
        return;
    if (gSubMeshes) {
        for (int i = 0; i < count; ++i) {
            if (state == shown)
                gSubMeshes->show(puffs[size_t(i)]->handle);
            else
                gSubMeshes->hide(puffs[size_t(i)]->handle);
        }
    }
    visible = state;
}

int Cloud::addPuff()
{
    if (count == capacity) {
        // Capacity grows in steps of puffGrowth. Resizing moves only the unique_ptrs, so the
        // addresses held by existing records stay valid.
        capacity += puffGrowth;
        growthCount = capacity / puffGrowth - 1;
        puffs.resize(size_t(capacity));
    }
    std::unique_ptr<CloudPuff>& slot = puffs[size_t(count)];
    // A slot left behind count by removePuff is reused as it is; only new slots allocate.
    if (!slot)
        slot = std::make_unique<CloudPuff>();
    CloudPuff& p = *slot;
    const int index = count++;
    p.scale = 0.8f;
    p.fading = true;
    p.alpha = 0;
    p.ambient = 0xFFFFFFFF;
    p.centre = Vec3();
    p.record = SubMesh();
    p.record.mesh = mesh;
    p.record.device = device;
    p.record.material = materials;
    p.record.texture = texture;
    // The record points into the puff itself, so later changes to world, alpha and colour reach
    // the pool without re-adding it.
    p.record.world = &p.world;
    p.record.fading = &p.fading;
    p.record.alpha = &p.alpha;
    p.record.ambient = &p.ambient;
    p.record.centre = &p.centre;
    p.record.transparencySource = &transparentFlag;
    p.record.transparent = true;
    p.record.subset = 0;

    // 1 - cos(f x pi/2) is biased towards 0, so most puffs start low in the cloud.
    const float y = (1 - std::cos(randomFraction() * halfPi)) * height;
    // x lies in the front quarter, from 0.75 to 1 of the length.
    const float x = ((1 - std::cos(randomFraction() * halfPi)) * 0.25f + 0.75f) * length;
    // z lies from 1 to 1 + width/2, and is mirrored to the other half half of the time. A width of
    // 10 gives 1 to 6, or 4 to 9 when mirrored.
    float z = 1 + width / 2 - (width / 2) * std::cos(randomFraction() * halfPi);
    if (engineRandom().next() % 2 == 0)
        z = width - z;
    // Puffs nearer the front live longer. With length 30 and x = 27, life is 24.
    p.life = (x - length / 2) * 2;
    p.age = 0;
    // Higher puffs take more of the diffuse colour: y at a quarter of the height gives a share of
    // 0.5.
    p.ambient = puffColour(height > 0 ? std::sqrt(y / height) : 0);
    p.position = toWorld(Vec3(x, y, z));
    // Resets the state so the new puff's record is shown or hidden at the next classify.
    visible = unclassified;
    updatePuffMatrix(index);
    if (gSubMeshes)
        p.handle = gSubMeshes->add(p.record);
    return index;
}

void Cloud::updatePuffMatrix(int index)
{
    CloudPuff& p = *puffs[size_t(index)];
    D3DXMATRIX scaling, translation, scaled;
    D3DXMatrixScaling(&scaling, p.scale, p.scale, p.scale);
    D3DXMatrixTranslation(&translation, p.position.x, p.position.y, p.position.z);
    // In row-vector order the puff is scaled, then turned to face the camera, then moved to its
    // position.
    D3DXMatrixMultiply(&scaled, &scaling, &billboard);
    D3DXMatrixMultiply(&p.world, &scaled, &translation);
}

void Cloud::removePuff(int index)
{
    if (gSubMeshes)
        gSubMeshes->remove(puffs[size_t(index)]->handle);
    // The record is kept for reuse behind the active ones.
    std::swap(puffs[size_t(index)], puffs[size_t(count - 1)]);
    // The swapped-out puff stays allocated behind count for addPuff to reuse.
    --count;
}

int Cloud::destroy()
{
    // Only the active puffs have records in the pool; the others were removed before. A pool
    // without its geometry has erased every record already.
    if (gSubMeshes && gSubMeshes->created == 1) {
        for (int i = 0; i < count; ++i)
            gSubMeshes->remove(puffs[size_t(i)]->handle);
    }
    // Clearing the vector frees every puff, the reusable ones included.
    puffs.clear();
    count = capacity = growthCount = 0;
    box = BoundingBox();
    return 0;
}

bool Cloud::rayAttenuation(const Vec3& origin, const Vec3& direction, Vec3* /*hit*/,
                           float* transmission, bool segmentOnly) const
{
    if (!box.intersectsRay(origin, direction, segmentOnly))
        return false;
    // The loop stops once almost no light is left. Two puffs of alpha 0.5 leave 0.25 of it.
    for (int i = 0; i < count && *transmission >= noTransmission; ++i) {
        const CloudPuff& p = *puffs[size_t(i)];
        if (distancePointToRay(p.position, origin, direction) <= radius)
            *transmission *= 1 - p.alpha;
    }
    return true;
}
