/*
 * Builds and draws the star field. createGeometry only hides the stars unless the hour is within
 * six of midnight. Otherwise it loads two textures, reads the star list, bakes the stars' squares
 * into chunks of vertex and index buffers and records the render states. update ages the twinkles
 * and adds at most one per call on a random star; render draws every chunk and then each twinkle
 * over its star with the highlight texture. Twinkles point straight into the chunks' buffers, so
 * releaseResources drops them along with the buffers.
 */
#include "engine/sky/stars.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/sky/sunpath.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr const char* starFile = "./enginefiles/star.png";
constexpr const char* highlightFile = "./enginefiles/star_highlight.png";
constexpr const char* listFile = "./enginefiles/stars.txt";
constexpr int verticesPerStar = 4;
constexpr int indicesPerStar = 6;
// Each chunk's 16-bit indices restart at 0, so 4 · starsPerChunk vertices must not exceed 65536.
constexpr int indicesPerChunk = Stars::starsPerChunk * indicesPerStar;
constexpr int lastHourFromMidnight = 6;
constexpr float pi = std::numbers::pi_v<float>;
constexpr int errorLevel = 32;
constexpr int successLevel = 18;

// The colour is the star's own; the alpha the picture's times the texture factor (full for the
// star field, rising and falling for a highlight) times the star's own.
void setStarStates(IDirect3DDevice9* device, IDirect3DTexture9* texture, const D3DXMATRIX& world)
{
    setSkySpriteStates(device, texture, world);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // A texture factor alpha of 255 leaves the picture's alpha unchanged for the star field;
    // drawStars sets its own factor for each twinkle.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(255, 0, 0, 0));
}

} // namespace

Stars::Stars()
{
    D3DXMatrixIdentity(&world);
}

Stars::~Stars()
{
    releaseResources();
}

float Stars::nightAt(int hour)
{
    // 0.142857 is about 1/7: hour 0 gives 1, hour 3 gives sqrt(4/7) ≈ 0.76 and hour 6, the last
    // one with stars, gives sqrt(1/7) ≈ 0.38.
    return std::sqrt(1 - float(hoursFromMidnight(hour)) * 0.142857f);
}

int Stars::createGeometry(IDirect3DDevice9* newDevice, float radius, int hour, float turn)
{
    FUNCTION_LOGGER("createGeometry()");
    // Releasing first lets a second call replace the earlier geometry instead of adding to it.
    releaseResources();
    device = newDevice;
    visible = false;
    // Beyond six hours from midnight the stars stay hidden and nothing is created, so update and
    // render return at once.
    if (hoursFromMidnight(hour) > lastHourFromMidnight)
        return 0;
    visible = true;
    const float night = nightAt(hour);

    HRESULT result = loadTextures();
    if (FAILED(result)) {
        LOG_MESSAGE("Loading star texture failed", errorLevel);
        releaseResources();
        return result;
    }
    LOG_MESSAGE("Textures loaded OK", successLevel);

    // An empty or missing list leaves no chunks: the stars stay visible, but update adds no
    // twinkles and drawStars draws nothing.
    const std::vector<Star> stars = readStarList(listFile, turn);
    for (size_t first = 0; first < stars.size(); first += starsPerChunk) {
        const int count = int(std::min(stars.size() - first, size_t(starsPerChunk)));
        result = createChunk(stars.data() + first, count, radius, night);
        if (FAILED(result)) {
            releaseResources();
            return result;
        }
    }
    totalVertexCount = int(stars.size()) * verticesPerStar;
    totalIndexCount = int(stars.size()) * indicesPerStar;
    LOG_MESSAGE("Vertex- and index buffers created OK", successLevel);

    // The sphere is centred over the landscape's middle at height 0; without a terrain the centre
    // is 0.5.
    const float centre = float((gTerrain ? gTerrain->size : 0) + 1) * 0.5f;
    D3DXMatrixTranslation(&world, centre, 0, centre);
    // The states are recorded last, after the texture and the world translation that the lambda
    // reads are both set.
    result = states.record(
        device, [this](IDirect3DDevice9* target) { setStarStates(target, starTexture, world); },
        "Ending state block failed", "Ending saved state block failed");
    if (FAILED(result)) {
        releaseResources();
        return result;
    }
    return 0;
}

int Stars::loadTextures()
{
    const HRESULT result = loadTexture(device, starFile, D3DFMT_UNKNOWN, &starTexture);
    if (FAILED(result))
        return result;
    return loadTexture(device, highlightFile, D3DFMT_UNKNOWN, &highlightTexture);
}

