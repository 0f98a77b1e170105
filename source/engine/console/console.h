// The console of the 3D view: a half-transparent box with the newest eight messages, the input
// line and the completion tips of the command language. Owned by the engine and reached through
// gConsole; GUI thread only. It owns the keyboard exclusively while it is open.
#pragma once

#include "engine/common/stateblockpair.h"
#include "engine/texturefont.h"

#include "dinput.h"

#include <string>
#include <vector>

class Keyboard;

class Console
{
public:
    static constexpr int shownMessages = 8;
    // Opens and closes the console.
    static constexpr int toggleKey = DIK_GRAVE;

    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Builds the font, the history box and the state blocks on the device and starts closed and
    // empty. Returns 0 or the failing Direct3D status.
    int createGeometry(IDirect3DDevice9* device);
    // Releases the keyboard and every device object and erases the messages. Returns 0.
    int destroyGeometry();
    // Handles this frame's keys; returns the line entered with Return in this frame, or "".
    std::string update();
    // Draws the console when it is open. Returns 0 or the failing Direct3D status.
    int render();
    // Appends a message and scrolls to the newest eight. Returns 0.
    int addMessage(const std::string& text);
    bool open();
    bool close();

    bool isOpen() const { return opened; }
    bool cursorVisible() const { return cursorShown; }
    const std::string& inputLine() const { return line; }
    const std::vector<std::string>& messages() const { return messageList; }
    const std::vector<std::string>& tips() const { return tipList; }
    int scrollOffset() const { return firstShownMessage; }
    // The text of the history box: the shown messages, each ending in a newline, below as many
    // empty lines as there are fewer than eight messages.
    std::string historyText() const;

private:
    void rebuildHistoryText();
    void rebuildTips(const std::string& text);
    void completeFromTips();
    void handleEditingKeys(std::string& entered);
    bool pressed(int code) const;
    int drawBackground(IDirect3DVertexBuffer9* background, const char* failure);
    // The static texts, the boxes, the state blocks and the font's device objects.
    void releaseDeviceObjects();

    std::vector<std::string> messageList;
    int firstShownMessage = 0;
    IDirect3DVertexBuffer9* historyStaticText = nullptr;
    int historyCharacterCount = 0;
    IDirect3DVertexBuffer9* historyBackground = nullptr;
    std::vector<std::string> tipList;
    IDirect3DVertexBuffer9* tipsStaticText = nullptr;
    int tipsCharacterCount = 0;
    IDirect3DVertexBuffer9* tipsBackground = nullptr;
    IDirect3DDevice9* device = nullptr;
    Keyboard* keyboard = nullptr;
    TextureFont font;
    StateBlockPair states;
    bool opened = false;
    std::string line;
    std::vector<std::string> commandHistory;
    // Index into commandHistory; its size means past the last entry.
    size_t historyPosition = 0;
    bool cursorShown = false;
    float blinkTime = 0;
};

extern Console* gConsole;
