// The engine's frame timer: seconds of the last frame in real and game time, and statistics over
// the last 20 frames for the status line. Owned by the engine and reached through gTimer. GUI
// thread only.
#pragma once

#include "engine/frameclock.h"
#include "engine/statusprovider.h"

#include <deque>
#include <functional>
#include <string>

class Timer : public StatusProvider
{
public:
    static constexpr size_t storedFrames = 20;

    // clock answers frameTimer's commands; tests pass a clock of their own.
    explicit Timer(std::function<double(int)> clock = frameTimer);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Clears the statistics, sets the game-time factor to 1 and starts measuring from now.
    int reset();
    // Measures the frame that just ended. Always returns 0.
    int update();
    // A negative factor stops game time (stored as 0).
    void setGameTimeFactor(float factor);
    std::string getStatusText() override;

    float frameTime = 0;
    float gameFrameTime = 0;
    float averageFrameTime = 0;
    float minimumFrameTime = 0;
    float maximumFrameTime = 0;
    float gameTimeFactor = 1;
    std::deque<float> lastFrameTimes;

private:
    std::function<double(int)> clock;
};

extern Timer* gTimer;
