// The head-up display on an 800 x 600 headless device with the layer's keyboard: the status line's
// keys, providers and bar, the minimap's picture, layout and arrow, hud.show and hud.hide, and
// the parts' behaviour when device objects cannot be made.
#include "engine/hud/hud.h"

#include "data/image.h"
#include "engine/camera/camera.h"
#include "engine/config.h"
#include "engine/console/scriptrunner.h"
#include "engine/input/input.h"
#include "engine/recordinglog.h"
#include "engine/statusprovider.h"
#include "engine/terrain/terrain.h"
#include "engine/texturefont.h"
#include "platform/devicefixture.h"
#include "platform/testinputdevices.h"
#include "support/temporarydirectory.h"

#include "dinputtest.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>

namespace {

// The headless device and the camera's viewport both get this size, so every pixel position the
// tests expect holds only for 800 x 600.
constexpr UINT viewWidth = 800;
constexpr UINT viewHeight = 600;
// The map of an 800 x 600 view: 150 pixels square at (640, 440).
constexpr int mapLeft = 640;
constexpr int mapTop = 440;
// 640 + 150 = 790 and 440 + 150 = 590, so the map ends 10 pixels from the right and bottom edges.
// Its last column is 789 and its last row 589.
constexpr int mapSide = 150;
// The minimap load failure is expected at this level, and the bar failure test requires every
// logged line to stay below it.
constexpr int errorLevel = 32;

const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);
// The bar's grey 160 at alpha 160 over black.
const QRgb barOverBlack = qRgb(100, 100, 100);

// A provider that answers its name and how often it was asked.
class CountingProvider : public StatusProvider
{
public:
    explicit CountingProvider(std::string name) : name(std::move(name)) {}
    // calls is incremented before it is formatted, so the first answer is "timer 1". Each text
    // therefore shows how many times that provider has been asked.
    std::string getStatusText() override { return name + " " + std::to_string(++calls); }

    std::string name;
    int calls = 0;
};

// A 64 x 64 picture; colourAt gets x and y counted from the top row.
bool writePicture(const std::string& path, Image::Format format,
                  const std::function<QRgb(int, int)>& colourAt, bool withAlpha = false)
{
    constexpr int size = 64;
    // The picture is 24-bit colour, plus an alpha channel only when withAlpha is set. If either
    // creation fails, false comes back and the callers' ASSERT_TRUE stops the test.
    Image picture;
    if (!picture.create(size, size, 24) || (withAlpha && !picture.alphaCreate()))
        return false;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb colour = colourAt(x, y);
            const ImageColor pixel{uint8_t(qRed(colour)), uint8_t(qGreen(colour)),
                                   uint8_t(qBlue(colour)), uint8_t(qAlpha(colour))};
            // colourAt's row y is stored at row 63 - y. The rendered frames expect colourAt's row
            // 0 at the map's top, which is where red appears.
            picture.setPixelColor(x, size - 1 - y, pixel, withAlpha);
        }
    }
    // Jpeg is lossy, so pixels of the map picture are later compared with a tolerance of 12 rather
    // than 8.
    return picture.save(path, format);
}

// The split is at 32 of 64: red top left, green top right, blue bottom left and yellow bottom
// right. The map corner checks expect this same layout.
QRgb quadrants(int x, int y)
{
    if (y < 32)
        return x < 32 ? red : green;
    return x < 32 ? blue : yellow;
}

// Opaque white in the top half, the half the arrow points to; transparent below.
QRgb arrowPicture(int, int y)
{
    return y < 32 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0);
}

