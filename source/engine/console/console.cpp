/*
 * Runs the 3D view's console: a message history with a scroll position, an input line with a
 * command history, and completion tips built from CommandTable. update reads this frame's keys
 * through the keyboard taken in createGeometry, toggles the console and edits the line. Each
 * change of the messages or tips rebuilds that text's static vertex buffer and glyph count. render
 * draws the two backgrounds inside the recorded state block, then the texts. createGeometry must
 * run first: without a device only the counts are rebuilt, and without a keyboard update returns
 * nothing.
 */
#include "engine/console/console.h"

#include "data/log.h"
#include "engine/common/release.h"
#include "engine/common/screenbox.h"
#include "engine/console/commandtable.h"
#include "engine/input/input.h"
#include "engine/input/keystate.h"
#include "engine/timer.h"

#include <algorithm>

Console* gConsole = nullptr;

namespace {

constexpr D3DCOLOR textColour = 0;
constexpr int errorLevel = 32;

constexpr float historyLeft = 10;
constexpr float historyTop = 10;
constexpr float inputLeft = 10;
constexpr float inputTop = 150;
constexpr float tipsLeft = 10;
constexpr float tipsTop = 175;

// Nulls the pointer too, so render's null checks and the next release see no text.
void releaseText(IDirect3DVertexBuffer9*& text)
{
    TextureFont::releaseStaticText(text);
    text = nullptr;
}

} // namespace

Console::Console()
{
    gConsole = this;
}

Console::~Console()
{
    releaseDeviceObjects();
    gConsole = nullptr;
}

int Console::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    // Without gInput there is no keyboard, and update then returns "" every frame.
    keyboard = gInput ? &gInput->keyboard : nullptr;
    font.initDeviceObjects(device, "Times New Roman", 12);

    line.clear();
    messageList.clear();
    firstShownMessage = 0;
    releaseText(historyStaticText);
    historyCharacterCount = 0;
    release(historyBackground);
    createBoxBuffer(device, 0, 0, 600, 175, &historyBackground);

    commandHistory.clear();
    historyPosition = 0;
    tipList.clear();
    releaseText(tipsStaticText);
    release(tipsBackground);
    tipsCharacterCount = 0;

    // Any nonzero status from recording the state blocks is returned before the open and cursor
    // state are reset.
    if (const int result = states.record(device, setBoxStates, "Ending state block failed",
                                         "Ending saved state block failed"))
        return result;
    LOG_MESSAGE("State block created OK", 18);

    opened = false;
    cursorShown = false;
    blinkTime = 0;
    return 0;
}

int Console::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    // Gives the keyboard back in case the console held it while open.
    if (keyboard)
        keyboard->setOwner(this, false);
    releaseDeviceObjects();
    messageList.clear();
    return 0;
}

void Console::releaseDeviceObjects()
{
    releaseText(historyStaticText);
    releaseText(tipsStaticText);
    release(historyBackground);
    release(tipsBackground);
    states.release();
    font.invalidateDeviceObjects();
}

bool Console::pressed(int code) const
{
    // Only reached after update has checked that keyboard is set.
    return keyboard->key(this, code) == keyPressed;
}

std::string Console::update()
{
    if (!keyboard)
        return {};
    // A toggle uses up the frame: no text or editing key is read in it.
    if (pressed(toggleKey)) {
        if (opened)
            close();
        else
            open();
        return {};
    }
    if (!opened)
        return {};

    blinkTime += gTimer ? gTimer->frameTime : 0.0f;
    // The cursor toggles every third of a second: at 0.4 s, int(1.2) is 1 and the cursor shows; at
    // 0.7 s, int(2.1) is 2 and it hides.
    cursorShown = int(blinkTime * 3) % 2 == 1;

    // Text and Return often share a frame at low frame rates: the text comes first.
    const std::string typed = keyboard->typedText(this);
    if (!typed.empty()) {
        line += typed;
        rebuildTips(line);
    }
    std::string entered;
    handleEditingKeys(entered);
    return entered;
}

// The first of the editing keys pressed in this frame acts; the others wait for a later frame.
void Console::handleEditingKeys(std::string& entered)
{
    if (pressed(DIK_BACK)) {
        if (!line.empty()) {
            line.pop_back();
            rebuildTips(line);
        }
    } else if (pressed(DIK_RETURN) || pressed(DIK_NUMPADENTER)) {
        // Return on an empty line does nothing and adds no history entry.
        if (!line.empty()) {
            entered = line;
            commandHistory.push_back(line);
            historyPosition = commandHistory.size();
            line.clear();
            rebuildTips(line);
        }
    } else if (pressed(DIK_TAB)) {
        if (!tipList.empty()) {
            completeFromTips();
            rebuildTips(line);
        }
    } else if (pressed(DIK_UP)) {
        if (!commandHistory.empty() && historyPosition > 0) {
            // With history {a, b} and position 2, Up gives b at 1, Up gives a at 0, Down gives b,
            // and a further Down reaches 2 and clears the line.
            line = commandHistory[--historyPosition];
            rebuildTips(line);
        }
    } else if (pressed(DIK_DOWN)) {
        if (historyPosition < commandHistory.size()) {
            ++historyPosition;
            line = historyPosition < commandHistory.size() ? commandHistory[historyPosition] : "";
            rebuildTips(line);
        }
    } else if (pressed(DIK_PRIOR)) {
        if (firstShownMessage > 0) {
            --firstShownMessage;
            rebuildHistoryText();
        }
    } else if (pressed(DIK_NEXT)) {
        // The scroll stops when the newest message is on the last shown line: with 10 messages the
        // offset goes up to 2. With fewer than 8 messages the bound is negative and the history
        // never scrolls.
        if (firstShownMessage < int(messageList.size()) - shownMessages) {
            ++firstShownMessage;
            rebuildHistoryText();
        }
    }
}

