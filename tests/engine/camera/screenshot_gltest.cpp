// The screenshot writer on the headless device: names, crops of the copied display, the written
// BMP and the ways a picture can fail.
#include "engine/camera/screenshot.h"

#include "data/image.h"
#include "data/log.h"
#include "engine/console/console.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"
#include "windowhandles.h"

#include <QCoreApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

// Both colours are D3DCOLOR values in ARGB order; isColour compares only their red, green and blue
// bytes, so the alpha byte never decides a check.
constexpr D3DCOLOR red = 0xFFFF0000;
constexpr D3DCOLOR blue = 0xFF0000FF;

// An 80 x 60 display showing a 64 x 64 frame at its top left: blue with a red 16 x 16 square in
// the frame's top left corner; the rest of the display is black.
class ScreenshotGLTest : public DeviceFixture
{
protected:
    // Each step needs the one before it: the base fixture must have made the device; the display
    // is set to 80 x 60 before anything draws; the blue clear and red quad are presented so the
    // front buffer holds the frame; and createGeometry comes last so it records the 80 x 60 size
    // and the folder the tests read back.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        gLog = &log;
        setDisplay(80, 60);
        std::filesystem::create_directory("screenshots");
        device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        drawScreenQuad(0, 0, 16, 16, red);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        screenshot.createGeometry(device, "./screenshots/");
    }
    // gLog is cleared before the fixture's own log member is destroyed, so the global never points
    // at a dead object.
    void TearDown() override
    {
        gLog = nullptr;
        DeviceFixture::TearDown();
    }

    // Only the adapter profile's display mode changes. A Screenshot that has already run
    // createGeometry keeps its old size until createGeometry runs again, as
    // CopyFailsWhenTheDisplayChangedSize shows.
    static void setDisplay(UINT width, UINT height)
    {
        AdapterProfile profile = d3d9test::adapterProfile();
        profile.displayMode.Width = width;
        profile.displayMode.Height = height;
        d3d9test::setAdapterProfile(profile);
    }
    static void touch(const std::string& name) { std::ofstream(name) << "kept"; }
    static std::string logText() { return readFileBytes("quorvant.log"); }
    static size_t filesIn(const char* folder)
    {
        // Every entry counts, including folders and links, so a count of zero means nothing at all
        // was created.
        return size_t(std::distance(std::filesystem::directory_iterator(folder),
                                    std::filesystem::directory_iterator()));
    }
    // The colour at (x, y) counted from the picture's top row.
    static ImageColor fromTop(const Image& picture, int x, int y)
    {
        // The loaded picture's row 0 is its bottom row, so the row is flipped: on a 60-row
        // picture, y = 0 reads row 59.
        return picture.pixelColor(x, picture.height() - 1 - y);
    }
    static bool isColour(ImageColor colour, D3DCOLOR expected)
    {
        // For red, 0xFFFF0000, this expects r = 0xFF, g = 0 and b = 0.
        return colour.r == ((expected >> 16) & 0xFF) && colour.g == ((expected >> 8) & 0xFF) &&
               colour.b == (expected & 0xFF);
    }

    bool consoleShows(const std::string& message) const
    {
        const auto& messages = console.messages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    TemporaryDirectory directory;
    Log log;
    Console console;
    Screenshot screenshot;
};

} // namespace

// The result always gives three digits; a gap in the numbers is reused before any higher number is
// taken.
TEST_F(ScreenshotGLTest, NamesTakeTheFirstFreeNumber)
{
    EXPECT_EQ(screenshot.nextFileName("valley_shot"), "./screenshots/valley_shot_000.bmp");
    for (const char* number : {"000", "001", "002", "003", "004"})
        touch(std::string("screenshots/valley_shot_") + number + ".bmp");
    std::filesystem::remove("screenshots/valley_shot_002.bmp");
    EXPECT_EQ(screenshot.nextFileName("valley_shot"), "./screenshots/valley_shot_002.bmp");
    // A folder or a dangling link under a name takes it as well.
    std::filesystem::create_directory("screenshots/valley_shot_002.bmp");
    // The link's target does not exist, yet the name still counts as taken. The check must
    // therefore see the entry itself, so 005 is occupied and 006 comes next.
    std::filesystem::create_symlink("nowhere", "screenshots/valley_shot_005.bmp");
    EXPECT_EQ(screenshot.nextFileName("valley_shot"), "./screenshots/valley_shot_006.bmp");
    // Other prefixes count on their own.
    EXPECT_EQ(screenshot.nextFileName("valley"), "./screenshots/valley_000.bmp");
}