// Each test gets a fresh 800 x 600 device, a keyboard, the valley landscape's config, the arrow
// and map pictures, and four providers added in a fixed order.
class HudGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        setUpSized(viewWidth, viewHeight);
        // An ASSERT inside setUpSized only returns from that helper, so the fatal failure has to
        // be checked here to stop SetUp.
        ASSERT_FALSE(HasFatalFailure());

        inputDevices = std::make_unique<TestInputDevices>();
        ASSERT_FALSE(HasFatalFailure());
        input.init(inputDevices->keyboard, nullptr);

        // Both pictures are saved into these directories, so they must exist before writePicture
        // runs.
        std::filesystem::create_directories("landscapes/valley/engine");
        std::filesystem::create_directories("enginefiles");
        config.load("landscapes/valley");
        camera.viewportWidth = int(viewWidth);
        camera.viewportHeight = int(viewHeight);
        ASSERT_TRUE(
            writePicture("enginefiles/minimap_arrow.png", Image::Format::Png, arrowPicture, true));
        ASSERT_TRUE(writePicture(mapPath, Image::Format::Jpeg, quadrants));
        // Adding them in this order fixes B's cycle as timer, camera, terrain, pool, then back to
        // timer.
        for (CountingProvider* provider : {&timerLine, &cameraLine, &terrainLine, &poolLine})
            hud.statusLine.addProvider(provider);
    }

    void TearDown() override
    {
        // The display's device objects are released before the fixture's own TearDown.
        hud.destroyGeometry();
        inputDevices.reset();
        DeviceFixture::TearDown();
    }

    // One engine frame with these keys pressed, updating the display or the line under test; the
    // keys are released by an input poll of their own before the next frame.
    void frame(std::initializer_list<int> keys)
    {
        for (int key : keys)
            dinputtest::pressKey(key);
        input.keyboard.update(nullptr, 0);
        // When lineUnderTest is set, only that line is updated, without the whole display. Either
        // update must return 0.
        EXPECT_EQ(lineUnderTest ? lineUnderTest->update() : hud.update(), 0);
        for (int key : keys)
            dinputtest::releaseKey(key);
        // Without this second poll the keys would still be down in the next frame. With it,
        // pressing the same key in two frames in a row toggles twice.
        input.keyboard.update(nullptr, 0);
    }

    QImage renderFrame(D3DCOLOR clearColour = 0xFF000000)
    {
        // The default clear is opaque black, which isBlack and the barOverBlack colour both
        // assume.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(hud.render(0), 0);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return backBuffer();
    }

    void placeCamera(float x, float z, float forwardX, float forwardZ)
    {
        // Position and look-at share the height 40, so only the x-z direction of the forward
        // vector matters.
        camera.setPosition(x, 40, z);
        camera.setLookAt(x + forwardX, 40, z + forwardZ);
    }

    // The rectangle is half open, [left, right) by [top, bottom), and each channel may differ by
    // up to 8.
    static int countNear(const QImage& image, QRgb colour, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += coloursNear(image.pixel(x, y), colour, 8) ? 1 : 0;
        return count;
    }

    // Pixels of the text: darker than the bar and the clear colours.
    static int countDark(const QImage& image, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += qRed(image.pixel(x, y)) < 60 ? 1 : 0;
        return count;
    }

    static bool isBlack(const QImage& image)
    {
        return countNear(image, black, 0, 0, image.width(), image.height()) ==
               image.width() * image.height();
    }

    const std::string mapPath = "landscapes/valley/engine/minimap.jpg";
    const std::string heightmapPath = "landscapes/valley/engine/heightmap.png";
    TemporaryDirectory directory;
    RecordingLog log;
    std::unique_ptr<TestInputDevices> inputDevices;
    Input input;
    Config config;
    Camera camera;
    CountingProvider timerLine{"timer"};
    CountingProvider cameraLine{"camera"};
    CountingProvider terrainLine{"terrain"};
    CountingProvider poolLine{"pool"};
    // The display is declared after the providers, so it is destroyed before them.
    Hud hud;
    // When this is set, frame updates only this line and not the display.
    StatusLine* lineUnderTest = nullptr;
};

} // namespace

