// A landscape made on the user's whole path, exported, imported under another name and completed
// there with what the archive does not carry, renders as the original does.
#include "userpathfixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class UserPathImport : public UserPathFixture
{
};

TEST_F(UserPathImport, ImportedLandscapeRendersAsTheExportedOne)
{
    makeLandscape("Valley", false);
    ASSERT_FALSE(HasFatalFailure());
    // Across the landscape with the sky above, where the cloud layer shows.
    const TourStop across{{128, 30, 0}, {128, 26, 128}};
    const std::vector<Image> original = runTour({across});
    ASSERT_EQ(original.size(), 1u);

    exportAndImport("valley.zip", "Copy");
    ASSERT_FALSE(HasFatalFailure());
    // The archive carries the heightmap, the water and the objects, not what the pages compute
    // from them.
    const std::string valley = "landscapes/Valley/engine/", copy = "landscapes/Copy/engine/";
    for (const char* name : {"heightmap.png", "sea.txt", "rivers.txt", "objects/Tree/positions.txt",
                             "objects/House/positions.txt", "objects/Grass/positions.jpg"})
        EXPECT_EQ(readFileBytes(copy + name), readFileBytes(valley + name)) << name;
    for (const char* name : {"textures/terrain_0_0.jpg", "lightmap.jpg", "cloudlayer/frame_0.png"})
        EXPECT_FALSE(fs::exists(copy + name)) << name;

    regenerateUncarriedFiles();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Image> imported = runTour({across});
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_TRUE(shownMessages().empty()) << shownMessages();
    original[0].save(QUORVANT_SHOT_FOLDER "/userpath_exported.png", Image::Format::Png);
    imported[0].save(QUORVANT_SHOT_FOLDER "/userpath_imported.png", Image::Format::Png);
    // The engine places its cumulus clouds and grass anew in each run; another cloud layer seed
    // alone differs by about 6.
    EXPECT_LT(meanDifference(original[0], imported[0]), 2.0);
}

} // namespace
