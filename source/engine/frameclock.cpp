#include "engine/frameclock.h"

FrameClock::FrameClock(Now now) : now(std::move(now)) {}

double FrameClock::command(int code)
{
    if (code != Reset && code != Elapsed)
        return 0;
    const std::chrono::nanoseconds current = now();
    const std::chrono::nanoseconds previous = last;
    last = current;
    if (code == Reset)
        return 0;
    return double((long double)(current - previous).count() / 1e9L);
}

double frameTimer(int command)
{
    static FrameClock clock([] { return std::chrono::steady_clock::now().time_since_epoch(); });
    return clock.command(command);
}
