// The water page's sea-depth overlay: alphas over depths, the untouched overlay for pictures and
// heightmaps it cannot paint, and a restart or cancel while a pass runs.
#include "engine/water/seadepththread.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

namespace {

// A picture no pass has touched: dark grey, alpha 77.
constexpr ImageColor untouched{1, 2, 3, 77};

Image makeOverlay(int side, int bits = 24, bool alpha = true)
{
    Image overlay;
    overlay.create(side, side, bits);
    if (alpha)
        overlay.alphaCreate();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            overlay.setPixelColor(x, y, untouched, true);
    return overlay;
}

bool isUntouched(const Image& overlay, int x, int y)
{
    const ImageColor pixel = overlay.pixelColor(x, y);
    return pixel.r == 1 && pixel.b == 3 && overlay.alpha(x, y) == 77;
}

} // namespace

TEST(SeaDepthThreadTest, AlphaGrowsWithTheDepthFromSixtyThree)
{
    struct Case
    {
        float depth;
        int transparency, alpha;
    };
    const Case cases[] = {{0.001f, 50, 63}, {100, 95, 120}, {1000, 100, 63}};
    for (const Case& c : cases)
        EXPECT_EQ(SeaDepthThread::alphaForDepth(c.depth, c.transparency), c.alpha) << c.depth;
}

TEST(SeaDepthThreadTest, PaintsDeepBlueBelowTheLevelAndClearAtAndAboveIt)
{
    TemporaryDirectory directory;
    // 0 to 255 metres: the grey level is the height in metres; the left half lies at 0 m, the
    // right half at 200 m, one sample exactly at 100 m.
    const Heightmap heightmap = writeHeightmap("engine", 32, [](int x, int y) {
        return x == 5 && y == 5 ? 100 : x < 16 ? 0 : 200;
    });
    Image overlay = makeOverlay(32);
    SeaDepthThread thread;
    thread.start(&heightmap, &overlay, 100.0f, 95, 0x2020ff);
    thread.wait();
    const ImageColor deep = overlay.pixelColor(3, 20);
    EXPECT_EQ(deep.r, 0);
    EXPECT_EQ(deep.g, 0);
    EXPECT_EQ(deep.b, 200);
    EXPECT_EQ(overlay.alpha(3, 20), 120); // 100 m deep at transparency 95
    for (auto [x, y] : {std::pair{5, 5}, std::pair{20, 3}}) {
        EXPECT_EQ(overlay.alpha(x, y), 0);
        EXPECT_EQ(overlay.pixelColor(x, y).b, 0);
    }

    // At 0 m over ground whose lowest point is 0 m nothing is sea.
    thread.start(&heightmap, &overlay, 0.0f, 50, 0);
    thread.wait();
    EXPECT_EQ(overlay.alpha(3, 20), 0);
}

TEST(SeaDepthThreadTest, LeavesOverlaysItCannotPaintAlone)
{
    TemporaryDirectory directory;
    const Heightmap flat = writeHeightmap("engine", 16, [](int, int) { return 0; });
    const Heightmap empty("missing/", "heightmap.png");
    ASSERT_EQ(empty.getSize(), 0);
    struct Case
    {
        const Heightmap* heightmap;
        Image overlay;
    };
    Case cases[] = {{&empty, makeOverlay(16)},
                    {&flat, makeOverlay(16, 24, false)},
                    {&flat, makeOverlay(16, 8, true)}};
    SeaDepthThread thread;
    for (Case& c : cases) {
        const ImageColor before = c.overlay.pixelColor(4, 4);
        const uint8_t alphaBefore = c.overlay.alpha(4, 4);
        thread.start(c.heightmap, &c.overlay, 100.0f, 50, 0);
        thread.wait();
        EXPECT_EQ(c.overlay.pixelColor(4, 4).b, before.b);
        EXPECT_EQ(c.overlay.alpha(4, 4), alphaBefore);
    }
}

TEST(SeaDepthThreadTest, RestartWhileAPassRunsEndsItFirstAndCancelBeforeItBeginsHolds)
{
    TemporaryDirectory directory;
    constexpr int side = 1024;
    const Heightmap heightmap = writeHeightmap("engine", side, [](int, int) { return 0; });
    Image overlay = makeOverlay(side);
    SeaDepthThread thread;
    // Cancelled at once, the pass stops long before the last row.
    thread.start(&heightmap, &overlay, 10.0f, 50, 0);
    thread.cancel();
    thread.wait();
    EXPECT_TRUE(isUntouched(overlay, side - 1, side - 1));

    // A start during a pass waits for it, then paints the whole overlay with the new values.
    thread.start(&heightmap, &overlay, 10.0f, 50, 0);
    thread.start(&heightmap, &overlay, 100.0f, 95, 0);
    EXPECT_TRUE(thread.isRunning() || !isUntouched(overlay, side - 1, side - 1));
    thread.wait();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{side - 1, side - 1}, std::pair{400, 700}})
        EXPECT_EQ(overlay.alpha(x, y), 120);
}

TEST(SeaDepthThreadTest, DestroyingARunningThreadWaitsForItsPass)
{
    TemporaryDirectory directory;
    const Heightmap heightmap = writeHeightmap("engine", 512, [](int, int) { return 0; });
    Image overlay = makeOverlay(512);
    // A thread object destroyed while it runs would abort the program; this one cancels its
    // pass and waits for it.
    SeaDepthThread thread;
    thread.start(&heightmap, &overlay, 10.0f, 50, 0);
}
