// Test helper for GUI tests that run the real engine on the headless device: the layer's test
// switches start and end cleared, sleeps return at once, the engine's clock moves one frame of
// frameSeconds at each reading (every frame reads it once), so that game time runs by frames and
// not by the machine's speed, and message boxes are answered with OK and recorded.
#pragma once

#include "d3d9test.h"
#include "dinputtest.h"
#include "win32test.h"

#include <QMessageBox>
#include <QStringList>

class EngineHooks
{
public:
    EngineHooks()
    {
        resetAll();
        win32test::setSleepHook([](DWORD) {});
        win32test::setPerformanceCounterHook([this] {
            ++clockReadings;
            return clockNanoseconds += LONGLONG(frameSeconds * 1e9);
        });
        win32test::setMessageBoxHook([this](const win32test::MessageBoxRequest& request) {
            boxes << request.text;
            return QMessageBox::Ok;
        });
    }
    ~EngineHooks() { resetAll(); }
    EngineHooks(const EngineHooks&) = delete;
    EngineHooks& operator=(const EngineHooks&) = delete;

    // Frames the engine has timed: one reading of the clock each, besides one at each start.
    int framesTimed() const { return clockReadings; }

    // The texts of the message boxes shown, in order.
    QStringList boxes;
    double frameSeconds = 0.05;

private:
    static void resetAll()
    {
        d3d9test::resetAll();
        dinputtest::resetAll();
        win32test::resetAll();
    }

    LONGLONG clockNanoseconds = 0;
    int clockReadings = 0;
};
