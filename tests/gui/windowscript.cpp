/*
 * Runs a queue of steps against the live application, each step a finder and an action. A 10 ms
 * single-shot timer looks at the front step. It acts once the finder yields a visible window that
 * has not been answered before. Each poll re-arms the timer first, so polling goes on inside any
 * modal loop the action opens. Polling stops once the queue is empty.
 */
#include "windowscript.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>

void WindowScript::add(Finder find, Action act)
{
    steps.push_back({std::move(find), std::move(act)});
}

void WindowScript::answerModal(Action act)
{
    add([] { return QApplication::activeModalWidget(); }, std::move(act));
}

void WindowScript::start()
{
    // The timer belongs to timerContext, so a pending poll is dropped when the script is
    // destroyed.
    QTimer::singleShot(10, &timerContext, [this] { poll(); });
}

bool WindowScript::answered(QWidget* window) const
{
    return std::any_of(answeredWindows.begin(), answeredWindows.end(),
                       [window](const QPointer<QWidget>& known) { return known == window; });
}

void WindowScript::poll()
{
    if (steps.empty())
        return;
    // The next poll is due before the action runs: an action may open a modal loop.
    QTimer::singleShot(10, &timerContext, [this] { poll(); });
    QWidget* window = steps.front().find();
    if (!window || !window->isVisible() || answered(window))
        return;
    answeredWindows.emplace_back(window);
    // Copied before pop_front destroys the step it lives in.
    const Action act = steps.front().act;
    steps.pop_front();
    act(window);
}

void WindowScript::accept(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->accept();
}

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return condition();
}
