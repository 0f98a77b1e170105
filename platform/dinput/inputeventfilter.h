// The application-wide event filter that keeps the input state: key presses and releases by DIK
// code (auto-repeat ignored), mouse buttons, relative movement from pointer positions, and every
// key and button released when the application loses the focus. Presses count only in the windows
// the devices take input from; releases count in every window. One filter per application, owned
// by the application object (Qt parent); installed on the GUI thread by the first DirectInput
// object.
#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class QKeyEvent;
class QMouseEvent;

class InputEventFilter final : public QObject
{
public:
    // Installs the filter on the running application once; false when there is no application or
    // the caller is not on its thread.
    static bool ensureInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputEventFilter(QObject* application);

    void keyEvent(const QObject* watched, const QKeyEvent& event, bool down);
    void mouseEvent(const QObject* watched, const QMouseEvent& event);
    void focusLost();

    std::optional<QPointF> lastPointerPosition;
};
