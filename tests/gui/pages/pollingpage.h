// A stand-in page that counts the timer events a poll of it claims, for the tests of the poll
// helpers of the editor pages.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimerEvent>
#include <QWidget>

#include <functional>

class PollingPage : public QWidget
{
public:
    // Processes events until a claimed timer event has come, for at most a second.
    bool waitForPoll()
    {
        polls = 0;
        QElapsedTimer clock;
        clock.start();
        while (polls == 0 && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return polls > 0;
    }

    std::function<bool(const QTimerEvent&)> claims;
    int polls = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        if (claims && claims(*event))
            ++polls;
    }
};