TEST_F(HudGLTest, NShowsTheFirstProviderAndBStepsThroughAllOfThem)
{
    ASSERT_EQ(hud.createGeometry(device), 0);
    EXPECT_TRUE(hud.visible);
    EXPECT_FALSE(hud.minimap.isVisible());
    struct Step
    {
        std::initializer_list<int> keys;
        bool visible;
        const char* text;
    };
    // Each frame in which the line is shown asks the current provider once. B asks the next
    // provider, and N toggles the line, leaving the last text in place while it is hidden.
    const Step steps[] = {
        {{}, false, ""},
        {{DIK_B}, false, ""}, // B steps only while the line is shown
        {{DIK_N}, true, "timer 1"},
        {{DIK_B}, true, "camera 1"},
        {{DIK_B}, true, "terrain 1"},
        {{DIK_B}, true, "pool 1"},
        {{DIK_B}, true, "timer 2"},
        {{}, true, "timer 3"}, // refreshed once per frame while shown
        {{DIK_N}, false, "timer 3"},
        {{DIK_B}, false, "timer 3"},
        {{DIK_N}, true, "timer 4"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        frame(steps[i].keys);
        EXPECT_EQ(hud.statusLine.isVisible(), steps[i].visible) << "step " << i;
        EXPECT_EQ(hud.statusLine.currentText(), steps[i].text) << "step " << i;
    }
    // The camera, terrain and pool providers each answered exactly once, on their own B step.
    // Every other call went to the timer, four in all.
    EXPECT_EQ(cameraLine.calls + terrainLine.calls + poolLine.calls, 3);
    EXPECT_FALSE(hud.minimap.isVisible());
}

TEST_F(HudGLTest, ProvidersAreListedOnceAndNullIsIgnored)
{
    StatusLine line;
    CountingProvider first("first");
    CountingProvider second("second");
    line.addProvider(nullptr);
    line.addProvider(&first);
    line.addProvider(&first);
    line.addProvider(nullptr);
    line.addProvider(&second);
    line.addProvider(&first);
    ASSERT_EQ(line.createGeometry(device), 0);
    lineUnderTest = &line;

    frame({DIK_N});
    EXPECT_EQ(line.currentText(), "first 1");
    // With nulls and duplicates dropped, two entries remain, so B alternates between them and each
    // visit adds one to that provider's count.
    for (const char* text : {"second 1", "first 2", "second 2"}) {
        frame({DIK_B});
        EXPECT_EQ(line.currentText(), text);
    }
    line.destroyGeometry();
}

TEST_F(HudGLTest, KeysDoNothingWhileAnotherReaderOwnsTheKeyboard)
{
    ASSERT_EQ(hud.createGeometry(device), 0);
    // Only its address is passed, as the keyboard's owner. The value is never read.
    const int consoleStandIn = 0;
    input.keyboard.setOwner(&consoleStandIn, true);
    frame({DIK_M, DIK_N});
    EXPECT_FALSE(hud.minimap.isVisible());
    EXPECT_FALSE(hud.statusLine.isVisible());

    input.keyboard.setOwner(&consoleStandIn, false);
    frame({DIK_M, DIK_N});
    EXPECT_TRUE(hud.minimap.isVisible());
    EXPECT_TRUE(hud.statusLine.isVisible());
    input.keyboard.setOwner(&consoleStandIn, true);
    frame({DIK_B});
    // B is ignored while the keyboard is owned, but the shown line still refreshes. The text is
    // therefore "timer 2", not "camera 1".
    EXPECT_EQ(hud.statusLine.currentText(), "timer 2");
}

TEST_F(HudGLTest, HudHideStopsKeysAndDrawingUntilShownOrRebuilt)
{
    ScriptRunner runner;
    ASSERT_EQ(hud.createGeometry(device), 0);
    frame({DIK_M, DIK_N});
    ASSERT_FALSE(isBlack(renderFrame()));

    ASSERT_TRUE(runner.executeCommand("hud.hide()"));
    EXPECT_FALSE(hud.visible);
    // While hidden, the M, N and B presses change nothing. The parts stay shown from the frame
    // before, and the line is not refreshed either, so it still reads "timer 1".
    frame({DIK_M, DIK_N, DIK_B});
    EXPECT_TRUE(hud.minimap.isVisible());
    EXPECT_TRUE(hud.statusLine.isVisible());
    EXPECT_EQ(hud.statusLine.currentText(), "timer 1");
    EXPECT_TRUE(isBlack(renderFrame()));

    ASSERT_TRUE(runner.executeCommand("hud.show()"));
    frame({});
    // One frame after show, the line refreshes again, which is the timer's second call.
    EXPECT_EQ(hud.statusLine.currentText(), "timer 2");
    const QImage shown = renderFrame();
    // Grey 160 at alpha 160 over black gives 160 * 160 / 255, about 100. The bar's 350 x 20 = 7000
    // pixels minus the text leave far more than 1000.
    EXPECT_GT(countNear(shown, barOverBlack, 10, 570, 360, 590), 1000);
    EXPECT_TRUE(coloursNear(shown.pixel(mapLeft + 5, mapTop + 5), red, 8));

    ASSERT_TRUE(runner.executeCommand("hud.hide()"));
    ASSERT_EQ(hud.destroyGeometry(), 0);
    ASSERT_EQ(hud.createGeometry(device), 0);
    EXPECT_TRUE(hud.visible);
    EXPECT_EQ(hud.created, 1);
}

TEST_F(HudGLTest, BarAndTextSitAtTheBottomLeftOfTheView)
{
    ASSERT_EQ(hud.createGeometry(device), 0);
    frame({DIK_N});
    const QImage drawn = renderFrame();

    // 600 pixels high: the bar spans x 10 to 360 and y 570 to 590.
    EXPECT_EQ(countNear(drawn, barOverBlack, 300, 570, 360, 590), 60 * 20);
    for (const auto& [x, y] : {std::pair{9, 580}, {360, 580}, {200, 569}, {200, 590}})
        EXPECT_TRUE(coloursNear(drawn.pixel(x, y), black)) << x << ", " << y;
    EXPECT_GT(countDark(drawn, 13, 572, 100, 590), 20);

    // The text is the font's own drawing of the line at (13, 572) over the bar.
    hud.visible = false;
    TextureFont font;
    ASSERT_EQ(font.initDeviceObjects(device, "Times New Roman", 12), 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The reference is drawn with the same blending the bar is expected to use: source alpha over
    // inverse source alpha, with depth testing off.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    drawScreenQuad(10, 570, 360, 590, 0xA0A0A0A0);
    font.drawText(13, 572, "timer 1", 0);
    const QImage reference = backBuffer();
    font.invalidateDeviceObjects();
    // Only the bottom 60 rows of the left 400 columns are compared, and they must match exactly.
    EXPECT_EQ(drawn.copy(0, 540, 400, 60), reference.copy(0, 540, 400, 60));
}

TEST_F(HudGLTest, AFrameShowsTheMapWithItsArrowAndTheStatusLine)
{
    placeCamera(0.5f, 0.5f, 0, 1);
    ASSERT_EQ(hud.createGeometry(device), 0);
    frame({DIK_M, DIK_N});
    // The sky's distance fog, left on for the scene, colours none of it.
    fogEverything(0xFF0000FF);
    const QImage image = renderFrame();

    // 800 x 600: the map is 150 pixels square at (640, 440), the picture's top row at its top.
    constexpr int right = mapLeft + mapSide - 1;
    constexpr int bottom = mapTop + mapSide - 1;
    // Each corner pixel must carry its quadrant's colour. The four probes one pixel outside the
    // map must stay black.
    const std::tuple<int, int, QRgb> points[] = {
        {mapLeft, mapTop, red},     {right, mapTop, green},       {mapLeft, bottom, blue},
        {right, bottom, yellow},    {mapLeft - 1, mapTop, black}, {mapLeft, mapTop - 1, black},
        {right + 1, bottom, black}, {right, bottom + 1, black},
    };
    for (const auto& [x, y, colour] : points)
        EXPECT_TRUE(coloursNear(image.pixel(x, y), colour, 12)) << x << ", " << y;

    // Without a terrain or heightmap one world unit spans the map: the arrow is centred at
    // (715, 515), it is 30 pixels wide, and its opaque half points to the top.
    EXPECT_EQ(countNear(image, white, mapLeft, 505, 800, 506), 30);
    EXPECT_EQ(countNear(image, white, mapLeft, 525, 800, 526), 0);
    EXPECT_EQ(countNear(image, white, 715, mapTop, 716, 600), 15);

    EXPECT_EQ(countNear(image, barOverBlack, 300, 570, 360, 590), 60 * 20);
    EXPECT_GT(countDark(image, 13, 572, 100, 590), 20);
}

TEST_F(HudGLTest, TheArrowMarksTheCameraAndPointsWhereItLooks)
{
    struct Case
    {
        float x, z, forwardX, forwardZ;
        int litX, litY;     // in the arrow's opaque half
        int clearX, clearY; // in its transparent half
    };
    // World z runs up the map and x to the right, so (0, 0) lands at (640, 590) and (1, 1) at
    // (790, 440). Looking along +x turns the opaque half to the right, and looking along -z puts
    // it below the centre.
    const Case cases[] = {
        {0, 0, 0, 1, mapLeft, 580, mapLeft, 595}, // on the map's bottom left corner
        {0.5f, 0.5f, 0, 1, 715, 505, 715, 525},   // along +z: unrotated
        {0.5f, 0.5f, 1, 0, 725, 515, 705, 515},   // along +x: a quarter turn
        {0.5f, 0.5f, -1, 0, 705, 515, 725, 515},
        {1, 1, 0, -1, 790, 450, 790, 430}, // on the top right corner, turned round
    };
    ASSERT_EQ(hud.createGeometry(device), 0);
    frame({DIK_M});
    for (const Case& c : cases) {
        placeCamera(c.x, c.z, c.forwardX, c.forwardZ);
        frame({});
        const QImage image = renderFrame();
        EXPECT_TRUE(coloursNear(image.pixel(c.litX, c.litY), white, 8)) << c.x << ", " << c.z;
        EXPECT_FALSE(coloursNear(image.pixel(c.clearX, c.clearY), white, 8)) << c.x << ", " << c.z;
    }
}

TEST_F(HudGLTest, WithoutATerrainTheHeightmapSpansTheMap)
{
    // A 64-sample heightmap: 65 world units span the 150 map pixels.
    ASSERT_TRUE(writePicture(heightmapPath, Image::Format::Png, [](int, int) { return black; }));
    ASSERT_EQ(hud.createGeometry(device), 0);
    placeCamera(32.5f, 32.5f, 0, 1);
    frame({DIK_M});
    // The arrow's translation is in _41 and _42. The camera at 32.5, half of 65, lands at the
    // map's centre.
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._41, 715, 1e-3);
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._42, 515, 1e-3);
    placeCamera(65, 0, 0, 1);
    frame({});
    // With x = 65 and z = 0, the position is 640 + 150 = 790 across and the map's bottom edge,
    // 590.
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._41, mapLeft + mapSide, 1e-3);
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._42, mapTop + mapSide, 1e-3);
}

