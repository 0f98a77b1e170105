/*
 * Keeps a list of status providers, each with the text it last gave, and one index naming the
 * current entry, and draws that text over a bar at the bottom left of the viewport. update reads N
 * and B from the keyboard with this object as reader, toggles visibility, steps to the next entry,
 * and then asks only the current provider for its text. render draws the bar through the recorded
 * state blocks and then the text. It uses the device, font, text position and bar that
 * createGeometry sets, and destroyGeometry releases them.
 */
#include "engine/hud/statusline.h"

#include "data/log.h"
#include "engine/common/release.h"
#include "engine/common/screenbox.h"
#include "engine/hud/viewportsize.h"
#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/statusprovider.h"

#include "dinput.h"

#include <algorithm>

namespace {

constexpr D3DCOLOR textColour = 0;
// The bar spans x 10 to 360 and runs from 30 to 10 pixels above the viewport's bottom. In a
// 600-pixel-high viewport that is rows 570 to 590, with the text's top at 572.
constexpr float barLeft = 10;
constexpr float barRight = 360;
constexpr float barTopAboveBottom = 30;
constexpr float barBottomAboveBottom = 10;
constexpr float textLeft = 13;
constexpr float textTopAboveBottom = 28;
constexpr int warningLevel = 20;

} // namespace

StatusLine::~StatusLine()
{
    release(background);
}

void StatusLine::addProvider(StatusProvider* provider)
{
    if (!provider || std::any_of(providers.begin(), providers.end(),
                                 [&](const Entry& entry) { return entry.provider == provider; }))
        return;
    // With an empty list current is 0, which equals the size, so the first provider pushed becomes
    // current at index 0. Later additions leave current where it is.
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
    // Without a keyboard no key counts as pressed. A keyboard owned exclusively by another reader
    // answers keyUnread to this one, so N and B do nothing then.
    return keyboard && keyboard->key(this, code) == keyPressed;
}

void StatusLine::nextProvider()
{
    // Wraps around: with three providers, 2 goes to 0.
    if (!providers.empty())
        current = current + 1 < providers.size() ? current + 1 : 0;
}

int StatusLine::update()
{
    // N is read even while hidden so that it can show the line, but B is read only while the line
    // is visible.
    if (pressed(DIK_N))
        visible = !visible;
    if (!visible)
        return 0;
    if (pressed(DIK_B))
        nextProvider();
    // The other providers keep the text they last gave until they become current and are asked
    // again.
    if (current < providers.size())
        providers[current].text = providers[current].provider->getStatusText();
    return 0;
}

int StatusLine::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    // The keyboard is taken once here, so an Input made later is seen only at the next
    // createGeometry.
    keyboard = gInput ? &gInput->keyboard : nullptr;
    font.initDeviceObjects(device, "Times New Roman", 12);

    const int viewportHeight = hudViewportSize(device).height;
    textTop = float(viewportHeight) - textTopAboveBottom;
    // A line without its bar still loads and shows its text; render then skips the bar.
    if (FAILED(createBackground(viewportHeight)))
        LOG_MESSAGE("Creating background failed", warningLevel);

    if (const HRESULT result = states.record(device, setBoxStates, "Ending state block failed",
                                             "Ending saved state block failed");
        FAILED(result))
        return result;
    LOG_MESSAGE("State block created OK", 18);
    return 0;
}

HRESULT StatusLine::createBackground(int viewportHeight)
{
    // Any bar from an earlier call is released first, so a second createGeometry replaces it.
    release(background);
    return createBoxBuffer(device, barLeft, float(viewportHeight) - barTopAboveBottom, barRight,
                           float(viewportHeight) - barBottomAboveBottom, &background);
}

int StatusLine::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    release(background);
    states.release();
    font.invalidateDeviceObjects();
    return 0;
}

int StatusLine::render()
{
    if (!visible)
        return 0;
    // A failing bar draw returns its code before the text is drawn.
    if (const HRESULT result =
            drawQuad(device, background, sizeof(BoxVertex), states, "Rendering background failed");
        FAILED(result))
        return result;
    if (current < providers.size())
        font.drawText(textLeft, textTop, providers[current].text.c_str(), textColour);
    return 0;
}
