// DirectInput set up as the engine sets it up: a keyboard and mouse on a top-level window of their
// own, non-exclusive and in the background, both acquired; released with the object.
#pragma once

#include "dinput.h"
#include "dinputtest.h"
#include "win32.h"
#include "windowhandles.h"

#include <gtest/gtest.h>

#include <QWidget>

class TestInputDevices
{
public:
    // Check HasFatalFailure afterwards: the devices are not ready when a step failed.
    TestInputDevices() { open(); }
    ~TestInputDevices()
    {
        for (IDirectInputDevice8* device : {keyboard, mouse}) {
            if (device) {
                device->Unacquire();
                device->Release();
            }
        }
        if (directInput)
            directInput->Release();
        dinputtest::resetAll();
    }
    TestInputDevices(const TestInputDevices&) = delete;
    TestInputDevices& operator=(const TestInputDevices&) = delete;

    QWidget window;
    IDirectInput8* directInput = nullptr;
    IDirectInputDevice8* keyboard = nullptr;
    IDirectInputDevice8* mouse = nullptr;

private:
    void open()
    {
        dinputtest::resetAll();
        ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                     IID_IDirectInput8A, reinterpret_cast<LPVOID*>(&directInput),
                                     nullptr),
                  DI_OK);
        ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
        ASSERT_EQ(directInput->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
        ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
        for (IDirectInputDevice8* device : {keyboard, mouse}) {
            ASSERT_EQ(device->SetCooperativeLevel(windowhandles::handleFor(&window),
                                                  DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
                      DI_OK);
            ASSERT_EQ(device->Acquire(), DI_OK);
        }
    }
};
