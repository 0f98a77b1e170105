// The clock behind the engine's frame timing, addressed by command codes: 0 resets, 6 answers the
// seconds since the previous command. frameTimer is the one process-wide clock on the performance
// counter (timeGetTime where there is none), which tests can drive through the layer; tests also
// build their own FrameClock over a clock they move by hand. GUI thread only.
#pragma once

#include <chrono>
#include <functional>

class FrameClock
{
public:
    enum Command
    {
        Reset = 0,
        Elapsed = 6,
    };
    using Now = std::function<std::chrono::nanoseconds()>;

    explicit FrameClock(Now now);

    // Reset: stores the current time, answers 0. Elapsed: stores the current time, answers the
    // seconds since the time stored before. Any other command changes nothing and answers 0.
    double command(int code);

private:
    Now now;
    std::chrono::nanoseconds last{0};
};

// The process-wide frame clock, on std::chrono::steady_clock.
double frameTimer(int command);
