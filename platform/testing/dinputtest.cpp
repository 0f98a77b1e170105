/*
 * Routes injected keys, buttons and mouse movement into the shared InputState singleton, and keeps
 * the fault switches in a function-local static that resetAll sets back to defaults.
 */
#include "dinputtest.h"

#include "inputstate.h"

namespace dinputtest {

FaultSwitches& faults()
{
    static FaultSwitches switches;
    return switches;
}

void pressKey(int code)
{
    InputState::instance().setKey(code, true);
}

void releaseKey(int code)
{
    InputState::instance().setKey(code, false);
}

void setMouseButton(int index, bool down)
{
    InputState::instance().setButton(index, down);
}

void moveMouse(LONG dx, LONG dy)
{
    InputState::instance().moveMouse(dx, dy);
}

void resetAll()
{
    faults() = FaultSwitches{};
    InputState::instance().releaseAll();
}

} // namespace dinputtest
