// The Direct3D 9 layer against the same OpenGL work written directly, on one context in one run:
// a 100,000-triangle textured, fogged, indexed mesh; 2,000 small draws a frame with a state
// change each; 1,000 draw units a frame in the state-block pattern (capture, apply, draw, apply
// saved) against the same state changes in GL; and the same three with both sides in
// alternation for their ratio. Each side sets up its own GL state every frame
// (the layer learns through d3d9test::makeCurrent that direct GL ran), and every case first
// checks that both sides draw the same, visible picture: a case whose pictures differ is
// skipped with an error instead of timed. Also timed: Present at 1024 x 768; and measured: the
// memory that 256 managed 512 x 512 DXT1 tiles with mips take once drawn.
#include "benchdevice.h"
#include "benchgl.h"
#include "d3d9.h"
#include "d3d9test.h"
#include "d3dx9math.h"
#include "glapi.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The render target size shared by the layer's device and the direct side's renderbuffers, so the
// two pictures can be compared pixel for pixel.
constexpr UINT width = 640;
constexpr UINT height = 480;
// 224 quads a side gives 225 * 225 = 50,625 vertices, which still fits the 16-bit indices the mesh
// is drawn with.
constexpr int gridQuads = 224; // 224 * 224 * 2 = 100,352 triangles
constexpr int gridVertices = gridQuads + 1;
// Frames drawn per benchmark iteration in the mesh case; the small-draw and draw-unit cases draw
// one frame per iteration.
constexpr int frames = 100;
constexpr int smallDraws = 2000;
constexpr int drawUnits = 1000;
// Draw units cycle through this many state blocks: unit i uses block i % 4.
constexpr int unitKinds = 4;

// Matches the layer's D3DFVF_XYZ | D3DFVF_TEX1 layout: position at byte 0 and texture coordinate
// at byte 12, which the GL side's attribute pointers rely on.
struct MeshVertex
{
    float x, y, z;
    float u, v;
};

// Float render states such as fog start and end are passed to the layer as the raw bit pattern of
// the float, not as a converted integer.
DWORD bits(float value)
{
    return std::bit_cast<DWORD>(value);
}

D3DMATRIX perspective()
{
    // Field of view 90 degrees, aspect 4:3, near 1, far 1000, left-handed.
    D3DMATRIX m{};
    // 0.75 is the y scale of 1 (90 degrees) divided by the aspect 4/3; _33 = far / (far - near)
    // and _43 = -near * far / (far - near), with near 1 and far 1000.
    m._11 = 0.75f;
    m._22 = 1.0f;
    m._33 = 1000.0f / 999.0f;
    // With _34 = 1 the clip-space w equals the view-space z, which is what the direct fragment
    // shader fogs by.
    m._34 = 1.0f;
    m._43 = -1000.0f / 999.0f;
    return m;
}

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-vector order as in Direct3D: multiply(world, projection) transforms by world first.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DXMATRIX product;
    const D3DXMATRIX left(a);
    const D3DXMATRIX right(b);
    D3DXMatrixMultiply(&product, &left, &right);
    return product;
}

// The world transform of small draw or draw unit i: a grid of unit quads.
D3DMATRIX placement(int i)
{
    D3DMATRIX world = identity();
    // Fifty quads a row, one unit apart. For example i = 1234 gives x = 34 - 25 = 9 and y = 24 -
    // 20 = 4; the 2,000 small draws span x -25..24 and y -20..19.
    world._41 = float(i % 50) - 25.0f;
    world._42 = float(i / 50) - 20.0f;
    return world;
}

D3DCOLOR factorOf(int i)
{
    // The product wraps in 32 bits; the top byte is then forced to 0xFF, so every small-draw
    // factor is opaque and only its colour channels vary with i.
    return 0xFF000000u | DWORD(unsigned(i) * 2654435761u);
}

