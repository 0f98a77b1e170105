// A DirectInput keyboard acquired on a window of its own, for device tests that feed the engine's
// Input with keys through dinputtest; released with the object.
#pragma once

#include "dinput.h"
#include "dinputtest.h"
#include "win32.h"
#include "windowhandles.h"

#include <gtest/gtest.h>

#include <QWidget>

class TestKeyboard
{
public:
    // Check HasFatalFailure afterwards: the device is null when a step failed.
    TestKeyboard() { open(); }
    ~TestKeyboard()
    {
        if (created) {
            created->Unacquire();
            created->Release();
        }
        if (directInput)
            directInput->Release();
        dinputtest::resetAll();
    }
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    IDirectInputDevice8* device = nullptr;

private:
    void open()
    {
        dinputtest::resetAll();
        ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                     IID_IDirectInput8A, reinterpret_cast<LPVOID*>(&directInput),
                                     nullptr),
                  DI_OK);
        ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &created, nullptr), DI_OK);
        ASSERT_EQ(created->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(created->SetCooperativeLevel(windowhandles::handleFor(&window),
                                               DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
                  DI_OK);
        ASSERT_EQ(created->Acquire(), DI_OK);
        device = created;
    }

    QWidget window;
    IDirectInput8* directInput = nullptr;
    IDirectInputDevice8* created = nullptr;
};
