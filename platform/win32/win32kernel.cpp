// The program's module handle, MulDiv, the clocks, Sleep and debugger output of win32.h.
#include "win32.h"

#include "win32testhooks.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds of the monotonic clock, or of the tests' stand-in.
LONGLONG counterNow()
{
    if (const auto hook = win32test::hooks::performanceCounterHook())
        return hook();
    return LONGLONG(std::chrono::nanoseconds(Clock::now().time_since_epoch()).count());
}

// Any fixed non-null value serves: the handle only identifies the running program.
const HMODULE programModule = reinterpret_cast<HMODULE>(std::intptr_t(0x400000));

} // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    return moduleName ? nullptr : programModule;
}

INT MulDiv(INT number, INT numerator, INT denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(number) * numerator;
    const std::int64_t divisor = denominator;
    // Half the divisor moves the quotient away from zero before the division truncates.
    const std::int64_t result = (product >= 0) == (divisor > 0) ? (product + divisor / 2) / divisor
                                                                : (product - divisor / 2) / divisor;
    if (result > std::numeric_limits<INT>::max() || result < std::numeric_limits<INT>::min())
        return -1;
    return INT(result);
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = LONGLONG(std::nano::den);
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = counterNow();
    return TRUE;
}

DWORD timeGetTime()
{
    return DWORD(std::uint64_t(counterNow() / 1000000));
}

void Sleep(DWORD milliseconds)
{
    win32test::hooks::countSleep(milliseconds);
    if (const auto hook = win32test::hooks::sleepHook()) {
        hook(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