void unpack(D3DCOLOR colour, float* rgba)
{
    // Splits an A8R8G8B8 colour into the RGBA float order the shader's vec4 uniforms expect, each
    // channel scaled to 0..1.
    rgba[0] = float((colour >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((colour >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(colour & 0xFF) / 255.0f;
    rgba[3] = float(colour >> 24) / 255.0f;
}

// A terrain-like grid in front of the camera, seen from above at an angle.
void buildMesh(std::vector<MeshVertex>& vertices, std::vector<WORD>& indices)
{
    // Vertices are laid out row by row, so the vertex at (x, z) is index z * 225 + x.
    for (int z = 0; z < gridVertices; ++z) {
        for (int x = 0; x < gridVertices; ++x) {
            const float fx = float(x) / gridQuads;
            const float fz = float(z) / gridQuads;
            // The grid spans 400 units in x and runs from 5 to 405 in depth at height -20; texture
            // coordinates run 0..8, so the texture repeats eight times in each direction.
            vertices.push_back({(fx - 0.5f) * 400.0f, -20.0f, 5.0f + fz * 400.0f, fx * 8, fz * 8});
        }
    }
    for (int z = 0; z < gridQuads; ++z) {
        for (int x = 0; x < gridQuads; ++x) {
            // a and b are neighbours in one row, c and d the same two one row further; each quad
            // becomes the triangles (a, c, b) and (b, c, d).
            const WORD a = WORD(z * gridVertices + x);
            const WORD b = WORD(a + 1);
            const WORD c = WORD(a + gridVertices);
            const WORD d = WORD(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
}

// What the layer's fixed-function shaders do for these draws, written directly.
const char* vertexSource = R"(#version 330 core
uniform mat4 worldViewProjection;
layout(location = 0) in vec3 position;
layout(location = 4) in vec2 texCoord;
out vec2 uv;
out float depth;
void main() {
    gl_Position = worldViewProjection * vec4(position, 1.0);
    depth = gl_Position.w;
    uv = texCoord;
})";

// Texture, or texture times the factor (alpha from the texture), then linear fog.
const char* fragmentSource = R"(#version 330 core
uniform sampler2D image;
uniform vec4 factor;
uniform int useFactor;
uniform vec4 fogColor;
uniform vec2 fogRange;
in vec2 uv;
in float depth;
out vec4 colour;
void main() {
    vec4 texel = texture(image, uv);
    vec3 rgb = useFactor != 0 ? clamp(texel.rgb * factor.rgb, 0.0, 1.0) : texel.rgb;
    float fog = clamp((fogRange.y - depth) / (fogRange.y - fogRange.x), 0.0, 1.0);
    colour = vec4(mix(fogColor.rgb, rgb, fog), texel.a);
})";

// Holds both sides of every case: the layer's device with its buffers, textures and state blocks,
// and the GL program, vertex arrays, textures, sampler and framebuffer of the direct side, all
// built from the same vertex, index and texel arrays.
class Scene
{
public:
    // The mesh is built before either side creates its objects, since both upload from vertices
    // and indices; makeCurrent comes before the GL objects are made so they are created on the
    // device's context.
    Scene() : bench(width, height, true), device(bench.device)
    {
        buildMesh(vertices, indices);
        createLayerObjects();
        d3d9test::makeCurrent(device);
        createDirectObjects();
    }

    ~Scene()
    {
        // The GL deletions need the device's context current, since the layer may have switched
        // state since the last direct frame.
        d3d9test::makeCurrent(device);
        glDeleteProgram(program);
        glDeleteBuffers(3, buffers);
        glDeleteVertexArrays(2, vertexArrays);
        glDeleteTextures(2, textures);
        glDeleteSamplers(1, &clampSampler);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
        for (IDirect3DStateBlock9* block : unitBlocks)
            block->Release();
        savedBlock->Release();
        for (IDirect3DTexture9* texture : layerTextures)
            texture->Release();
        layerVertices->Release();
        layerIndices->Release();
        quad->Release();
    }

    // False when the device could not be made, the program did not link or the state blocks were
    // not recorded; the benchmarks skip with "no device" then.
    bool valid() const { return device && program && savedBlock; }

    // The mesh case.

    void layerMesh()
    {
        // The layer side leaves clears, scene brackets and state to the device; only the world
        // transform, format, streams and texture are set per frame.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        const D3DMATRIX world = identity();
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetStreamSource(0, layerVertices, 0, sizeof(MeshVertex));
        device->SetIndices(layerIndices);
        device->SetTexture(0, layerTextures[0]);
        // All 50,625 vertices may be referenced and indices.size() / 3 = 100,352 triangles are
        // drawn.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(vertices.size()), 0,
                                     UINT(indices.size() / 3));
        device->EndScene();
        // glFinish makes the timed frame include the GPU's work, not just the queuing of commands.
        glFinish();
    }

    void directMesh()
    {
        beginDirectFrame();
        glBindVertexArray(vertexArrays[0]);
        // The mesh sits in world space already, so its matrix is the projection alone.
        setMatrix(identity());
        // The mesh is drawn with texture only, as on the layer side, where stage 0's second
        // argument is back to the current colour.
        glUniform1i(useFactorLocation, 0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }

    // The small-draw case: each quad with its own world transform and texture factor, and
    // blending (ONE, ZERO: the same picture) switched on and off.

    void layerSmallDraws()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetStreamSource(0, quad, 0, sizeof(MeshVertex));
        device->SetTexture(0, layerTextures[0]);
        // Stage 0 multiplies the texture by the texture factor, which each draw then changes
        // through D3DRS_TEXTUREFACTOR.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        for (int i = 0; i < smallDraws; ++i) {
            const D3DMATRIX world = placement(i);
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, factorOf(i));
            // Blending is switched on every odd draw; the default source and destination factors
            // ONE and ZERO leave the picture as it would be without blending, so only the state
            // change costs.
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 2 ? TRUE : FALSE);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
        // Puts the stage argument back so the mesh case, drawn later in the same run, does not
        // pick up the factor.
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        glFinish();
    }

    void directSmallDraws()
    {
        beginDirectFrame();
        glBindVertexArray(vertexArrays[1]);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glUniform1i(useFactorLocation, 1);
        // Same factors as the layer's default blend, so switching GL_BLEND changes state but not
        // the picture.
        glBlendFunc(GL_ONE, GL_ZERO);
        for (int i = 0; i < smallDraws; ++i) {
            setMatrix(placement(i));
            float factor[4];
            unpack(factorOf(i), factor);
            glUniform4fv(factorLocation, 1, factor);
            if (i % 2)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // Leaves blending off so the next direct frame starts as beginDirectFrame assumes.
        glDisable(GL_BLEND);
        glFinish();
    }

    // The draw-unit case: each unit captures the saved block, applies its own (texture, blend,
    // factor, depth writes, stage argument, addressing), draws with its world transform and
    // applies the saved block again.

    void layerDrawUnits()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetStreamSource(0, quad, 0, sizeof(MeshVertex));
        for (int i = 0; i < drawUnits; ++i) {
            // Capture must come before the unit's block is applied: it records the current values
            // of exactly the states the saved block was recorded with, which Apply then restores
            // after the draw.
            savedBlock->Capture();
            // Units cycle through the four recorded blocks, so kinds 0 and 2 use the opaque
            // texture and kinds 1 and 3 the half-alpha one.
            unitBlocks[size_t(i % unitKinds)]->Apply();
            const D3DMATRIX world = placement(i);
            device->SetTransform(D3DTS_WORLD, &world);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
            // Without this the next unit's Capture would record the previous unit's state, and the
            // mesh and small-draw cases would inherit blending, clamping and disabled depth
            // writes.
            savedBlock->Apply();
        }
        glFinish();
    }

    void directDrawUnits()
    {
        beginDirectFrame();
        glBindVertexArray(vertexArrays[1]);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glUniform1i(useFactorLocation, 0);
        for (int i = 0; i < drawUnits; ++i) {
            const int kind = i % unitKinds;
            // Mirrors the layer's unit block: texture kind % 2, clamped addressing, source-alpha
            // blending, no depth writes and a factor whose alpha is 0x80.
            glBindTexture(GL_TEXTURE_2D, textures[kind % 2]);
            glBindSampler(0, clampSampler);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUniform1i(useFactorLocation, 1);
            float factor[4];
            unpack(unitFactor(kind), factor);
            glUniform4fv(factorLocation, 1, factor);
            setMatrix(placement(i));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // Every state the unit changed is put back, matching what the layer's Apply of the
            // saved block does.
            glBindTexture(GL_TEXTURE_2D, textures[0]);
            glBindSampler(0, 0);
            glDisable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ZERO);
            glDepthMask(GL_TRUE);
            glUniform1i(useFactorLocation, 0);
        }
        glFinish();
    }

    QImage layerPicture()
    {
        return d3d9test::readBackBuffer(device).convertToFormat(QImage::Format_RGB32);
    }

    QImage directPicture()
    {
        // GL_BGRA with unsigned bytes fills each pixel in the byte order QImage's ARGB32 uses in
        // memory on a little-endian machine; alignment 1 keeps the rows packed at width * 4 bytes.
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE,
                     image.bits());
        // Converting to RGB32 drops alpha, so the comparison looks at colour only, as the layer
        // picture does.
        return image.convertToFormat(QImage::Format_RGB32);
    }

private:
    // Half alpha, colour taken from factorOf(kind + 7); kind runs 0..4, kind 4 being the saved
    // block's.
    static D3DCOLOR unitFactor(int kind) { return 0x80000000u | (factorOf(kind + 7) & 0xFFFFFF); }

    void beginDirectFrame()
    {
        // This side sets up its whole state; the layer learns that direct GL ran.
        d3d9test::makeCurrent(device);
        // Binds the offscreen framebuffer, not the layer's back buffer, so the direct picture is
        // read back from there.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glDepthRange(0.0, 1.0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        // Back-face culling with clockwise front faces matches Direct3D's default of culling
        // counterclockwise triangles.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Six clip distances are turned off, since the layer may have left any of them on.
        for (int i = 0; i < 6; ++i)
            glDisable(GLenum(GL_CLIP_DISTANCE0 + i));
        // The program and texture unit 0 are set each frame, and sampler 0 is unbound so the
        // texture's own linear filtering applies.
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
    }

    void setMatrix(const D3DMATRIX& world)
    {
        const D3DMATRIX product = multiply(world, perspective());
        // A Direct3D row-major, row-vector matrix read by GL as column-major without transposition
        // is its transpose, which is the form GL's column-vector multiply needs.
        glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, &product._11);
    }

    void createLayerObjects()
    {
        // Fixed-function state set once for the whole run: no lighting, linear table fog from 50
        // to 400 in colour 0xFF8090A0 and linear filtering, the same values the direct program
        // gets as uniforms.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF8090A0);
        device->SetRenderState(D3DRS_FOGSTART, bits(50.0f));
        device->SetRenderState(D3DRS_FOGEND, bits(400.0f));
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        const D3DMATRIX projection = perspective();
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // Managed, write-only buffers filled once by locking the whole range (offset 0, size 0)
        // and copying.
        device->CreateVertexBuffer(UINT(vertices.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY,
                                   D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED, &layerVertices,
                                   nullptr);
        void* data = nullptr;
        layerVertices->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(MeshVertex));
        layerVertices->Unlock();
        // Two bytes per index, matching D3DFMT_INDEX16.
        device->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &layerIndices, nullptr);
        layerIndices->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * 2);
        layerIndices->Unlock();
        // An opaque texture and one of half alpha, for the blended draw units.
        for (int t = 0; t < 2; ++t) {
            std::vector<DWORD>& texels = textureTexels[t];
            texels.resize(256 * 256);
            // Texture 0 is opaque and texture 1 has alpha 0x80; the low 24 bits vary per texel.
            // The same arrays are kept in textureTexels for the GL upload.
            for (int i = 0; i < 256 * 256; ++i)
                texels[size_t(i)] = (t == 0 ? 0xFF000000u : 0x80000000u) |
                                    DWORD(unsigned(i + t) * 2654435761u >> 8);
            // One mip level only, matching the GL textures, whose GL_TEXTURE_MAX_LEVEL is 0.
            device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                  &layerTextures[t], nullptr);
            D3DLOCKED_RECT locked{};
            layerTextures[t]->LockRect(0, &locked, nullptr, 0);
            std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
            layerTextures[t]->UnlockRect(0);
        }
        device->CreateVertexBuffer(4 * sizeof(MeshVertex), D3DUSAGE_WRITEONLY,
                                   D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED, &quad, nullptr);
        quad->Lock(0, 0, &data, 0);
        std::memcpy(data, quadVertices, sizeof(quadVertices));
        quad->Unlock();

        // The saved block records every state a unit changes, so Capture takes their values.
        for (int kind = 0; kind <= unitKinds; ++kind) {
            // Five blocks are recorded with the same set of states; blocks 0..3 become the units'
            // kinds, and the fifth, kind 4, becomes the saved block, whose recorded values are
            // replaced by every Capture.
            device->BeginStateBlock();
            device->SetTexture(0, layerTextures[kind % 2]);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, unitFactor(kind));
            device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
            device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            IDirect3DStateBlock9* block = nullptr;
            // States set between BeginStateBlock and EndStateBlock are recorded into the block,
            // not applied to the device.
            device->EndStateBlock(&block);
            if (kind < unitKinds)
                unitBlocks.push_back(block);
            else
                savedBlock = block;
        }
        // Stage 0 starts with the opaque texture bound.
        device->SetTexture(0, layerTextures[0]);
    }

    void createDirectObjects()
    {
        // The program is left in use so the uniforms below, which never change, can be set once
        // here.
        program = buildGlProgram(vertexSource, fragmentSource);
        glUseProgram(program);
        matrixLocation = glGetUniformLocation(program, "worldViewProjection");
        factorLocation = glGetUniformLocation(program, "factor");
        useFactorLocation = glGetUniformLocation(program, "useFactor");
        // The sampler reads texture unit 0; the fog colour and range match the layer's
        // D3DRS_FOGCOLOR, FOGSTART and FOGEND.
        glUniform1i(glGetUniformLocation(program, "image"), 0);
        glUniform4f(glGetUniformLocation(program, "fogColor"), 0x80 / 255.0f, 0x90 / 255.0f,
                    0xA0 / 255.0f, 1.0f);
        glUniform2f(glGetUniformLocation(program, "fogRange"), 50.0f, 400.0f);

        glGenVertexArrays(2, vertexArrays);
        glGenBuffers(3, buffers);
        // Binds the array, uploads the buffer and points attribute 0 at the position and attribute
        // 4 at the texture coordinate 12 bytes in, matching the locations in vertexSource.
        auto vertexInput = [](GLuint array, GLuint buffer, const void* data, GLsizeiptr bytes) {
            glBindVertexArray(array);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(12));
        };
        vertexInput(vertexArrays[0], buffers[0], vertices.data(),
                    GLsizeiptr(vertices.size() * sizeof(MeshVertex)));
        // The element buffer is bound while vertex array 0 is still bound, so it becomes part of
        // that array's state and glDrawElements in directMesh finds it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                     GL_STATIC_DRAW);
        vertexInput(vertexArrays[1], buffers[2], quadVertices, sizeof(quadVertices));
        glBindVertexArray(0);

        glGenTextures(2, textures);
        for (int t = 0; t < 2; ++t) {
            glBindTexture(GL_TEXTURE_2D, textures[t]);
            // Loading the A8R8G8B8 texels as BGRA bytes gives the same colours as the layer's
            // texture.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         textureTexels[t].data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // Clamped addressing for the draw units, bound to unit 0 only while a unit draws; its
        // filtering repeats the texture's linear filters.
        glGenSamplers(1, &clampSampler);
        glSamplerParameteri(clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        // An RGBA8 colour and a depth-stencil renderbuffer of the benchmark size form the direct
        // side's target.
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffers[1]);
    }

    // A unit quad at depth 30, ordered for a two-triangle strip, with texture coordinates 0..1.
    static constexpr MeshVertex quadVertices[4] = {
        {0, 1, 30, 0, 0}, {1, 1, 30, 1, 0}, {0, 0, 30, 0, 1}, {1, 0, 30, 1, 1}};

    // Declared before the other members, so it is constructed before the constructor body uses
    // device and destroyed after the body releases the layer objects.
    BenchDevice bench;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* layerVertices = nullptr;
    IDirect3DIndexBuffer9* layerIndices = nullptr;
    IDirect3DTexture9* layerTextures[2] = {};
    IDirect3DVertexBuffer9* quad = nullptr;
    std::vector<IDirect3DStateBlock9*> unitBlocks;
    IDirect3DStateBlock9* savedBlock = nullptr;
    std::vector<MeshVertex> vertices;
    std::vector<WORD> indices;
    std::vector<DWORD> textureTexels[2];
    GLuint program = 0;
    GLint matrixLocation = -1;
    GLint factorLocation = -1;
    GLint useFactorLocation = -1;
    GLuint vertexArrays[2] = {};
    GLuint buffers[3] = {};
    GLuint textures[2] = {};
    GLuint clampSampler = 0;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
};

