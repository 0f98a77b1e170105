// Test stand-in for the main dialog of the editor pages: records every lock and unlock of the
// other tabs and can claim that the window is minimised or closing.
#pragma once

#include "gui/pages/pagehost.h"

#include <vector>

class RecordingHost : public PageHost
{
public:
    void setOtherTabsEnabled(const QWidget*, bool on) override { lockCalls.push_back(on); }
    bool isMainWindowMinimised() const override { return minimised; }
    bool isMainWindowClosing() const override { return closing; }

    // The last call's value; true before any call.
    bool tabsEnabled() const { return lockCalls.empty() || lockCalls.back(); }

    std::vector<bool> lockCalls;
    bool minimised = false;
    bool closing = false;
};
