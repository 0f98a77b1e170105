// The message pump, the window calls and the message boxes of win32.h, on the toolkit.
#include "win32.h"

#include "guithread.h"
#include "win32testhooks.h"
#include "windowhandles.h"

#include <QApplication>
#include <QWidget>

#include <array>
#include <utility>

namespace {

QString fromEightBit(LPCSTR text)
{
    // Uses the local 8-bit encoding; a null pointer gives an empty string.
    return text ? QString::fromLocal8Bit(text) : QString();
}

std::optional<QMessageBox::StandardButtons> messageBoxButtons(UINT type)
{
    // The low four bits pick the buttons; any other value gives none, which makes MessageBoxA
    // return 0.
    switch (type & 0x0F) {
    case MB_OK:
        return QMessageBox::Ok;
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return std::nullopt;
    }
}

QMessageBox::Icon messageBoxIcon(UINT type)
{
    // Bits 4 to 7 pick the icon, and flags in higher bits are ignored.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

INT buttonId(QMessageBox::StandardButton button)
{
    constexpr std::array<std::pair<QMessageBox::StandardButton, INT>, 4> ids{{
        {QMessageBox::Ok, IDOK},
        {QMessageBox::Cancel, IDCANCEL},
        {QMessageBox::Yes, IDYES},
        {QMessageBox::No, IDNO},
    }};
    for (const auto& [standard, id] : ids) {
        if (standard == button)
            return id;
    }
    // Any other button, including none at all, maps to IDCANCEL.
    return IDCANCEL;
}

QMessageBox::StandardButton runMessageBox(const win32test::MessageBoxRequest& request)
{
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT)
{
    // Counted before the checks, so failing calls are counted as well.
    win32test::hooks::countPeekMessage();
    if (!message || !onGuiThread())
        return FALSE;
    *message = MSG{nullptr, WM_NULL};
    return TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    win32test::hooks::countTranslateMessage();
    // Nothing is translated, and FALSE tells the caller no character message was produced.
    return FALSE;
}

INT_PTR DispatchMessageA(const MSG* message)
{
    win32test::hooks::countDispatchMessage();
    if (!message || !onGuiThread())
        return 0;
    // Pending toolkit events run here, once for each pumped message.
    QCoreApplication::processEvents();
    // The hook runs only after the events have been processed.
    if (const auto hook = win32test::hooks::dispatchHook())
        hook();
    return 0;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    const QWidget* widget = windowhandles::widgetFor(window);
    if (!widget || !rect)
        return FALSE;
    *rect = RECT{0, 0, widget->width(), widget->height()};
    return TRUE;
}

BOOL CloseWindow(HWND window)
{
    // Recorded before the handle is looked up, so calls on unknown windows are recorded too.
    win32test::hooks::recordWindowCall({window, win32test::WindowCallKind::Close, 0});
    QWidget* widget = windowhandles::widgetFor(window);
    if (!widget)
        return FALSE;
    // The window is minimised, not destroyed.
    widget->showMinimized();
    return TRUE;
}

BOOL ShowWindow(HWND window, INT command)
{
    win32test::hooks::recordWindowCall({window, win32test::WindowCallKind::Show, command});
    QWidget* widget = windowhandles::widgetFor(window);
    if (!widget)
        return FALSE;
    // The result is the visibility before the command, so it must be read before anything changes.
    const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        widget->showNormal();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        widget->showMaximized();
        break;
    case SW_SHOW:
        widget->show();
        break;
    // An unlisted command changes nothing but still returns the previous visibility.
    default:
        break;
    }
    return wasVisible;
}

INT MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const auto buttons = messageBoxButtons(type);
    // Needs a widgets application and the GUI thread; an unsupported button set also gives 0.
    if (!buttons || !qobject_cast<QApplication*>(QCoreApplication::instance()) || !onGuiThread())
        return 0;
    const win32test::MessageBoxRequest request{windowhandles::widgetFor(owner),
                                               fromEightBit(caption), fromEightBit(text),
                                               messageBoxIcon(type), *buttons};
    const auto hook = win32test::hooks::messageBoxHook();
    // When a hook is set, it answers in place of a real message box.
    return buttonId(hook ? hook(request) : runMessageBox(request));
}