// Created on first use, so the device and both sides' objects are built by the first benchmark
// that needs them and shared by every later one.
Scene& scene()
{
    static Scene instance;
    return instance;
}

// Draws a case on both sides and compares the pictures once per case; the text of the
// difference, or empty when both are the same (every channel within 2) and not blank.
const std::string& pictureCheck(const std::string& name, void (Scene::*layer)(),
                                void (Scene::*direct)())
{
    // Results are kept per case name, so the ThroughLayer, DirectGl and Ratio benchmarks of one
    // case draw and compare only once.
    static std::map<std::string, std::string> results;
    auto found = results.find(name);
    if (found != results.end())
        return found->second;
    Scene& s = scene();
    (s.*layer)();
    const QImage layerImage = s.layerPicture();
    (s.*direct)();
    const QImage directImage = s.directPicture();
    std::string result;
    int differing = 0;
    int drawn = 0;
    for (int y = 0; y < directImage.height(); ++y) {
        for (int x = 0; x < directImage.width(); ++x) {
            const QRgb a = layerImage.pixel(x, y);
            const QRgb b = directImage.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                std::abs(qBlue(a) - qBlue(b)) > 2)
                ++differing;
            // Pixels of the direct picture whose colour is not black count as drawn; fewer than
            // 1,000 of the 307,200 means nothing visible was drawn.
            drawn += (b & 0xFFFFFFu) != 0;
        }
    }
    // A size difference is reported before any pixel count, then differing pixels, then a blank
    // picture.
    if (layerImage.size() != directImage.size())
        result = "the pictures differ in size";
    else if (differing > 0)
        result = std::to_string(differing) + " pixels differ";
    else if (drawn < 1000)
        result = "the pictures are blank";
    // The returned reference stays valid because std::map never moves its elements on insertion.
    return results.emplace(name, result).first->second;
}

