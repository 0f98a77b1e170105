// The layer's side of the Win32 test interface: the hooks and records that the Win32 calls consult.
// Process-wide, guarded by one lock; the hooks are called outside it.
#pragma once

#include "win32test.h"

namespace win32test::hooks {

CounterHook performanceCounterHook();
void countSleep(DWORD milliseconds);
SleepHook sleepHook();
void countPeekMessage();
void countTranslateMessage();
void countDispatchMessage();
DispatchHook dispatchHook();
void recordWindowCall(const WindowCall& call);
MessageBoxHook messageBoxHook();
SaveDialogHook saveDialogHook();
ExecHook execHook();

} // namespace win32test::hooks
