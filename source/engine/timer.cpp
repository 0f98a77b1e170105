/*
 * Measures frame times for the engine: update reads the clock's elapsed seconds, keeps the last
 * storedFrames readings and derives their minimum, maximum and mean, while reset restarts the
 * clock and the statistics. gTimer points at the Timer constructed last and is cleared when any
 * Timer is destroyed.
 */
#include "engine/timer.h"

#include <cstdio>

Timer* gTimer = nullptr;

Timer::Timer(std::function<double(int)> clock) : clock(std::move(clock))
{
    gTimer = this;
}

Timer::~Timer()
{
    gTimer = nullptr;
}

int Timer::reset()
{
    frameTime = 0;
    gameFrameTime = 0;
    averageFrameTime = 0;
    minimumFrameTime = 0;
    maximumFrameTime = 0;
    gameTimeFactor = 1;
    lastFrameTimes.clear();
    clock(FrameClock::Reset);
    // The first Elapsed reading after Reset is discarded, so the statistics start with the next
    // update.
    clock(FrameClock::Elapsed);
    return 0;
}

int Timer::update()
{
    frameTime = float(clock(FrameClock::Elapsed));
    lastFrameTimes.push_back(frameTime);
    if (lastFrameTimes.size() > storedFrames)
        lastFrameTimes.pop_front();

    // 1e7 starts above any frame time measured here, so the first stored time becomes the minimum.
    minimumFrameTime = 1e7f;
    maximumFrameTime = 0;
    float sum = 0;
    for (float time : lastFrameTimes) {
        if (time > maximumFrameTime)
            maximumFrameTime = time;
        if (!(time >= minimumFrameTime))
            minimumFrameTime = time;
        sum += time;
    }
    // Never divides by 0, since the frame just pushed is always there; stored times 0.01 and 0.02
    // give 0.015.
    averageFrameTime = sum / float(lastFrameTimes.size());
    gameFrameTime = gameTimeFactor * frameTime;
    return 0;
}

void Timer::setGameTimeFactor(float factor)
{
    gameTimeFactor = factor < 0 ? 0 : factor;
}

// The longest frame gives the lowest rate. A frame time of 0 shows as an infinite rate.
std::string Timer::getStatusText()
{
    char text[128];
    std::snprintf(text, sizeof text, "fps: %03.0f, avgFps: %03.0f, minFps: %03.0f, maxFps: %03.0f",
                  1 / frameTime, 1 / averageFrameTime, 1 / maximumFrameTime, 1 / minimumFrameTime);
    return text;
}
