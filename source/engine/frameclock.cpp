/*
 * Measures frame times in seconds from a nanosecond clock given at construction. Reset and Elapsed
 * each read the clock and store the reading, and Elapsed also returns the gap since the stored
 * one.
 */
#include "engine/frameclock.h"

#include "win32.h"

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
    // Example: stored 2,000,000,000 ns and current 2,016,666,667 ns give 0.016666667 seconds.
    return double((long double)(current - previous).count() / 1e9L);
}

namespace {

// The performance counter, or the millisecond clock where there is none.
std::chrono::nanoseconds systemNow()
{
    LARGE_INTEGER frequency{};
    LARGE_INTEGER count{};
    // count times 1e9 is formed in long double, outside the 64-bit integer range.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 &&
        QueryPerformanceCounter(&count))
        return std::chrono::nanoseconds(
            LONGLONG((long double)count.QuadPart * 1e9L / (long double)frequency.QuadPart));
    return std::chrono::milliseconds(timeGetTime());
}

} // namespace

double frameTimer(int command)
{
    static FrameClock clock(systemNow);
    return clock.command(command);
}
