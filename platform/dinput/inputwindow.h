// A window whose presses count for the DirectInput devices while the registration lives: the
// devices' cooperative window and the windows Direct3D devices present into (the render target, the
// full-screen window). A key or button pressed in any other window (a message box, a dialog) counts
// for no device, as a foreground device gets no input while another window is active. Owned by the
// device or presenter that registers the window; GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

class InputWindow
{
public:
    // Registers the top-level window of the widget.
    explicit InputWindow(QWidget* widget);
    ~InputWindow();
    InputWindow(const InputWindow&) = delete;
    InputWindow& operator=(const InputWindow&) = delete;

    // True when the widget is in a registered top-level window.
    static bool takesInput(const QWidget& receiver);

private:
    QPointer<QWidget> widget;
};
