/*
 * Checks FrameClock and Timer against a time source that the tests move by hand. FrameClock
 * answers integer commands: Reset stores the current time and returns 0, and Elapsed returns the
 * seconds since the stored time and stores the new time. The fixture's Timer reaches that clock
 * through a command function, so each frame() moves the clock and then runs update(), whose frame
 * times, statistics over the last twenty frames, game time factor and status text the tests read
 * back. gTimer is expected to point at the most recently constructed Timer and to be null once it
 * is destroyed.
 */
#include "engine/timer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A timer on a clock the test moves by hand.
class TimerTest : public ::testing::Test
{
protected:
    void advance(std::chrono::nanoseconds step) { now += step; }
    void frame(std::chrono::nanoseconds length)
    {
        advance(length);
        // update() returns 0 on success; a failed ASSERT here only leaves frame(), not the test.
        ASSERT_EQ(timer.update(), 0);
    }

    std::chrono::nanoseconds now = 1000s;
    // Members are built in declaration order, so clock exists before timer, whose command function
    // calls it.
    FrameClock clock{[this] { return now; }};
    Timer timer{[this](int command) { return clock.command(command); }};
};

} // namespace

TEST(FrameClockTest, ResetAnswersZeroAndElapsedTheSecondsSinceTheLastCommand)
{
    std::chrono::nanoseconds now = 5s;
    FrameClock clock([&] { return now; });
    EXPECT_EQ(clock.command(FrameClock::Reset), 0);
    now += 1500ms;
    EXPECT_DOUBLE_EQ(clock.command(FrameClock::Elapsed), 1.5);
    now += 250ns;
    EXPECT_DOUBLE_EQ(clock.command(FrameClock::Elapsed), 250e-9);
    // A second Elapsed at the same instant gives exactly 0, since the previous call stored the
    // time.
    EXPECT_EQ(clock.command(FrameClock::Elapsed), 0);
    // Unknown commands leave the stored time alone.
    now += 1s;
    // Command 3 returns 0 and keeps the stored time, so the next Elapsed covers both seconds,
    // giving 2.0.
    EXPECT_EQ(clock.command(3), 0);
    now += 1s;
    EXPECT_DOUBLE_EQ(clock.command(FrameClock::Elapsed), 2.0);
}

TEST(FrameClockTest, ProcessClockStartsAfterReset)
{
    // frameTimer runs on the process's real clock, so only loose bounds are checked.
    EXPECT_EQ(frameTimer(FrameClock::Reset), 0);
    const double elapsed = frameTimer(FrameClock::Elapsed);
    EXPECT_GE(elapsed, 0);
    EXPECT_LT(elapsed, 60);
}

TEST_F(TimerTest, GlobalPointerDesignatesTheTimer)
{
    EXPECT_EQ(gTimer, &timer);
    {
        Timer other;
        EXPECT_EQ(gTimer, &other);
    }
    EXPECT_EQ(gTimer, nullptr);
}

TEST_F(TimerTest, FirstUpdateMeasuresFromTheReset)
{
    advance(3s); // time before the reset does not count
    timer.reset();
    frame(40ms);
    EXPECT_FLOAT_EQ(timer.frameTime, 0.04f);
    EXPECT_FLOAT_EQ(timer.averageFrameTime, 0.04f);
    EXPECT_FLOAT_EQ(timer.minimumFrameTime, 0.04f);
    EXPECT_FLOAT_EQ(timer.maximumFrameTime, 0.04f);
}

TEST_F(TimerTest, StatisticsCoverTheLastTwentyFrames)
{
    timer.reset();
    for (int i = 1; i <= 25; ++i)
        frame(std::chrono::milliseconds(i == 13 ? 2 : i));
    // Frames 6 to 25 remain; frame 13 took 2 ms.
    ASSERT_EQ(timer.lastFrameTimes.size(), 20u);
    EXPECT_FLOAT_EQ(timer.lastFrameTimes.front(), 0.006f);
    EXPECT_FLOAT_EQ(timer.lastFrameTimes.back(), 0.025f);
    EXPECT_FLOAT_EQ(timer.minimumFrameTime, 0.002f);
    EXPECT_FLOAT_EQ(timer.maximumFrameTime, 0.025f);
    // Frames 1 to 25 sum to 325 ms; dropping frames 1 to 5 leaves 310, and replacing frame 13 by 2
    // ms leaves 299 ms over 20 frames, 14.95 ms.
    EXPECT_NEAR(timer.averageFrameTime, (310 - 13 + 2) / 20.0 / 1000, 1e-7);

    timer.reset();
    // A reset clears the history, so the next 10 ms frame alone sets the maximum and the average.
    EXPECT_TRUE(timer.lastFrameTimes.empty());
    frame(10ms);
    EXPECT_FLOAT_EQ(timer.maximumFrameTime, 0.01f);
    EXPECT_FLOAT_EQ(timer.averageFrameTime, 0.01f);
}

TEST_F(TimerTest, GameTimeFactorScalesGameTimeOnly)
{
    struct Case
    {
        float factor;
        float stored;
        float gameFrameTime;
    } cases[] = {{0.5f, 0.5f, 0.01f}, {-2, 0, 0}, {0, 0, 0}, {3, 3, 0.06f}};
    timer.reset();
    EXPECT_FLOAT_EQ(timer.gameTimeFactor, 1);
    for (const Case& c : cases) {
        timer.setGameTimeFactor(c.factor);
        frame(20ms);
        EXPECT_FLOAT_EQ(timer.gameTimeFactor, c.stored) << c.factor;
        EXPECT_FLOAT_EQ(timer.frameTime, 0.02f) << c.factor;
        EXPECT_FLOAT_EQ(timer.gameFrameTime, c.gameFrameTime) << c.factor;
    }
    timer.reset();
    // A reset restores factor 1.
    EXPECT_FLOAT_EQ(timer.gameTimeFactor, 1);
}

TEST_F(TimerTest, StatusTextShowsRatesWithTheLongestFrameAsMinimum)
{
    timer.reset();
    frame(10ms);
    frame(40ms);
    frame(25ms);
    // Last frame 25 ms gives 40; average (10 + 40 + 25) / 3 = 25 ms gives 40; the longest frame,
    // 40 ms, gives minFps 25; the shortest, 10 ms, gives maxFps 100; each is padded to three
    // digits.
    EXPECT_EQ(timer.getStatusText(), "fps: 040, avgFps: 040, minFps: 025, maxFps: 100");
}

TEST_F(TimerTest, FrameOfZeroLengthShowsAnInfiniteRate)
{
    timer.reset();
    frame(0ns);
    EXPECT_EQ(timer.frameTime, 0);
    EXPECT_EQ(timer.getStatusText(), "fps: inf, avgFps: inf, minFps: inf, maxFps: inf");
    frame(50ms);
    // After 50 ms: fps 20, average (0 + 50) / 2 = 25 ms gives 40, minFps from the 50 ms frame
    // gives 20, and maxFps from the zero frame stays inf.
    EXPECT_EQ(timer.getStatusText(), "fps: 020, avgFps: 040, minFps: 020, maxFps: inf");
}