// The line becomes the longest prefix that all tips share.
void Console::completeFromTips()
{
    const std::string& first = tipList.front();
    size_t length = 0;
    // The prefix stops at the first tip that is too short or differs. With tips "camera." and
    // "console." the line becomes "c".
    while (length < first.size() &&
           std::all_of(tipList.begin(), tipList.end(), [&](const std::string& tip) {
               return tip.size() > length && tip[length] == first[length];
           }))
        ++length;
    line = first.substr(0, length);
}

int Console::render()
{
    // Before createGeometry has recorded the state blocks, nothing is drawn.
    if (!opened || !states.recorded())
        return 0;
    states.begin();
    if (const int result = drawBackground(historyBackground, "Rendering history background failed"))
        return result;
    if (const int result = drawBackground(tipsBackground, "Rendering tip background failed"))
        return result;
    states.end();

    if (historyStaticText)
        font.drawStaticText(historyStaticText, 0, historyCharacterCount);
    // An appended underscore is the cursor.
    const std::string shownLine = cursorShown ? line + "_" : line;
    font.drawText(inputLeft, inputTop, shownLine.c_str(), textColour);
    if (tipsStaticText)
        font.drawStaticText(tipsStaticText, 0, tipsCharacterCount);
    return 0;
}

int Console::drawBackground(IDirect3DVertexBuffer9* background, const char* failure)
{
    if (!background)
        return 0;
    device->SetStreamSource(0, background, 0, sizeof(BoxVertex));
    // Two triangles of the strip make one box.
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (FAILED(result)) {
        LOG_MESSAGE(failure, errorLevel);
        // render returns straight after a failure, so the state block that render began is ended
        // here.
        states.end();
        return result;
    }
    return 0;
}

int Console::addMessage(const std::string& text)
{
    messageList.push_back(text);
    // The view jumps to the newest messages: with 10 messages it starts at 2 and shows indices 2
    // to 9.
    firstShownMessage = std::max(0, int(messageList.size()) - shownMessages);
    rebuildHistoryText();
    return 0;
}

bool Console::open()
{
    if (opened)
        return true;
    opened = true;
    line.clear();
    // An empty line matches every object, so opening lists all objects as tips.
    rebuildTips(line);
    if (keyboard)
        keyboard->setOwner(this, true);
    return true;
}

bool Console::close()
{
    opened = false;
    if (keyboard)
        keyboard->setOwner(this, false);
    return true;
}

std::string Console::historyText() const
{
    std::string text;
    const int count = int(messageList.size());
    // Pads the text so the messages sit at the bottom of the box: 3 messages follow 5 empty lines.
    if (count < shownMessages)
        text.append(size_t(shownMessages - count), '\n');
    const int end = std::min(count, firstShownMessage + shownMessages);
    for (int index = firstShownMessage; index < end; ++index)
        text += messageList[size_t(index)] + "\n";
    return text;
}

void Console::rebuildHistoryText()
{
    const std::string text = historyText();
    // Counted as the glyphs the font writes, so that no unwritten vertex is ever drawn.
    historyCharacterCount = TextureFont::glyphCount(text);
    releaseText(historyStaticText);
    // Without a device only the count changes and no buffer is made.
    if (device)
        historyStaticText = font.createStaticText(historyLeft, historyTop, text.c_str(), textColour,
                                                  nullptr, nullptr);
}

void Console::rebuildTips(const std::string& text)
{
    tipList.clear();
    // The tips depend on the text. With no dot they are the objects it begins. With a dot but no
    // "(" they are that object's methods it begins, each ending in "(". With a "(" they are the
    // named method with its argument hint.
    const size_t dot = text.find('.');
    for (const CommandRow& row : CommandTable::rows()) {
        if (dot == std::string::npos) {
            if (row.object.starts_with(text))
                tipList.push_back(std::string(row.object) + ".");
            continue;
        }
        const std::string_view object = std::string_view(text).substr(0, dot);
        const std::string_view rest = std::string_view(text).substr(dot + 1);
        if (row.object != object)
            continue;
        const size_t parenthesis = rest.find('(');
        if (parenthesis == std::string_view::npos) {
            // "camera.set" gives "camera.setPosition(", "camera.setLookAt(" and
            // "camera.setFieldOfView(".
            if (row.method.starts_with(rest))
                tipList.push_back(std::string(object) + "." + std::string(row.method) + "(");
        } else if (row.method == rest.substr(0, parenthesis)) {
            tipList.push_back(std::string(object) + "." + std::string(row.method) +
                              std::string(row.argumentHint));
        }
    }
    std::sort(tipList.begin(), tipList.end());
    // The object tips repeat once per method row ("camera." seven times), and unique drops only
    // adjacent copies, so the sort must come first.
    tipList.erase(std::unique(tipList.begin(), tipList.end()), tipList.end());

    std::string tipsText;
    for (const std::string& tip : tipList)
        tipsText += tip + "\n";
    tipsCharacterCount = TextureFont::glyphCount(tipsText);
    releaseText(tipsStaticText);
    release(tipsBackground);
    // With no tips there is no box, and drawBackground skips the null buffer.
    if (tipList.empty() || !device)
        return;
    float width = 0;
    float height = 0;
    tipsStaticText =
        font.createStaticText(tipsLeft, tipsTop, tipsText.c_str(), textColour, &width, &height);
    // The box is the tips text at (10, 175), widened by 5 on each side: 5 = 10 − 5, 170 = 175 − 5,
    // and width + 15 = 10 + width + 5.
    createBoxBuffer(device, 5, 170, width + 15, height + 180, &tipsBackground);
}
