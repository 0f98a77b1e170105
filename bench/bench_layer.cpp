// The Direct3D 9 layer against the same OpenGL work written directly, on one context in one run:
// a 100,000-triangle textured, fogged, indexed mesh for 100 frames, and 2,000 small draws per
// frame with state changes.
#include "d3d9.h"
#include "d3d9test.h"
#include "glapi.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr UINT width = 640;
constexpr UINT height = 480;
constexpr int gridQuads = 224; // 224 * 224 * 2 = 100,352 triangles
constexpr int gridVertices = gridQuads + 1;
constexpr int frames = 100;

struct MeshVertex
{
    float x, y, z;
    float u, v;
};

DWORD bits(float value)
{
    return std::bit_cast<DWORD>(value);
}

D3DMATRIX perspective()
{
    // Field of view 90 degrees, aspect 4:3, near 1, far 1000, left-handed.
    D3DMATRIX m{};
    m._11 = 0.75f;
    m._22 = 1.0f;
    m._33 = 1000.0f / 999.0f;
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

// A terrain-like grid in front of the camera, seen from above at an angle.
void buildMesh(std::vector<MeshVertex>& vertices, std::vector<WORD>& indices)
{
    for (int z = 0; z < gridVertices; ++z) {
        for (int x = 0; x < gridVertices; ++x) {
            const float fx = float(x) / gridQuads;
            const float fz = float(z) / gridQuads;
            vertices.push_back({(fx - 0.5f) * 400.0f, -20.0f, 5.0f + fz * 400.0f, fx * 8, fz * 8});
        }
    }
    for (int z = 0; z < gridQuads; ++z) {
        for (int x = 0; x < gridQuads; ++x) {
            const WORD a = WORD(z * gridVertices + x);
            const WORD b = WORD(a + 1);
            const WORD c = WORD(a + gridVertices);
            const WORD d = WORD(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
}

class Scene
{
public:
    Scene()
    {
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                               &parameters, &device);
        buildMesh(vertices, indices);
        createLayerObjects();
        d3d9test::makeCurrent(device);
        createDirectObjects();
    }

    ~Scene()
    {
        d3d9test::makeCurrent(device);
        glDeleteProgram(program);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteTextures(1, &texture);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
        layerTexture->Release();
        layerVertices->Release();
        layerIndices->Release();
        quad->Release();
        device->Release();
        direct3D->Release();
    }

    HRESULT layerFrame()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetStreamSource(0, layerVertices, 0, sizeof(MeshVertex));
        device->SetIndices(layerIndices);
        device->SetTexture(0, layerTexture);
        const HRESULT drawn = device->DrawIndexedPrimitive(
            D3DPT_TRIANGLELIST, 0, 0, UINT(vertices.size()), 0, UINT(indices.size() / 3));
        device->EndScene();
        glFinish();
        return drawn;
    }

    void directFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, 0);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }

    // 2,000 quads, each with its own world transform and texture factor.
    void layerSmallDraws()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetStreamSource(0, quad, 0, sizeof(MeshVertex));
        device->SetTexture(0, layerTexture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        D3DMATRIX world = identity();
        for (int i = 0; i < 2000; ++i) {
            world._41 = float(i % 50) - 25.0f;
            world._42 = float(i / 50) - 20.0f;
            device->SetTransform(D3DTS_WORLD, &world);
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u | DWORD(i * 2654435761u));
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 2 ? TRUE : FALSE);
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        }
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        glFinish();
    }

private:
    void createLayerObjects()
    {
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
        device->CreateVertexBuffer(UINT(vertices.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY,
                                   D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED, &layerVertices,
                                   nullptr);
        void* data = nullptr;
        layerVertices->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(MeshVertex));
        layerVertices->Unlock();
        device->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &layerIndices, nullptr);
        layerIndices->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * 2);
        layerIndices->Unlock();
        device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &layerTexture,
                              nullptr);
        D3DLOCKED_RECT locked{};
        layerTexture->LockRect(0, &locked, nullptr, 0);
        texels.resize(256 * 256);
        for (int i = 0; i < 256 * 256; ++i)
            texels[size_t(i)] = 0xFF000000u | DWORD(i * 2654435761u >> 8);
        std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
        layerTexture->UnlockRect(0);
        const std::vector<MeshVertex> quadVertices = {
            {0, 1, 30, 0, 0}, {1, 1, 30, 1, 0}, {0, 0, 30, 0, 1}, {1, 0, 30, 1, 1}};
        device->CreateVertexBuffer(UINT(quadVertices.size() * sizeof(MeshVertex)),
                                   D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                   &quad, nullptr);
        quad->Lock(0, 0, &data, 0);
        std::memcpy(data, quadVertices.data(), quadVertices.size() * sizeof(MeshVertex));
        quad->Unlock();
    }

    void createDirectObjects()
    {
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
        const char* fragmentSource = R"(#version 330 core
uniform sampler2D image;
uniform vec4 fogColor;
uniform vec2 fogRange;
in vec2 uv;
in float depth;
out vec4 colour;
void main() {
    vec4 texel = texture(image, uv);
    float fog = clamp((fogRange.y - depth) / (fogRange.y - fogRange.x), 0.0, 1.0);
    colour = vec4(mix(fogColor.rgb, texel.rgb, fog), texel.a);
})";
        program = glCreateProgram();
        for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertexSource},
                                    std::pair{GL_FRAGMENT_SHADER, fragmentSource}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        glUseProgram(program);
        const D3DMATRIX projection = perspective();
        glUniformMatrix4fv(glGetUniformLocation(program, "worldViewProjection"), 1, GL_FALSE,
                           &projection._11);
        glUniform1i(glGetUniformLocation(program, "image"), 0);
        glUniform4f(glGetUniformLocation(program, "fogColor"), 0x80 / 255.0f, 0x90 / 255.0f,
                    0xA0 / 255.0f, 1.0f);
        glUniform2f(glGetUniformLocation(program, "fogRange"), 50.0f, 400.0f);

        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(12));
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                     GL_STATIC_DRAW);

        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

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

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* layerVertices = nullptr;
    IDirect3DIndexBuffer9* layerIndices = nullptr;
    IDirect3DTexture9* layerTexture = nullptr;
    IDirect3DVertexBuffer9* quad = nullptr;
    std::vector<MeshVertex> vertices;
    std::vector<WORD> indices;
    std::vector<DWORD> texels;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

void BM_MeshThroughLayer(benchmark::State& state)
{
    Scene& s = scene();
    // Programs and uploads happen before timing.
    if (FAILED(s.layerFrame())) {
        state.SkipWithError("the layer refused the draw");
        return;
    }
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame)
            s.layerFrame();
    }
}

void BM_MeshDirectGl(benchmark::State& state)
{
    Scene& s = scene();
    s.directFrame();
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame)
            s.directFrame();
    }
}

void BM_SmallDrawsThroughLayer(benchmark::State& state)
{
    Scene& s = scene();
    s.layerSmallDraws();
    for (auto _ : state)
        s.layerSmallDraws();
    state.SetItemsProcessed(state.iterations() * 2000);
}

} // namespace

BENCHMARK(BM_MeshThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MeshDirectGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SmallDrawsThroughLayer)->Unit(benchmark::kMillisecond);
