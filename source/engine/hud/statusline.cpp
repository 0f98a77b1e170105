#include "engine/hud/statusline.h"

#include "data/log.h"
#include "engine/hud/viewportsize.h"
#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/statusprovider.h"

#include "dinput.h"

#include <algorithm>

namespace {

struct BarVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD barFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr D3DCOLOR barColour = 0xA0A0A0A0;
constexpr D3DCOLOR textColour = 0;
constexpr float barLeft = 10;
constexpr float barRight = 360;
constexpr float barTopAboveBottom = 30;
constexpr float barBottomAboveBottom = 10;
constexpr float textLeft = 13;
constexpr float textTopAboveBottom = 28;
constexpr int errorLevel = 32;
constexpr int warningLevel = 20;

void setBarStates(IDirect3DDevice9* device)
{
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetFVF(barFormat);
}

} // namespace

StatusLine::~StatusLine()
{
    releaseBackground();
}

void StatusLine::addProvider(StatusProvider* provider)
{
    if (!provider || std::any_of(providers.begin(), providers.end(),
                                 [&](const Entry& entry) { return entry.provider == provider; }))
        return;
    const bool hadCurrent = current < providers.size();
    providers.push_back({provider, {}});
    if (!hadCurrent)
        current = providers.size() - 1;
}

std::string StatusLine::currentText() const
{
    return current < providers.size() ? providers[current].text : std::string();
}

bool StatusLine::pressed(int code) const
{
    return keyboard && keyboard->key(this, code) == keyPressed;
}

void StatusLine::nextProvider()
{
    if (!providers.empty())
        current = current + 1 < providers.size() ? current + 1 : 0;
}

int StatusLine::update()
{
    if (pressed(DIK_N))
        visible = !visible;
    if (!visible)
        return 0;
    if (pressed(DIK_B))
        nextProvider();
    if (current < providers.size())
        providers[current].text = providers[current].provider->getStatusText();
    return 0;
}

int StatusLine::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    keyboard = gInput ? &gInput->keyboard : nullptr;
    font.initDeviceObjects(device, "Times New Roman", 12);

    const int viewportHeight = hudViewportSize(device).height;
    textTop = float(viewportHeight) - textTopAboveBottom;
    // A line without its bar still loads and shows its text; render then skips the bar.
    if (FAILED(createBackground(viewportHeight)))
        LOG_MESSAGE("Creating background failed", warningLevel);

    if (const HRESULT result = states.record(device, setBarStates, "Ending state block failed",
                                             "Ending saved state block failed");
        FAILED(result))
        return result;
    LOG_MESSAGE("State block created OK", 18);
    return 0;
}

HRESULT StatusLine::createBackground(int viewportHeight)
{
    releaseBackground();
    HRESULT result =
        device->CreateVertexBuffer(4 * sizeof(BarVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                   barFormat, D3DPOOL_DEFAULT, &background, nullptr);
    if (FAILED(result)) {
        background = nullptr;
        return result;
    }
    void* data = nullptr;
    result = background->Lock(0, 0, &data, D3DLOCK_DISCARD);
    if (FAILED(result)) {
        releaseBackground();
        return result;
    }
    const float top = float(viewportHeight) - barTopAboveBottom;
    const float bottom = float(viewportHeight) - barBottomAboveBottom;
    auto* vertices = static_cast<BarVertex*>(data);
    vertices[0] = {barLeft, top, 1, 1, barColour};
    vertices[1] = {barLeft, bottom, 1, 1, barColour};
    vertices[2] = {barRight, top, 1, 1, barColour};
    vertices[3] = {barRight, bottom, 1, 1, barColour};
    background->Unlock();
    return D3D_OK;
}

void StatusLine::releaseBackground()
{
    if (background)
        background->Release();
    background = nullptr;
}

int StatusLine::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseBackground();
    states.release();
    font.invalidateDeviceObjects();
    return 0;
}

int StatusLine::render()
{
    if (!visible)
        return 0;
    if (background && states.recorded()) {
        states.begin();
        device->SetStreamSource(0, background, 0, sizeof(BarVertex));
        const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        // The device's states are restored also when the bar fails.
        states.end();
        if (FAILED(result)) {
            LOG_MESSAGE("Rendering background failed", errorLevel);
            return result;
        }
    }
    if (current < providers.size())
        font.drawText(textLeft, textTop, providers[current].text.c_str(), textColour);
    return 0;
}
