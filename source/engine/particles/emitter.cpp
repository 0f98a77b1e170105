/*
 * Runs one emitter's particles and keeps their sub-mesh pool records pointing at per-particle
 * values. Each frame, update first decides by frustum and distance whether the emitter is active
 * and shows or hides all records to match. It then ages, moves and fades each particle, re-emits
 * dead ones in place, and adds one new particle when the emission timer has run out and the cap
 * allows. emit resets a particle and restarts the shared timer. place rebuilds the particle's
 * camera-facing matrix and widens the emitter's bounding box, which only grows here.
 */
#include "engine/particles/emitter.h"

#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/config.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps to 0..1, scales to 0..255 and rounds: 0.5 gives 127.5 + 0.5 = 128.
DWORD packChannel(float channel)
{
    return DWORD(int(std::clamp(channel, 0.0f, 1.0f) * 255 + 0.5f));
}

// The light of the landscape at the cell, as the particles' ambient colour.
D3DCOLOR lightAt(const Vec3& point)
{
    // Without a terrain the default LightmapColor is used; the point is truncated to whole cell
    // coordinates.
    const LightmapColor light =
        gTerrain ? gTerrain->getLightmapColor(int(point.x), int(point.z)) : LightmapColor();
    // Alpha, red, green and blue are packed from the high byte to the low, the D3DCOLOR layout.
    return D3DCOLOR(packChannel(light.a) << 24 | packChannel(light.r) << 16 |
                    packChannel(light.g) << 8 | packChannel(light.b));
}

// Each axis is drawn separately, so the point can fall anywhere in the axis-aligned box between
// the two corners.
Vec3 randomBetween(const Vec3& minimum, const Vec3& maximum)
{
    const float x = randomFloat(minimum.x, maximum.x);
    const float y = randomFloat(minimum.y, maximum.y);
    const float z = randomFloat(minimum.z, maximum.z);
    return {x, y, z};
}

} // namespace

Emitter::Emitter(IDirect3DDevice9* device, ID3DXMesh* mesh, D3DMATERIAL9* material,
                 IDirect3DTexture9* texture, const EmitterValues& values)
    : device(device), mesh(mesh), material(material), texture(texture), values(values)
{
    // Average life over average interval: lives 2..4 and intervals 0.5..1.5 give 6 / 2 = 3
    // particles, enough to keep emission steady. valid() keeps the divisor positive.
    maxParticles =
        int((values.lifeMin + values.lifeMax) / (values.intervalMin + values.intervalMax));
    // The box starts at spawn min reaching to spawn max; its centre stays at spawn min.
    box.minimum = box.centre = values.spawnMin;
    box.maximum = values.spawnMax;
}

bool Emitter::valid(const EmitterValues& values)
{
    // fadeBase divides in opacity and is raised to a power there; the interval sum is the divisor
    // in the constructor.
    return values.fadeBase > 0 && values.intervalMin + values.intervalMax > 0;
}

float Emitter::opacity(float life, float inverseInitialLife, float fadeBase)
{
    // Falls with the fraction of life left and with fadeBase to the power -life. With fadeBase 2
    // and 1 s left of 2: (1 - 0.5) x 0.5 / 2 = 0.125.
    const float value = (1 - std::pow(fadeBase, -life)) * life * inverseInitialLife / fadeBase;
    // A base below 1 makes the first factor negative, as does negative life; both become 0.
    return std::max(value, 0.0f);
}

bool Emitter::isActive() const
{
    int classification = gCamera->frustum.classifyBox(box);
    // When the mirror frustum classifies the box differently, it counts as intersecting, so a box
    // seen only in the reflection is not dropped as outside.
    if (gConfig && gConfig->subMeshesReflection &&
        gCamera->mirrorFrustum.classifyBox(box) != classification)
        classification = Frustum::Intersecting;
    if (classification == Frustum::Outside)
        return false;
    float distance = 0;
    box.distanceTo(gCamera->eye, &distance);
    if (distance > visibilityLimit())
        return false;
    // This test measures from spawn min itself, not from the grown box.
    return vec3Length(values.spawnMin - gCamera->eye) <= activityDistance;
}

void Emitter::showRecords(bool show)
{
    for (Particle& particle : particles) {
        if (show)
            gSubMeshes->show(particle.handle);
        else
            gSubMeshes->hide(particle.handle);
    }
    // The flag follows the records' state, so update toggles them only when activity changes.
    visible = show;
}