TEST_F(HudGLTest, ALoadedTerrainSetsTheMapsScale)
{
    // The landscape's 64-sample heightmap is not the one the terrain has loaded: 149 samples,
    // so that 150 world units span the 150 map pixels.
    ASSERT_TRUE(writePicture(heightmapPath, Image::Format::Png, [](int, int) { return black; }));
    std::filesystem::create_directories("other");
    Image large;
    ASSERT_TRUE(large.create(149, 149, 8));
    ASSERT_TRUE(large.save("other/heightmap.png", Image::Format::Png));
    Terrain terrain;
    ASSERT_EQ(terrain.loadHeightmap("other/"), 0);
    ASSERT_EQ(terrain.size, 149);
    ASSERT_EQ(hud.createGeometry(device), 0);
    placeCamera(75, 75, 0, 1);
    frame({DIK_M});
    // Scaled by the terrain's 150 units, 75 lands at 640 + 75 = 715. The landscape's 65 units
    // would have put it near 640 + 75 / 65 * 150, about 813.
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._41, 715, 1e-3);
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._42, 515, 1e-3);
}

TEST_F(HudGLTest, MTogglesTheMapWhoseArrowRestsWhileHidden)
{
    ASSERT_EQ(hud.createGeometry(device), 0);
    placeCamera(0.5f, 0.5f, 0, 1);
    frame({});
    EXPECT_FALSE(hud.minimap.isVisible());
    EXPECT_TRUE(isBlack(renderFrame()));

    frame({DIK_M});
    ASSERT_TRUE(hud.minimap.isVisible());
    const D3DXMATRIX shown = hud.minimap.getArrowMatrix();
    EXPECT_NEAR(shown._41, 715, 1e-3);
    EXPECT_NEAR(shown._42, 515, 1e-3);

    frame({DIK_M});
    EXPECT_FALSE(hud.minimap.isVisible());
    placeCamera(0.2f, 0.8f, 1, 0);
    frame({});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(hud.minimap.getArrowMatrix()(row, column), shown(row, column));
    EXPECT_TRUE(isBlack(renderFrame()));

    frame({DIK_M});
    // The map is recomputed only once it is shown again. The camera at (0.2, 0.8) gives 640 + 0.2
    // * 150 = 670 across and 440 + (1 - 0.8) * 150 = 470 down.
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._41, 670, 1e-3);
    EXPECT_NEAR(hud.minimap.getArrowMatrix()._42, 470, 1e-3);
}