TEST_F(ScreenshotGLTest, NamesRefuseSeparatorsAndOverlongNames)
{
    EXPECT_EQ(screenshot.nextFileName("../escape"), "");
    EXPECT_EQ(screenshot.nextFileName("a\\b"), "");
    EXPECT_EQ(screenshot.nextFileName("tab\there"), "");
    const std::string folder = "./screenshots/";
    // Here "./screenshots/" is 14 characters and the suffix is 8, so a prefix of this length makes
    // a full name exactly maximumNameLength long; one character more gives an empty name.
    const size_t longest = Screenshot::maximumNameLength - folder.size() - 8; // "_000.bmp"
    EXPECT_EQ(screenshot.nextFileName(std::string(longest, 'x')),
              folder + std::string(longest, 'x') + "_000.bmp");
    EXPECT_EQ(screenshot.nextFileName(std::string(longest + 1, 'x')), "");
}

TEST_F(ScreenshotGLTest, FullDisplayIsWrittenAsBmpTopRowFirst)
{
    // The second take finds _000 taken and writes _001.
    ASSERT_EQ(screenshot.take("valley_shot"), 0);
    ASSERT_EQ(screenshot.take("valley_shot"), 0);
    Image picture;
    ASSERT_TRUE(picture.load("screenshots/valley_shot_000.bmp", Image::Format::Bmp))
        << picture.lastError();
    EXPECT_TRUE(std::filesystem::exists("screenshots/valley_shot_001.bmp"));
    EXPECT_TRUE(consoleShows("Screenshot './screenshots/valley_shot_000.bmp' saved!"));
    EXPECT_TRUE(consoleShows("Screenshot './screenshots/valley_shot_001.bmp' saved!"));
    EXPECT_EQ(readFileBytes("screenshots/valley_shot_000.bmp").substr(0, 2), "BM");
    EXPECT_EQ(picture.width(), 80);
    EXPECT_EQ(picture.height(), 60);
    // The 64 x 64 frame only shows its first 60 rows on the 60-row display. That makes (63, 59)
    // its last visible pixel, while x = 64 is outside the frame and black.
    EXPECT_TRUE(isColour(fromTop(picture, 0, 0), red));
    EXPECT_TRUE(isColour(fromTop(picture, 15, 15), red));
    EXPECT_TRUE(isColour(fromTop(picture, 16, 16), blue));
    EXPECT_TRUE(isColour(fromTop(picture, 63, 59), blue));
    EXPECT_TRUE(isColour(fromTop(picture, 64, 0), 0xFF000000));
}

TEST_F(ScreenshotGLTest, InAWindowThePictureShowsTheScreenAroundTheFrame)
{
    // A green window covering the whole 80 x 60 screen (the offscreen window system reads a
    // screen that one window covers) holds the device's 40 x 30 window.
    QWidget screen;
    // The window reaches 10 pixels past every edge of the 80 x 60 screen, so green fills all of
    // the screen outside the device window.
    screen.setGeometry(-10, -10, 100, 80);
    screen.setAutoFillBackground(true);
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, Qt::green);
    screen.setPalette(palette);
    QWidget deviceWindow(&screen);
    deviceWindow.setGeometry(30, 20, 40, 30);
    screen.show();
    QCoreApplication::processEvents();
    screen.repaint();
    const QPoint frame = deviceWindow.mapToGlobal(QPoint(0, 0));
    // The frame's top left must lie between 1 and 38 across and 1 and 28 down. That keeps a green
    // pixel to its left and, at frame + (40, 30), one past its 40 x 30 area inside the 80 x 60
    // picture.
    ASSERT_TRUE(QRect(1, 1, 38, 28).contains(frame)) << frame.x() << ", " << frame.y();

    // The Reset moves the device onto the child window with a 40 x 30 buffer. createGeometry then
    // runs again after the Present, yet the picture still covers the whole 80 x 60 screen.
    D3DPRESENT_PARAMETERS parameters = presentParameters(40, 30);
    parameters.hDeviceWindow = windowhandles::handleFor(&deviceWindow);
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    screenshot.createGeometry(device, "./screenshots/");
    ASSERT_EQ(screenshot.take("window"), 0);

    Image picture;
    ASSERT_TRUE(picture.load("screenshots/window_000.bmp", Image::Format::Bmp));
    const std::pair<QPoint, D3DCOLOR> points[] = {
        {{0, 0}, 0xFF00FF00},
        {frame - QPoint(1, 0), 0xFF00FF00},
        {frame, blue},
        {frame + QPoint(39, 29), blue},
        {frame + QPoint(40, 30), 0xFF00FF00},
        {{79, 59}, 0xFF00FF00},
    };
    for (const auto& [point, colour] : points)
        EXPECT_TRUE(isColour(fromTop(picture, point.x(), point.y()), colour))
            << point.x() << ", " << point.y();
}

