// The layer's side of the Win32 test interface: the hooks and records that the Win32 calls consult.
// Process-wide, guarded by one lock; the hooks are called outside it.
#pragma once

#include "win32test.h"

namespace win32test::hooks {

void countSleep(DWORD milliseconds);
std::function<void(DWORD)> sleepHook();
void countPeekMessage();
void countTranslateMessage();
void countDispatchMessage();
std::function<void()> dispatchHook();
void recordWindowCall(const WindowCall& call);
std::function<QMessageBox::StandardButton(const MessageBoxRequest&)> messageBoxHook();
std::function<std::optional<SaveDialogChoice>(const SaveDialogRequest&)> saveDialogHook();
std::function<void(const std::string&, const std::vector<std::string>&)> execHook();

} // namespace win32test::hooks