bool checked(benchmark::State& state, const std::string& name, void (Scene::*layer)(),
             void (Scene::*direct)())
{
    if (!scene().valid()) {
        state.SkipWithError("no device");
        return false;
    }
    // Draws one frame of each side while checking, so no timing starts before both pictures have
    // been compared.
    const std::string& difference = pictureCheck(name, layer, direct);
    if (!difference.empty()) {
        state.SkipWithError(("pictures not the same: " + difference).c_str());
        return false;
    }
    return true;
}

// ThroughLayer is a template argument, so the choice of the timed side is made at compile time and
// costs nothing in the loop.
template <void (Scene::*Layer)(), void (Scene::*Direct)(), bool ThroughLayer>
void compare(benchmark::State& state, const char* name, int itemsPerFrame, int framesPerIteration)
{
    if (!checked(state, name, Layer, Direct))
        return;
    Scene& s = scene();
    // One untimed frame first: programs and uploads are made before timing.
    (s.*(ThroughLayer ? Layer : Direct))();
    // Each iteration draws framesPerIteration frames of the chosen side.
    for (auto _ : state) {
        for (int frame = 0; frame < framesPerIteration; ++frame)
            (s.*(ThroughLayer ? Layer : Direct))();
    }
    // Items are frames times items per frame: for example 3 mesh iterations count 3 * 100 * 1 =
    // 300, and 3 small-draw iterations 3 * 1 * 2,000 = 6,000.
    state.SetItemsProcessed(state.iterations() * framesPerIteration * itemsPerFrame);
}