TEST_F(HudGLTest, TheMapFallsBackToTheHeightmapAndAMissingPictureFailsTheLoad)
{
    const QRgb grey = qRgb(128, 128, 128);
    ASSERT_TRUE(writePicture(heightmapPath, Image::Format::Png, [&](int, int) { return grey; }));
    struct Case
    {
        bool minimap, heightmap, arrow;
        QRgb colour; // at the map's top left corner; black when the load fails
    };
    // The first case has the map picture. The second falls back to the grey heightmap. The third
    // lacks both and must fail, and the fourth lacks the arrow and must fail.
    const Case cases[] = {
        {true, true, true, red},
        {false, true, true, grey},
        {false, false, true, black},
        {true, true, false, black},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.minimap) + std::to_string(c.heightmap) + std::to_string(c.arrow);
        // Files are only removed here and never written again, so each case also sees the removals
        // made by earlier cases.
        for (const auto& [path, present] :
             {std::pair{mapPath, c.minimap},
              {heightmapPath, c.heightmap},
              {std::string("enginefiles/minimap_arrow.png"), c.arrow}})
            if (!present)
                std::filesystem::remove(path);
        log.lines.clear();
        // A failed load must leave the default pool as it found it, so the count is taken first.
        const UINT defaultPoolBefore = d3d9test::liveDefaultPoolResources(device);
        const bool loads = c.colour != black;

        EXPECT_EQ(hud.createGeometry(device) == 0, loads) << name;
        EXPECT_EQ(hud.created, loads ? 1 : 0) << name;
        EXPECT_EQ(log.has({"Loading minimap texture failed", errorLevel}), !loads) << name;
        if (!loads) {
            EXPECT_EQ(d3d9test::liveDefaultPoolResources(device), defaultPoolBefore) << name;
            continue;
        }
        // A landscape without its minimap yet is no error, and no path doubles its separators.
        for (const RecordingLog::Line& line : log.lines) {
            EXPECT_NE(line.level, 24) << name << ": " << line.text;
            EXPECT_EQ(line.text.find("//"), std::string::npos) << name << ": " << line.text;
        }
        // The map's shown state can carry over from an earlier case, so M is pressed only when the
        // map is hidden.
        if (!hud.minimap.isVisible())
            frame({DIK_M});
        EXPECT_TRUE(coloursNear(renderFrame().pixel(mapLeft, mapTop), c.colour, 12)) << name;
        ASSERT_EQ(hud.destroyGeometry(), 0);
    }
}

