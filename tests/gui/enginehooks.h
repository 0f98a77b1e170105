// Test helper for GUI tests that run the real engine on the headless device: the layer's test
// switches start and end cleared, sleeps return at once, and message boxes are answered with OK
// and recorded.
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
        win32test::setMessageBoxHook([this](const win32test::MessageBoxRequest& request) {
            boxes << request.text;
            return QMessageBox::Ok;
        });
    }
    ~EngineHooks() { resetAll(); }
    EngineHooks(const EngineHooks&) = delete;
    EngineHooks& operator=(const EngineHooks&) = delete;

    // The texts of the message boxes shown, in order.
    QStringList boxes;

private:
    static void resetAll()
    {
        d3d9test::resetAll();
        dinputtest::resetAll();
        win32test::resetAll();
    }
};
