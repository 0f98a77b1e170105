// Test fixture for a user's whole path through the real main dialog, with the real generators and
// the real engine on the layer's headless device: a run directory in a temporary folder, the
// steps a user takes on each page, and a camera tour typed into the 3D page's console whose
// screenshots come back as pictures of the 3D view alone.
#pragma once

#include "data/heightmap.h"
#include "data/image.h"
#include "data/vec3.h"
#include "engine/recordinglog.h"
#include "enginehooks.h"
#include "gui/quorvantdialog.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class UserPathFixture : public testing::Test
{
protected:
    // Where the camera stands and what it looks at, in world units (x and z in cells, y in
    // height units).
    struct TourStop
    {
        Vec3 eye;
        Vec3 lookAt;
    };

    // The landscape's layout the steps chose, in cells of the 256 x 256 map.
    struct Layout
    {
        int seaLevel = 0;
        int sourceX = 0, sourceZ = 0;
        int houseX = 0, houseZ = 0;
    };

    static constexpr int mapSize = 256;
    static constexpr int snowLine = 750;
    static constexpr int afternoon = 16;

    void SetUp() override;
    void TearDown() override;

    // The program's settings dialog: the height-based fog on.
    void turnFogOn();
    // Starts the main dialog and makes a new landscape in the landscape manager.
    void startWithNewLandscape(const QString& name);
    // A 256 heightmap from a fixed seed, then improved once from itself.
    void generateTopography();
    // The sea over the lower half of the map and a river from the highest point of its middle;
    // with simulate, the river runs a while before it is finished.
    void addWater(bool simulate);
    // Grass everywhere, rock on steep slopes, snow on the heights.
    void generateTexture();
    // A sparse wood above the sea, a house placed by hand on flat grass, and grass.
    void addObjects();
    // One cirrus frame from a fixed seed.
    void generateClouds();
    // The low afternoon sun's lightmap, with fog over the sea.
    void generateLight();

    // The whole path up to the 3D page, each step after the one before succeeded: fog on, the
    // new landscape and every page's work on it.
    void makeLandscape(const QString& name, bool simulateRiver);

    // Exports the open landscape in the landscape manager to an archive, imports the archive
    // under newName and opens the imported landscape.
    void exportAndImport(const QString& archive, const QString& newName);
    // The files an archive does not carry, generated again with the settings it carries: the
    // terrain textures, the cloud layer from the same fixed seed and the light.
    void regenerateUncarriedFiles();

    // Generate on the texture, clouds (with the fixed seed) and environment pages, each shown,
    // with the settings they have; checks the files each writes.
    void pressTextureGenerate();
    void pressCloudsGenerate();
    void pressLightGenerate();
    // Runs the steps in order until one fails fatally.
    void runSteps(std::span<const std::function<void()>> steps);

    // Writes the tour as a script, starts the 3D page, types the command that runs the script
    // into the console and leaves the 3D page once every stop's screenshot is written. The 3D
    // views of the screenshots, in the order of the stops; the helpers below read them with row
    // 0 at the top, as the screen shows them.
    std::vector<Image> runTour(const std::vector<TourStop>& stops);

    // The 3D view's pixel where a world point appears for a stop, or (-1, -1) when the point
    // is behind the camera or outside the view.
    QPoint project(const TourStop& stop, const Vec3& point) const;
    // The world point on the ground of a cell.
    Vec3 ground(float x, float z) const;

    // The messages and boxes shown so far, for the failure text of a check.
    std::string shownMessages() const;

    std::string engineFolder() const;
    void selectPage(int page);

    TemporaryDirectory directory;
    RecordingLog log;
    EngineHooks hooks;
    ScriptedDialogs dialogs;
    std::unique_ptr<QuorvantDialog> dialog;
    std::unique_ptr<Heightmap> heights;
    Layout layout;
    QSize viewSize;
};

// The colour of a picture's pixel in screen order, row 0 at the top.
ImageColor colorAt(const Image& picture, int x, int y);
// Share of the pixels in rows top to bottom (exclusive) of a view whose colour passes looks.
double shareOfRows(const Image& view, int top, int bottom, bool (*looks)(const ImageColor&));
// Mean colour of the pixels within radius of a point (those in the picture); black when none is.
ImageColor meanColor(const Image& view, QPoint centre, int radius);
double brightness(const ImageColor& c);
// Mean per-pixel difference of two pictures of one size, over the three channels.
double meanDifference(const Image& a, const Image& b);

bool looksLikeWater(const ImageColor& c);
bool looksLikeSky(const ImageColor& c);
bool looksLikeGround(const ImageColor& c);
bool looksLikeFoliage(const ImageColor& c);
