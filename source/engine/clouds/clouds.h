// The clouds module: the cumulus clouds drifting with the wind over the landscape and the cirrus
// layer above them, and how much of a ray's light they let through. The puffs are drawn by the
// sub-mesh pool; the module itself draws the cirrus layer. Owned by the engine and reached through
// gClouds; engine thread only.
#pragma once

#include "data/vec3.h"
#include "engine/clouds/cloud.h"
#include "engine/clouds/cloudlayer.h"
#include "engine/module.h"

#include "d3d9.h"
#include "d3dx9.h"

#include <memory>
#include <vector>

class Clouds : public Module
{
public:
    Clouds();
    ~Clouds() override;

    // Moves the clouds and replaces the dead ones, then moves the cirrus layer. 0 or the failing
    // code.
    int update() override;
    // The cirrus layer, in every pass it is asked for.
    int render(int pass) override;
    // Loads the puff mesh and "clouds.txt", places the clouds anew and creates the cirrus layer.
    int createGeometry(IDirect3DDevice9* device) override;
    int destroyGeometry() override;

    // Replaces cloud index by a new random cloud.
    void createCloud(int index);
    // The light passing the cirrus layer and the cumulus puffs along the line origin + t
    // direction: true when anything was met, *transmission from 0 to 1; hit receives the cirrus
    // layer's hit point.
    bool rayAttenuation(const Vec3& origin, const Vec3& direction, Vec3* hit, float* transmission,
                        bool segmentOnly) const;

    // The ranges "clouds.txt" values are limited to, the clouds page's unless said:
    // cumulusDensity 0 to 100 percent;
    // cumulusHeight 1 to 20 units;
    // cumulusLength 10 to 50 units;
    // cumulusWidth 5 to 20 units;
    // cirrusFrames 0 to 50, where 0 leaves the cirrus layer empty;
    // cirrusMutationSpeed from 0.
    static constexpr int highestCumulusDensity = 100;
    static constexpr int lowestCumulusHeight = 1;
    static constexpr int highestCumulusHeight = 20;
    static constexpr int lowestCumulusLength = 10;
    static constexpr int highestCumulusLength = 50;
    static constexpr int lowestCumulusWidth = 5;
    static constexpr int highestCumulusWidth = 20;
    static constexpr int highestCirrusFrames = 50;

    // The number of clouds for a heightmap of size cells and a density in percent.
    static int cloudCount(int size, int density);

    const std::vector<std::unique_ptr<Cloud>>& getClouds() const { return clouds; }
    CloudLayer& cirrusLayer() { return layer; }

    int cumulusDensity = 20;
    int cumulusSpeed = 20;
    int cumulusHeight = 8;
    int cumulusLength = 30;
    int cumulusWidth = 10;
    int cirrusFrames = 1;
    int cirrusMutationSpeed = 0;
    int cirrusMovingSpeed = 0;
    int cirrusRepetition = 1;
    int cirrusHeight = 5000;

private:
    int loadMesh();
    void readSettings();
    void releaseAll();

    IDirect3DDevice9* device = nullptr;
    CloudLayer layer;
    std::vector<std::unique_ptr<Cloud>> clouds;
    ID3DXMesh* mesh = nullptr;
    std::vector<D3DMATERIAL9> materials;
    std::vector<IDirect3DTexture9*> textures;
};

extern Clouds* gClouds;