TEST_F(ScreenshotGLTest, AspectCropsAroundTheDisplayCentre)
{
    struct Case
    {
        float aspect;
        int width, height;
        // The last red pixel on the picture's top row and the first blue one below the square.
        int lastRedX, firstBlueY;
    };
    // On the 80 x 60 display, aspect 1 keeps 60 columns from left 10, so the red columns 0..15
    // become 0..5. Aspect 2 keeps 40 rows from top 10, so red rows end at 5. Aspect 1.2 keeps 72
    // columns from left 4, so red ends at 11.
    const Case cases[] = {
        {80.0f / 60.0f, 80, 60, 15, 16},
        {1.0f, 60, 60, 5, 16},  // left 10
        {2.0f, 80, 40, 15, 6},  // top 10
        {1.2f, 72, 60, 11, 16}, // left 4
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string prefix = "crop" + std::to_string(index++);
        ASSERT_EQ(screenshot.takeEx(prefix, c.aspect), 0);
        Image picture;
        ASSERT_TRUE(picture.load("screenshots/" + prefix + "_000.bmp", Image::Format::Bmp));
        EXPECT_EQ(picture.width(), c.width) << c.aspect;
        EXPECT_EQ(picture.height(), c.height) << c.aspect;
        EXPECT_TRUE(isColour(fromTop(picture, c.lastRedX, 0), red)) << c.aspect;
        EXPECT_TRUE(isColour(fromTop(picture, c.lastRedX + 1, 0), blue)) << c.aspect;
        EXPECT_TRUE(isColour(fromTop(picture, 0, c.firstBlueY - 1), red)) << c.aspect;
        EXPECT_TRUE(isColour(fromTop(picture, 0, c.firstBlueY), blue)) << c.aspect;
    }
}

TEST_F(ScreenshotGLTest, AspectThatIsNotAPositiveNumberFails)
{
    // 1e-30 is positive but crops the display to zero columns, so it fails with a different
    // message from the others.
    for (float aspect : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 1e-30f}) {
        EXPECT_LT(screenshot.takeEx("bad", aspect), 0) << aspect;
    }
    EXPECT_EQ(filesIn("screenshots"), 0u);
    EXPECT_NE(logText().find("Screenshot aspect ratio must be a positive number"),
              std::string::npos);
    EXPECT_NE(logText().find("leaves no pixels"), std::string::npos);
    // The user who typed the command reads why on the console.
    EXPECT_TRUE(consoleShows("Screenshot aspect ratio must be a positive number, got -1"));
    EXPECT_TRUE(
        consoleShows("Screenshot aspect ratio 1e-30 leaves no pixels of a 80 x 60 display"));
}

// All 1000 three-digit names are taken, so take must fail without touching any of them.
TEST_F(ScreenshotGLTest, FullSetOfNamesOverwritesNothing)
{
    for (int number = 0; number <= 999; ++number) {
        char file[64];
        std::snprintf(file, sizeof file, "screenshots/full_%03i.bmp", number);
        touch(file);
    }
    EXPECT_LT(screenshot.take("full"), 0);
    EXPECT_EQ(filesIn("screenshots"), 1000u);
    EXPECT_EQ(readFileBytes("screenshots/full_000.bmp"), "kept");
    EXPECT_EQ(readFileBytes("screenshots/full_999.bmp"), "kept");
    EXPECT_NE(logText().find("No free screenshot name left for prefix 'full'"), std::string::npos);
}

TEST_F(ScreenshotGLTest, PictureThatCannotBeWrittenFails)
{
    // The folder is never created. A failed write reaches the log only, not the console.
    Screenshot elsewhere;
    elsewhere.createGeometry(device, "./missing/");
    EXPECT_LT(elsewhere.take("valley_shot"), 0);
    EXPECT_FALSE(std::filesystem::exists("missing"));
    EXPECT_TRUE(console.messages().empty());
    EXPECT_NE(logText().find("Writing screenshot './missing/valley_shot_000.bmp' failed"),
              std::string::npos);
}

TEST_F(ScreenshotGLTest, PrefixWithASeparatorFails)
{
    // The prefix is refused before any file or folder is made, so the working folder keeps only
    // screenshots/ and the log.
    EXPECT_EQ(screenshot.take("../valley"), E_INVALIDARG);
    EXPECT_EQ(filesIn("."), 2u); // screenshots/ and the log
    EXPECT_NE(logText().find("may not hold"), std::string::npos);
}

TEST_F(ScreenshotGLTest, CopyFailsWhenTheDisplayChangedSize)
{
    // The display grows after createGeometry recorded 80 x 60, so the front-buffer copy fails and
    // no file is written.
    setDisplay(100, 60);
    EXPECT_EQ(screenshot.take("valley_shot"), D3DERR_INVALIDCALL);
    EXPECT_EQ(filesIn("screenshots"), 0u);
    EXPECT_NE(logText().find("Copying front buffer failed!"), std::string::npos);
    // The next createGeometry takes the new size.
    screenshot.createGeometry(device, "./screenshots/");
    EXPECT_EQ(screenshot.displayWidth(), 100u);
    EXPECT_EQ(screenshot.take("valley_shot"), 0);
}
