// One cumulus cloud: a box lying along the wind in which camera-facing puffs of the clouds' mesh
// are born near the front, drift back, grow, fade and die while the box travels. The clouds module
// owns its clouds; each cloud owns its puffs and their values, the sub-mesh pool their records.
// Engine thread only.
#pragma once

#include "data/vec3.h"
#include "engine/common/boundingbox.h"
#include "engine/common/submeshes.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <memory>
#include <vector>

struct CloudPuff
{
    float scale = 0.8f;
    Vec3 position;
    float life = 0;
    float age = 0;
    SubMesh record;
    SubMeshes::Handle handle{};
    // The values the pool's record points to; they stay where they are while the puff lives.
    D3DXMATRIX world;
    bool fading = true;
    float alpha = 0;
    D3DCOLOR ambient = 0xFFFFFFFF;
    Vec3 centre;
};

class Cloud
{
public:
    enum Visibility
    {
        unclassified = -1,
        hidden = 0,
        shown = 1,
    };

    static constexpr int puffGrowth = 100;

    Cloud();
    ~Cloud();
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;

    // wind is the x and z speed in world units per second. Returns 0.
    int create(IDirect3DDevice9* device, ID3DXMesh* mesh, D3DMATERIAL9* materials,
               IDirect3DTexture9* texture, const Vec3& position, const float wind[2], float life,
               float height, float length, float width);
    // Moves the cloud, shows or hides its puffs and lets them grow, drift and die. Returns 0.
    int update(float frameSeconds);
    // Takes the active puffs out of the pool and frees every record. Returns 0.
    int destroy();
    int addPuff();
    void removePuff(int index);
    void updatePuffMatrix(int index);
    // Multiplies *transmission by what each puff within radius of the ray lets through; false
    // when the ray misses the box.
    bool rayAttenuation(const Vec3& origin, const Vec3& direction, Vec3* hit, float* transmission,
                        bool segmentOnly) const;

    int puffCount() const { return count; }
    int puffCapacity() const { return capacity; }
    const CloudPuff& puff(int index) const { return *puffs[size_t(index)]; }
    CloudPuff& puff(int index) { return *puffs[size_t(index)]; }
    const BoundingBox& boundingBox() const { return box; }
    int visibility() const { return visible; }
    bool isDead() const { return dead; }
    bool isComplete() const { return complete; }
    float getLife() const { return life; }
    float getRadius() const { return radius; }
    float getSpawnInterval() const { return spawnInterval; }
    const Vec3& getPosition() const { return position; }

private:
    void classify();
    void setVisibility(int state);
    Vec3 toWorld(const Vec3& local) const;

    ID3DXMesh* mesh = nullptr;
    D3DMATERIAL9* materials = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DDevice9* device = nullptr;
    BoundingBox box;
    int visible = unclassified;
    bool transparentFlag = true;
    D3DXMATRIX billboard;
    std::vector<std::unique_ptr<CloudPuff>> puffs;
    int count = 0;
    int capacity = 0;
    int growthCount = 0;
    float spawn = 0;
    float spawnInterval = 0;
    Vec3 position;
    float windX = 0;
    float windZ = 0;
    float yaw = 0;
    Vec3 puffDrift;
    float growth = 0;
    float radius = 0;
    float length = 0;
    float width = 0;
    float height = 0;
    float life = 0;
    bool dead = false;
    bool complete = false;
};