void BM_MeshThroughLayer(benchmark::State& state)
{
    compare<&Scene::layerMesh, &Scene::directMesh, true>(state, "mesh", 1, frames);
}

void BM_MeshDirectGl(benchmark::State& state)
{
    compare<&Scene::layerMesh, &Scene::directMesh, false>(state, "mesh", 1, frames);
}

void BM_SmallDrawsThroughLayer(benchmark::State& state)
{
    compare<&Scene::layerSmallDraws, &Scene::directSmallDraws, true>(state, "small draws",
                                                                     smallDraws, 1);
}

void BM_SmallDrawsDirectGl(benchmark::State& state)
{
    compare<&Scene::layerSmallDraws, &Scene::directSmallDraws, false>(state, "small draws",
                                                                      smallDraws, 1);
}

void BM_DrawUnitsThroughLayer(benchmark::State& state)
{
    compare<&Scene::layerDrawUnits, &Scene::directDrawUnits, true>(state, "draw units", drawUnits,
                                                                   1);
}

void BM_DrawUnitsDirectGl(benchmark::State& state)
{
    compare<&Scene::layerDrawUnits, &Scene::directDrawUnits, false>(state, "draw units", drawUnits,
                                                                    1);
}

// Both sides in alternation, frame by frame, so that the machine's load falls on both alike:
// the median frame time of each and their ratio (layer over GL).
template <void (Scene::*Layer)(), void (Scene::*Direct)()>
void ratio(benchmark::State& state, const char* name)
{
    if (!checked(state, name, Layer, Direct))
        return;
    // Both sides run once untimed before the loop, so their programs and uploads are in place
    // before timing.
    Scene& s = scene();
    (s.*Layer)();
    (s.*Direct)();
    std::vector<double> layerTimes;
    std::vector<double> directTimes;
    // Times one frame from steady_clock in milliseconds; since each frame ends in glFinish, the
    // time includes the GPU's work.
    auto timed = [&](void (Scene::*frame)(), std::vector<double>& times) {
        const auto start = std::chrono::steady_clock::now();
        (s.*frame)();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    };
    for (auto _ : state) {
        timed(Layer, layerTimes);
        timed(Direct, directTimes);
    }
    // nth_element puts the middle element in place without a full sort; with an even count it
    // takes the upper of the two middle values, index 50 of 100.
    auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2),
                         times.end());
        return times[times.size() / 2];
    };
    const double layer = median(layerTimes);
    const double direct = median(directTimes);
    state.counters["layer ms"] = layer;
    state.counters["GL ms"] = direct;
    // A ratio above 1 means the layer's frame takes longer than the same frame in direct GL.
    state.counters["ratio"] = layer / direct;
}

