// The star field of the night sky: every star of the star list above the horizon as a small
// square on the sky's sphere, drawn in chunks of at most 2667 stars, and a few random stars drawn
// again with a highlight whose opacity rises and falls. A member of the Sky, which creates,
// updates and destroys it. GUI thread.
#pragma once

#include "engine/common/stateblockpair.h"
#include "engine/sky/starlist.h"

#include "d3d9.h"
#include "d3dx9math.h"

#include <vector>

// One twinkling star: the buffers of its chunk and where its six indices start.
struct StarHighlight
{
    IDirect3DVertexBuffer9* vertexBuffer;
    IDirect3DIndexBuffer9* indexBuffer;
    int chunkVertexCount;
    int firstIndex;
    float phase; // radians, from -pi; the highlight ends beyond pi
    float speed; // radians per second of game time
};

class Stars
{
public:
    static constexpr int starsPerChunk = 2667;
    static constexpr int maximumHighlights = 40;

    Stars();
    ~Stars();
    Stars(const Stars&) = delete;
    Stars& operator=(const Stars&) = delete;

    // At the night hours: loads the two pictures and the star list, turns the stars by turn
    // (radians) and builds the chunks at the radius. By day it stays invisible and loads nothing.
    // On a failure everything made so far is released again.
    int createGeometry(IDirect3DDevice9* device, float radius, int hour, float turn);
    // Returns 0.
    int destroyGeometry();
    // Moves the highlights on by the game time of the last frame, ends those past their peak and
    // starts at most one new one. Returns 0.
    int update();
    // Draws the chunks, then the highlights, while visible.
    int render();

    bool isVisible() const { return visible; }
    // 1 at midnight, sqrt(1/7) at 6 and 18 o'clock.
    static float nightAt(int hour);
    const std::vector<int>& getChunkVertexCounts() const { return chunkVertexCounts; }
    const std::vector<StarHighlight>& getHighlights() const { return highlights; }

private:
    // What destroyGeometry releases, without its trace: also for the destructor.
    void releaseResources();
    int loadTextures();
    int createChunk(const Star* stars, int count, float radius, float night);
    HRESULT drawStars();

    IDirect3DDevice9* device = nullptr;
    bool visible = false;
    IDirect3DTexture9* starTexture = nullptr;
    StateBlockPair states;
    std::vector<IDirect3DVertexBuffer9*> vertexBuffers;
    std::vector<IDirect3DIndexBuffer9*> indexBuffers;
    int totalVertexCount = 0;
    int totalIndexCount = 0;
    std::vector<int> chunkVertexCounts;
    std::vector<int> chunkIndexCounts;
    D3DXMATRIX world;
    std::vector<StarHighlight> highlights;
    IDirect3DTexture9* highlightTexture = nullptr;
};
