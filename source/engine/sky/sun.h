// The sun of the sky: its world position and intensity, the textured square drawn facing the
// landscape's centre by day, and the sample points spread over its disc that the lens flare and
// the lightmap generator test for occlusion. A member of the Sky, which creates and destroys it.
// GUI thread (or the lightmap generator's worker, for its own sky).
#pragma once

#include "data/vec3.h"
#include "engine/common/stateblockpair.h"

#include "d3d9.h"
#include "d3dx9math.h"

#include <vector>

class Sun
{
public:
    Sun();
    ~Sun();
    Sun(const Sun&) = delete;
    Sun& operator=(const Sun&) = delete;

    // Places the sun at position from the landscape's centre, loads its picture and sample mesh
    // and records its states. On a failure everything made so far is released again.
    int createGeometry(IDirect3DDevice9* device, const Vec3& position, const D3DXCOLOR& colour,
                       bool day, float intensity);
    // Returns 0.
    int destroyGeometry();
    // Draws the square by day.
    int render();

    Vec3 getPosition() const { return position; }
    // The sample points in world coordinates; valid until destroyGeometry.
    const Vec3* getSamplePoints(int* count) const;
    float getIntensity() const { return intensity; }

private:
    // What destroyGeometry releases, without its trace: also for the destructor.
    void releaseResources();
    int loadSamplePoints(float centre, D3DXVECTOR3* extentMin, D3DXVECTOR3* extentMax);
    int createSquare(const D3DXCOLOR& colour, const D3DXVECTOR3& extentMin,
                     const D3DXVECTOR3& extentMax);

    IDirect3DDevice9* device = nullptr;
    bool day = false;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DTexture9* texture = nullptr;
    Vec3 position{0, -10000, 0};
    D3DXMATRIX world;
    std::vector<Vec3> samplePoints;
    StateBlockPair states;
    float intensity = 0;
};
