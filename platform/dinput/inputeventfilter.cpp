#include "inputeventfilter.h"

#include "guithread.h"
#include "inputstate.h"
#include "inputwindow.h"
#include "keycodes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cmath>

namespace {

// DirectInput's button order: left, right, middle, then the two side buttons.
constexpr std::array<Qt::MouseButton, 5> buttonOrder{
    Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton};

// A press reaches the devices when it was delivered to one of their windows; the pass through the
// window system's window before the widget's decides nothing.
bool pressCounts(const QObject* watched)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && InputWindow::takesInput(*widget);
}

} // namespace

bool InputEventFilter::ensureInstalled()
{
    if (!onGuiThread())
        return false;
    // The filter is a child of the application: a new application gets a new filter.
    static QPointer<InputEventFilter> installed;
    if (!installed) {
        QCoreApplication* application = QCoreApplication::instance();
        installed = new InputEventFilter(application);
        application->installEventFilter(installed);
    }
    return true;
}

InputEventFilter::InputEventFilter(QObject* application) : QObject(application) {}

// An event travels from the window to the widget and up its parents, passing this filter at each
// step; every update below is idempotent, so the repeated passes change nothing.
bool InputEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        keyEvent(watched, *static_cast<QKeyEvent*>(event), true);
        break;
    case QEvent::KeyRelease:
        keyEvent(watched, *static_cast<QKeyEvent*>(event), false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        mouseEvent(watched, *static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Leave:
        // The pointer left one of the program's windows: its next position outside them is
        // unknown, so the next move starts afresh instead of jumping.
        if (watched->isWindowType())
            lastPointerPosition.reset();
        break;
    case QEvent::ApplicationDeactivate:
        focusLost();
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
            Qt::ApplicationActive)
            focusLost();
        break;
    default:
        break;
    }
    return false;
}

void InputEventFilter::keyEvent(const QObject* watched, const QKeyEvent& event, bool down)
{
    if (event.isAutoRepeat() || (down && !pressCounts(watched)))
        return;
    if (const int code = keycodes::dikFor(event))
        InputState::instance().setKey(code, down);
}

void InputEventFilter::mouseEvent(const QObject* watched, const QMouseEvent& event)
{
    InputState& state = InputState::instance();
    const bool pressesCount = pressCounts(watched);
    for (std::size_t index = 0; index < buttonOrder.size(); ++index) {
        const bool down = event.buttons() & buttonOrder[index];
        if (!down || pressesCount)
            state.setButton(int(index), down);
    }

    const QPointF position = event.globalPosition();
    if (lastPointerPosition) {
        const QPointF delta = position - *lastPointerPosition;
        const auto dx = std::lround(delta.x());
        const auto dy = std::lround(delta.y());
        state.moveMouse(dx, dy);
        // Keep the rounding remainder so slow sub-pixel movement is not lost.
        lastPointerPosition = *lastPointerPosition + QPointF(double(dx), double(dy));
    } else {
        lastPointerPosition = position;
    }
}

void InputEventFilter::focusLost()
{
    InputState::instance().releaseAll();
    lastPointerPosition.reset();
}
