// The cirrus layer: one large square high above the landscape, textured with the cirrus frames of
// the landscape's "cloudlayer" folder, two of which are cross-faded while the texture drifts, and
// the light that passes the layer along a ray, read from small copies of the frames' alpha. Owned
// by the clouds module; engine thread only.
#pragma once

#include "data/image.h"
#include "data/vec3.h"
#include "engine/common/stateblockpair.h"

#include "d3d9.h"
#include "d3dx9math.h"

#include <vector>

class CloudLayer
{
public:
    // Side of the frames' alpha copies the ray test reads.
    static constexpr int alphaSide = 128;

    CloudLayer();
    ~CloudLayer();
    CloudLayer(const CloudLayer&) = delete;
    CloudLayer& operator=(const CloudLayer&) = delete;

    // Loads frames 0 to frames - 1 and builds the square at height; with no frame there is nothing
    // to load or draw. 0 or the failing code, with everything made so far released again.
    int create(IDirect3DDevice9* device, int frames, int mutationSpeed, int movingSpeed,
               int repetition, float height);
    // Drifts the texture and advances the cross-fade by frameSeconds. Returns 0.
    int update(float frameSeconds);
    int render();
    int destroy();
    // How much light passes the layer along the line origin + t direction (with segmentOnly only
    // for t from 0 to 1): multiplies *transmission and answers true where the line meets the
    // layer, false (leaving it alone) where it does not or there is no frame.
    bool rayAttenuation(const Vec3& origin, const Vec3& direction, Vec3* hit, float* transmission,
                        bool segmentOnly) const;
    // Frees the frames.
    void clear();

    int frameCount() const { return int(frames.size()); }
    int currentFrame() const { return current; }
    int nextFrame() const { return next; }
    float getPhase() const { return phase; }
    float offsetU() const { return textureMatrix._31; }
    float offsetV() const { return textureMatrix._32; }
    float getHeight() const { return height; }

private:
    struct Frame
    {
        IDirect3DTexture9* texture = nullptr;
        Image alpha;
    };

    int createSquare(int repetition);
    int loadFrame(int index, D3DFORMAT format);
    int recordStates();

    IDirect3DDevice9* device = nullptr;
    int mutationSpeed = 0;
    int movingSpeed = 0;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    StateBlockPair states;
    std::vector<Frame> frames;
    int current = 0;
    int next = 0;
    float height = 0;
    float side = 4096;
    float half = 2048;
    float minX = -2048;
    float minZ = -2048;
    float texPerUnit = 0;
    float phase = 0;
    D3DCOLOR colour = 0xFFFFFFFF;
    bool shaded = false;
    // Identity but for the texture offset du, dv in the first two values of the third row.
    D3DXMATRIX textureMatrix;
};
