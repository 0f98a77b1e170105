// The test interface of the Win32 layer: a hook that stands in for the clocks, counts of Sleep
// and message-pump calls with hooks that replace the wait or observe each dispatch, the record of
// CloseWindow and ShowWindow calls, hooks that stand in for the user at message boxes and the save
// dialog and for the exec step of a restart, and the toolkit font behind a GDI font. Settings are
// process-wide; resetAll clears them.
#pragma once

#include "win32gdi.h"
#include "win32types.h"

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace win32test {

struct CallCounts
{
    UINT sleep = 0;
    DWORD sleptMilliseconds = 0;
    UINT peekMessage = 0;
    UINT translateMessage = 0;
    UINT dispatchMessage = 0;
};
CallCounts callCounts();

// Replaces the reading of the performance counter (its units are nanoseconds), and with it the
// milliseconds of timeGetTime; null restores the monotonic clock.
using CounterHook = std::function<LONGLONG()>;
void setPerformanceCounterHook(CounterHook hook);

// Replaces the wait of Sleep (the call is still counted); null restores real waiting.
using SleepHook = std::function<void(DWORD milliseconds)>;
void setSleepHook(SleepHook hook);
// Runs at each DispatchMessageA after the pending events were processed.
using DispatchHook = std::function<void()>;
void setDispatchHook(DispatchHook hook);

enum class WindowCallKind
{
    Close,
    Show,
};
struct WindowCall
{
    HWND window;
    WindowCallKind kind;
    INT showCommand; // ShowWindow only
};
std::vector<WindowCall> windowCalls();

// What a message box asks and which buttons it offers; the hook answers with the button pressed.
struct MessageBoxRequest
{
    QWidget* owner;
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};
using MessageBoxHook = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
void setMessageBoxHook(MessageBoxHook hook);

// What the save dialog shows; the hook answers with the chosen path and the index of the filter
// left selected, or nothing for cancel.
struct SaveDialogRequest
{
    QWidget* owner;
    QString title;
    QString directory;
    QString proposedName;
    QStringList nameFilters;
    int selectedFilter; // index into nameFilters
    bool confirmOverwrite;
};
struct SaveDialogChoice
{
    QString path;
    int selectedFilter;
};
using SaveDialogHook = std::function<std::optional<SaveDialogChoice>(const SaveDialogRequest&)>;
void setSaveDialogHook(SaveDialogHook hook);

// Replaces the exec step of _execl: the hook receives the binary and the whole argument list, and
// _execl returns -1 afterwards as for a start that failed.
using ExecHook =
    std::function<void(const std::string& binary, const std::vector<std::string>& arguments)>;
void setExecHook(ExecHook hook);

// The toolkit font a GDI font was made into; the default font for unknown handles.
QFont fontOf(HFONT font);

// Clears the counts, the records and every hook.
void resetAll();

} // namespace win32test