TEST_F(HudGLTest, WithoutItsBarTheStatusLineStillShowsItsText)
{
    // The minimap's two buffers and the font's are made before the bar's.
    d3d9test::faults().vertexBufferCreationsBeforeFailure = 3;
    d3d9test::faults().vertexBufferFailures = 1;
    ASSERT_EQ(hud.createGeometry(device), 0);
    EXPECT_EQ(d3d9test::faults().vertexBufferFailures, 0u);
    EXPECT_EQ(hud.created, 1);
    EXPECT_TRUE(log.has({"Creating background failed", 20}));

    frame({DIK_M, DIK_N});
    // The clear is red so that the bar's absence can be seen. The 1200 pixels the bar would cover
    // stay clear colour.
    const QImage image = renderFrame(0xFFFF0000);
    EXPECT_EQ(countNear(image, red, 300, 570, 360, 590), 60 * 20);
    EXPECT_GT(countDark(image, 13, 572, 100, 590), 20);
    EXPECT_TRUE(coloursNear(image.pixel(mapLeft, mapTop), red, 12));
    // The map's red corner cannot be told from the red clear, so the green top right corner is
    // what shows the map was drawn.
    EXPECT_TRUE(coloursNear(image.pixel(mapLeft + mapSide - 1, mapTop), green, 12));
    for (const RecordingLog::Line& line : log.lines)
        EXPECT_LT(line.level, errorLevel) << line.text;
}