void BM_MeshRatio(benchmark::State& state)
{
    ratio<&Scene::layerMesh, &Scene::directMesh>(state, "mesh");
}

void BM_SmallDrawsRatio(benchmark::State& state)
{
    ratio<&Scene::layerSmallDraws, &Scene::directSmallDraws>(state, "small draws");
}

void BM_DrawUnitsRatio(benchmark::State& state)
{
    ratio<&Scene::layerDrawUnits, &Scene::directDrawUnits>(state, "draw units");
}

// Present of a 1024 x 768 back buffer, after a clear, per frame.
void BM_Present1024x768(benchmark::State& state)
{
    BenchDevice bench(1024, 768, false);
    IDirect3DDevice9* device = bench.device;
    if (!device) {
        state.SkipWithError("no device");
        return;
    }
    DWORD frame = 0;
    for (auto _ : state) {
        // Each frame clears to a different opaque colour derived from the frame counter, so the
        // last presented picture shows which frame it came from.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | (++frame * 2654435761u >> 8), 1.0f,
                      0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // The centre pixel of the last presented frame must have the colour of the last clear;
    // otherwise Present did not show the latest frame.
    if (d3d9test::lastPresentedFrame(device).pixel(512, 384) !=
        (0xFF000000u | (frame * 2654435761u >> 8)))
        state.SkipWithError("the presented frame is not the last one drawn");
}

// Resident and peak memory of the process, in MiB, from /proc/self/status.
std::pair<double, double> residentMemory()
{
    // The VmRSS and VmHWM lines give resident and peak memory in kB; atof starts after the
    // six-character tag, skips the spaces and stops at " kB", and dividing by 1024 gives MiB.
    std::ifstream status("/proc/self/status");
    std::string line;
    double resident = 0;
    double peak = 0;
    while (std::getline(status, line)) {
        // rfind from position 0 is a prefix test.
        if (line.rfind("VmRSS:", 0) == 0)
            resident = std::atof(line.c_str() + 6) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::atof(line.c_str() + 6) / 1024.0;
    }
    return {resident, peak};
}

// 256 managed 512 x 512 DXT1 tiles with full mip chains, filled by locking and drawn once
// each (so uploaded): the memory the process holds for them. Run it alone for the peak:
// --benchmark_filter=BM_Memory256Dxt1Tiles.
void BM_Memory256Dxt1Tiles(benchmark::State& state)
{
    // The small 64 x 64 target keeps the back buffer's own memory small beside the tiles'.
    BenchDevice bench(64, 64, false);
    IDirect3DDevice9* device = bench.device;
    if (!device) {
        state.SkipWithError("no device");
        return;
    }
    struct Vertex
    {
        float x, y, z, rhw, u, v;
    };
    // Pre-transformed vertices covering the whole 64 x 64 target, so no transforms are needed to
    // sample each tile.
    const Vertex quadVertices[4] = {{0, 0, 0.5f, 1, 0, 0},
                                    {64, 0, 0.5f, 1, 1, 0},
                                    {0, 64, 0.5f, 1, 0, 1},
                                    {64, 64, 0.5f, 1, 1, 1}};
    IDirect3DVertexBuffer9* quad = nullptr;
    device->CreateVertexBuffer(sizeof(quadVertices), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &quad,
                               nullptr);
    void* data = nullptr;
    quad->Lock(0, 0, &data, 0);
    std::memcpy(data, quadVertices, sizeof(quadVertices));
    quad->Unlock();
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device->SetStreamSource(0, quad, 0, sizeof(Vertex));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // SELECTARG1 with the default first argument passes the texture through, so drawing samples
    // the tile.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Measured before any tile is made, so held counts only what the tiles add.
    const double before = residentMemory().first;
    double held = 0;
    double peak = 0;
    for (auto _ : state) {
        std::vector<IDirect3DTexture9*> tiles;
        for (int t = 0; t < 256; ++t) {
            IDirect3DTexture9* texture = nullptr;
            // Level count 0 asks for the full chain: 10 levels, 512 down to 1. A failed creation
            // ends the loop early, which the size check below reports.
            if (FAILED(device->CreateTexture(512, 512, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture,
                                             nullptr)))
                break;
            for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
                D3DLOCKED_RECT locked{};
                D3DSURFACE_DESC desc{};
                texture->GetLevelDesc(level, &desc);
                texture->LockRect(level, &locked, nullptr, 0);
                // DXT1 stores 4 x 4 blocks, so a level has Height / 4 block rows, 128 for level 0;
                // the 2 x 2 and 1 x 1 levels still hold one row.
                const UINT rows = std::max(1u, desc.Height / 4);
                for (UINT row = 0; row < rows; ++row)
                    std::memset(static_cast<BYTE*>(locked.pBits) + row * UINT(locked.Pitch),
                                int((t + level + row) & 0xFF), UINT(locked.Pitch));
                texture->UnlockRect(level);
            }
            // Drawing with the tile once makes it uploaded, so its memory is counted too.
            device->SetTexture(0, texture);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
            tiles.push_back(texture);
        }
        device->SetTexture(0, nullptr);
        glFinish();
        // Memory freed by the program counts as given back.
        malloc_trim(0);
        // malloc_trim(0) runs just before this read, so heap memory already freed is given back to
        // the system and does not count as held.
        const auto [resident, processPeak] = residentMemory();
        held = resident - before;
        peak = processPeak;
        // Fewer than 256 tiles marks the run as skipped, but the tiles that were made are still
        // released.
        if (tiles.size() != 256)
            state.SkipWithError("a tile could not be made");
        for (IDirect3DTexture9* texture : tiles)
            texture->Release();
    }
    state.counters["held MiB"] = held;
    state.counters["process peak MiB"] = peak;
    device->SetStreamSource(0, nullptr, 0, 0);
    quad->Release();
}

} // namespace

// Each timed case runs for at least two seconds, reported in milliseconds.
BENCHMARK(BM_MeshThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MeshDirectGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallDrawsThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallDrawsDirectGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawUnitsThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawUnitsDirectGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The ratio cases take a fixed number of alternating frame pairs, which is how many times each
// median is taken over.
BENCHMARK(BM_MeshRatio)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_SmallDrawsRatio)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_DrawUnitsRatio)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_Present1024x768)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// One iteration is enough, since it measures memory, not time.
BENCHMARK(BM_Memory256Dxt1Tiles)->Unit(benchmark::kMillisecond)->Iterations(1);