// The buffers of one chunk are appended to the lists as soon as they exist, so that
// releaseResources releases them after a failure.
int Stars::createChunk(const Star* stars, int count, float radius, float night)
{
    std::vector<SkySpriteVertex> vertices;
    vertices.reserve(size_t(count * verticesPerStar));
    for (int k = 0; k < count; ++k) {
        const auto corners = starVertices(stars[k], radius, night);
        vertices.insert(vertices.end(), corners.begin(), corners.end());
    }
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    HRESULT result = createSkyVertexBuffer(
        device, vertices.data(), UINT(vertices.size() * sizeof(SkySpriteVertex)), skySpriteFormat,
        "Creating stars vertex buffer failed", "Locking stars vertex buffer failed", &vertexBuffer);
    // After a failed lock the buffer exists and is listed for release; the vertex count is pushed
    // only on success.
    if (vertexBuffer)
        vertexBuffers.push_back(vertexBuffer);
    if (FAILED(result))
        return result;
    chunkVertexCounts.push_back(count * verticesPerStar);

    const int indexCount = count * indicesPerStar;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    result = device->CreateIndexBuffer(UINT(indexCount) * sizeof(WORD), D3DUSAGE_WRITEONLY,
                                       D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating index buffer failed", errorLevel);
        return result;
    }
    indexBuffers.push_back(indexBuffer);
    void* data = nullptr;
    result = indexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking index buffer failed", errorLevel);
        return result;
    }
    auto* indices = static_cast<WORD*>(data);
    for (int k = 0; k < count; ++k) {
        const WORD first = WORD(verticesPerStar * k);
        // Two triangles over the corners in starVertices' order: star 2 starts at vertex 8 and
        // gets 8, 9, 10, 10, 9, 11 at indices 12 to 17.
        const WORD quad[indicesPerStar] = {first,           WORD(first + 1), WORD(first + 2),
                                           WORD(first + 2), WORD(first + 1), WORD(first + 3)};
        std::copy(std::begin(quad), std::end(quad), indices + indicesPerStar * k);
    }
    indexBuffer->Unlock();
    chunkIndexCounts.push_back(indexCount);
    return 0;
}

int Stars::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseResources();
    return 0;
}

void Stars::releaseResources()
{
    release(starTexture);
    release(highlightTexture);
    states.release();
    for (IDirect3DVertexBuffer9*& buffer : vertexBuffers)
        release(buffer);
    for (IDirect3DIndexBuffer9*& buffer : indexBuffers)
        release(buffer);
    vertexBuffers.clear();
    indexBuffers.clear();
    chunkVertexCounts.clear();
    chunkIndexCounts.clear();
    highlights.clear();
    totalVertexCount = 0;
    totalIndexCount = 0;
}

int Stars::update()
{
    if (!visible)
        return 0;
    // Without a timer the phases stand still and twinkles never finish.
    const float elapsed = gTimer ? gTimer->gameFrameTime : 0;
    for (StarHighlight& highlight : highlights)
        highlight.phase += elapsed * highlight.speed;
    // A phase runs from -pi to pi, so a twinkle lasts 2pi / speed in gameFrameTime's units, about
    // 2.1 at speed 3. Finished twinkles are dropped before the count check, so their slots free up
    // in the same update.
    std::erase_if(highlights, [](const StarHighlight& highlight) { return highlight.phase > pi; });
    const int starCount = totalIndexCount / indicesPerStar;
    if (int(highlights.size()) >= maximumHighlights || starCount == 0)
        return 0;

    // The global first index of star n is 6n; its chunk is n / starsPerChunk and its local first
    // index 6 · (n mod starsPerChunk).
    const int firstIndex = indicesPerStar * (engineRandom().next() % starCount);
    const size_t chunk = size_t(firstIndex / indicesPerChunk);
    const float speed = randomFloat(3, 4);
    highlights.push_back({vertexBuffers[chunk], indexBuffers[chunk], chunkVertexCounts[chunk],
                          firstIndex % indicesPerChunk, -pi, speed});
    return 0;
}

int Stars::render()
{
    if (!visible || !states.recorded())
        return 0;
    states.begin();
    const HRESULT result = drawStars();
    states.end();
    return result;
}

HRESULT Stars::drawStars()
{
    for (size_t i = 0; i < vertexBuffers.size(); ++i) {
        device->SetStreamSource(0, vertexBuffers[i], 0, sizeof(SkySpriteVertex));
        device->SetIndices(indexBuffers[i]);
        const HRESULT result = device->DrawIndexedPrimitive(
            D3DPT_TRIANGLELIST, 0, 0, UINT(chunkVertexCounts[i]), 0, UINT(chunkIndexCounts[i] / 3));
        if (FAILED(result)) {
            LOG_MESSAGE("Rendering stars failed", errorLevel);
            return result;
        }
    }
    device->SetTexture(0, highlightTexture);
    for (const StarHighlight& highlight : highlights) {
        // The cosine turns the phase into alpha: -pi gives 0, 0 gives 255 and pi gives 0 again, so
        // each twinkle fades in and out.
        const int alpha = int((std::cos(highlight.phase) + 1) * 0.5f * 255);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(alpha, 255, 255, 255));
        device->SetStreamSource(0, highlight.vertexBuffer, 0, sizeof(SkySpriteVertex));
        device->SetIndices(highlight.indexBuffer);
        const HRESULT result =
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(highlight.chunkVertexCount),
                                         UINT(highlight.firstIndex), 2);
        if (FAILED(result)) {
            LOG_MESSAGE("Rendering highlighted star failed", errorLevel);
            return result;
        }
    }
    return 0;
}