int Emitter::update()
{
    if (!gCamera || !gSubMeshes)
        return 0;
    if (!isActive()) {
        // The particles stand still, hidden, until the emitter is seen again.
        if (visible)
            showRecords(false);
        return 0;
    }
    if (!visible)
        showRecords(true);
    // Without a timer dt is 0: the particles stay shown but do not move.
    const float dt = gTimer ? gTimer->gameFrameTime : 0.0f;
    timer -= dt;
    for (Particle& particle : particles) {
        particle.life -= dt;
        if (particle.life <= 0) {
            // A dead particle is reset in place and skips movement this frame. emit also restarts
            // the emission timer, so each re-emission delays the next new particle.
            emit(particle);
            continue;
        }
        // Velocity changes before position, so this frame's gravity already moves the particle.
        // With gravity factor 1 and dt 0.1, vy drops by 0.981.
        particle.velocity.y -= dt * particle.gravity * gravityAcceleration;
        particle.position = particle.position + particle.velocity * dt;
        particle.opacity = opacity(particle.life, particle.inverseInitialLife, values.fadeBase);
        // Negative growth shrinks the particle only down to size 0.
        particle.size = std::max(particle.size + dt * values.sizeGrowth, 0.0f);
        place(particle);
    }
    // At most one particle is added per frame; particles are never removed here, so the count
    // climbs to maxParticles and stays there.
    if (timer < 0 && int(particles.size()) < maxParticles)
        addParticle();
    return 0;
}

void Emitter::addParticle()
{
    // A list element never moves, so the pointers stored in the record below stay valid as more
    // particles are added.
    Particle& particle = particles.emplace_back();
    particle.ambient = lightAt(values.spawnMin);
    SubMesh record;
    record.mesh = mesh;
    record.material = material;
    record.texture = texture;
    record.world = &particle.world;
    record.fading = &particle.fading;
    record.alpha = &particle.opacity;
    record.ambient = &particle.ambient;
    record.centre = &particle.centre;
    record.transparencySource = &particle.transparencySource;
    record.transparent = true;
    record.device = device;
    record.subset = 0;
    // The handle is kept for show, hide and remove.
    particle.handle = gSubMeshes->add(record);
    // Emitting after the record exists gives the new particle its start values and matrix before
    // the next frame.
    emit(particle);
}

void Emitter::emit(Particle& particle)
{
    // Opacity is full until the first update computes it.
    particle.opacity = 1;
    particle.position = randomBetween(values.spawnMin, values.spawnMax);
    particle.life = randomFloat(values.lifeMin, values.lifeMax);
    particle.gravity = randomFloat(values.gravityMin, values.gravityMax);
    particle.velocity = randomBetween(values.velocityMin, values.velocityMax);
    particle.size = randomFloat(values.sizeMin, values.sizeMax);
    // Stored so that opacity needs no division each frame.
    particle.inverseInitialLife = 1 / particle.life;
    place(particle);
    // Each emit, including a re-emission, draws a new interval.
    timer = randomFloat(values.intervalMin, values.intervalMax);
}

// The particle's world matrix turns the mesh towards the viewer; the bounds take it in.
void Emitter::place(Particle& particle)
{
    D3DXMATRIX scaling, translation;
    D3DXMatrixScaling(&scaling, particle.size, particle.size, particle.size);
    D3DXMatrixTranslation(&translation, particle.position.x, particle.position.y,
                          particle.position.z);
    // With D3DX's row-vector order the mesh is scaled first, then turned by the camera
    // orientation, then moved to the position.
    D3DXMatrixMultiply(&particle.world, &scaling, &gCamera->orientationMatrix);
    D3DXMatrixMultiply(&particle.world, &particle.world, &translation);
    // The size serves as the half-width on every axis, so the box covers the billboard however it
    // is turned.
    const Vec3 extent(particle.size, particle.size, particle.size);
    const Vec3 low = particle.position - extent;
    const Vec3 high = particle.position + extent;
    box.minimum = {std::min(box.minimum.x, low.x), std::min(box.minimum.y, low.y),
                   std::min(box.minimum.z, low.z)};
    box.maximum = {std::max(box.maximum.x, high.x), std::max(box.maximum.y, high.y),
                   std::max(box.maximum.z, high.z)};
}

void Emitter::release()
{
    // Without a pool the records are not removed, but the particles are still forgotten.
    if (gSubMeshes) {
        for (Particle& particle : particles)
            gSubMeshes->remove(particle.handle);
    }
    particles.clear();
}
