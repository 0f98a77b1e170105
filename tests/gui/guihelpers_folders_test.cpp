/*
 * Tests for the folder helpers: building the landscape folder tree, copying files and folders, and
 * deleting folders. Each case runs in its own temporary directory and gets folder listings from
 * listing(). Dialogs are scripted, so error boxes are counted, not shown. Beyond the results, the
 * checks cover what must stay untouched: files behind symbolic links, a source that is its own
 * target, and files already in the target.
 */
#include "filetree.h"
#include "gui/guihelpers.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder objects every caller builds: folders and files, no hidden ones, sorted by name.
QDir listing(const fs::path& path)
{
    // The filter has no QDir::Hidden, so dot-files are left out of the listing. That is why the
    // copy below leaves .hidden behind.
    return QDir(QString::fromStdString(path.string()), QString(), QDir::Name | QDir::IgnoreCase,
                QDir::Dirs | QDir::Files | QDir::Drives);
}

// The folders of a complete landscape, the same six the "new name" case expects to be created.
const std::vector<std::string> treeFolders = {
    "engine", "engine/textures", "engine/objects", "engine/cloudlayer", "textures", "objects"};

} // namespace

// what labels the case in failure traces. prepare sets up the disk before the call. isName says
// whether text is a bare landscape name or a path. messages counts the error boxes expected.
struct FolderCase
{
    const char* what;
    std::function<void()> prepare;
    const char* text;
    bool isName;
    int messages;
    std::vector<std::string> existing;
    std::vector<std::string> missing;
};

TEST(GUIHelpersFolders, CreateLandscapeFoldersMakesTheTreeOrStopsAtTheFirstFailure)
{
    // The engine/objects case shows creation runs in treeFolders order and stops at the first
    // failure. engine and engine/textures exist, and nothing after the blocking file is made.
    const std::vector<FolderCase> cases = {
        {"new name",
         [] {},
         "alps",
         true,
         0,
         {"landscapes/alps/engine", "landscapes/alps/engine/textures",
          "landscapes/alps/engine/objects", "landscapes/alps/engine/cloudlayer",
          "landscapes/alps/textures", "landscapes/alps/objects"},
         {}},
        {"complete tree",
         [] {
             for (const std::string& folder : treeFolders)
                 fs::create_directories("landscapes/alps/" + folder);
             // The extra file checks that an existing tree is left as it is, with no message.
             writeFile("landscapes/alps/topografie.txt", "kept");
         },
         "alps",
         true,
         0,
         {"landscapes/alps/objects", "landscapes/alps/topografie.txt"},
         {}},
        {"path without landscape folder", [] {}, "./landscapes/alps", false, 1, {}, {"landscapes"}},
        {"file where engine/objects belongs",
         [] { writeFile("landscapes/alps/engine/objects", "plain"); },
         "./landscapes/alps",
         false,
         1,
         {"landscapes/alps/engine", "landscapes/alps/engine/textures"},
         {"landscapes/alps/engine/cloudlayer", "landscapes/alps/textures",
          "landscapes/alps/objects"}},
        {"file where landscapes belongs",
         [] { writeFile("landscapes", "plain"); },
         "alps",
         true,
         1,
         {},
         {"landscapes/alps"}},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory directory;
        ScriptedDialogs dialogs;
        c.prepare();
        // A null parent is passed, and the scripted dialogs catch the message box the call may
        // raise.
        GUIHelpers::createLandscapeFolders(nullptr, c.text, c.isName);
        EXPECT_EQ(dialogs.messages.size(), c.messages);
        if (c.messages == 1) {
            EXPECT_EQ(dialogs.messages.front(), "information: Can't create directory!");
        }
        for (const std::string& path : c.existing)
            EXPECT_TRUE(fs::exists(path)) << path;
        for (const std::string& path : c.missing)
            EXPECT_FALSE(fs::exists(path)) << path;
    }
}

struct CopyCase
{
    const char* what;
    std::string source;
    // The 1024- and 513-byte sources sit at and one byte past multiples of 512. The 700-byte
    // source over a 2000-byte target checks that the old tail is gone.
    std::string oldTarget; // "-" for no target file
};

TEST(GUIHelpersFolders, CopyFileGivesTheSourceBytesExactly)
{
    const std::vector<CopyCase> cases = {
        {"empty source", "", "-"},
        {"1024 bytes", std::string(1024, 'a'), "-"},
        {"shorter than the old target", std::string(700, 'b'), std::string(2000, 'x')},
        {"513 bytes", std::string(512, 'c') + "d", "old"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory directory;
        writeFile("source.bin", c.source);
        if (c.oldTarget != "-")
            writeFile("target.bin", c.oldTarget);
        EXPECT_TRUE(GUIHelpers::copyFile("source.bin", "target.bin"));
        // Exact equality also checks the empty source, which must leave an empty target.
        EXPECT_EQ(readFileBytes("target.bin"), c.source);
    }
}

TEST(GUIHelpersFolders, CopyFileRefusesWhatWouldLoseOrMisplaceData)
{
    TemporaryDirectory directory;
    // A missing source must fail without creating the target.
    EXPECT_FALSE(GUIHelpers::copyFile("missing.bin", "target.bin"));
    EXPECT_FALSE(fs::exists("target.bin"));

    writeFile("data.bin", "precious");
    EXPECT_FALSE(GUIHelpers::copyFile("data.bin", "data.bin"));
    fs::create_directory("sub");
    // The same file reached through sub/.. must be refused like the plain name, or the copy could
    // empty it.
    EXPECT_FALSE(GUIHelpers::copyFile("data.bin", "sub/../data.bin"));
    EXPECT_EQ(readFileBytes("data.bin"), "precious");

    writeFile("outside.bin", "untouched");
    fs::create_symlink(fs::absolute("outside.bin"), "link.bin");
    // Copying onto a link must fail and leave the link's target unchanged.
    EXPECT_FALSE(GUIHelpers::copyFile("data.bin", "link.bin"));
    EXPECT_EQ(readFileBytes("outside.bin"), "untouched");
}

TEST(GUIHelpersFolders, CopyDirectoryCopiesNestedFoldersAndKeepsTargetFiles)
{
    TemporaryDirectory directory;
    writeFile("source/settings.txt", "new settings");
    writeFile("source/mesh/tree.x", "mesh");
    writeFile("source/mesh/deeper/bark.jpg", "bark");
    writeFile("source/.hidden", "hidden");
    fs::create_directory("source/empty");
    writeFile("target/settings.txt", "old settings that are longer");
    writeFile("target/own.txt", "own");
    writeFile("target/mesh/own.x", "own mesh");

    // The target's own files must survive, and the shorter new settings must replace the longer
    // old ones completely.
    EXPECT_TRUE(GUIHelpers::copyDirectory(listing("source"), listing("target")));
    EXPECT_EQ(readFileBytes("target/settings.txt"), "new settings");
    EXPECT_EQ(readFileBytes("target/mesh/tree.x"), "mesh");
    EXPECT_EQ(readFileBytes("target/mesh/deeper/bark.jpg"), "bark");
    EXPECT_TRUE(fs::is_directory("target/empty"));
    EXPECT_EQ(readFileBytes("target/own.txt"), "own");
    EXPECT_EQ(readFileBytes("target/mesh/own.x"), "own mesh");
    EXPECT_FALSE(fs::exists("target/.hidden"));
}

TEST(GUIHelpersFolders, CopyDirectoryFollowsNoLinkAndNeverCopiesIntoItself)
{
    TemporaryDirectory directory;
    writeFile("outside/secret.txt", "secret");
    writeFile("source/plain.txt", "plain");
    fs::create_directory_symlink(fs::absolute("outside"), "source/linked");
    fs::create_symlink(fs::absolute("outside/secret.txt"), "source/linked.txt");
    fs::create_directory("target");
    EXPECT_TRUE(GUIHelpers::copyDirectory(listing("source"), listing("target")));
    EXPECT_EQ(readFileBytes("target/plain.txt"), "plain");
    // symlink_status does not follow links, so this checks that no link, dangling or not, was made
    // in the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status("target/linked")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("target/linked.txt")));

    // A folder of the target that is a link must not carry the copy out of the target.
    writeFile("second/linked/into.txt", "into");
    // source/linked is a link to outside, so copying second/linked/into.txt into source would
    // write into outside. The call must fail instead.
    EXPECT_FALSE(GUIHelpers::copyDirectory(listing("second"), listing("source")));
    EXPECT_FALSE(fs::exists("outside/into.txt"));

    fs::create_directory("source/inner");
    // Copying a folder into one of its own subfolders, or onto itself, must fail and write
    // nothing.
    EXPECT_FALSE(GUIHelpers::copyDirectory(listing("source"), listing("source/inner")));
    EXPECT_FALSE(GUIHelpers::copyDirectory(listing("source"), listing("source")));
    EXPECT_TRUE(fs::is_empty("source/inner"));
}

TEST(GUIHelpersFolders, DeleteDirectoryRemovesTheTreeButNothingBehindLinks)
{
    TemporaryDirectory directory;
    writeFile("outside/keep/file.txt", "keep");
    writeFile("landscape/topografie.txt", "t");
    writeFile("landscape/engine/objects/tree/settings.txt", "s");
    fs::create_directory_symlink(fs::absolute("outside/keep"), "landscape/engine/linkedfolder");
    fs::create_symlink(fs::absolute("outside/keep/file.txt"), "landscape/textures.lnk");
    fs::create_symlink(fs::absolute("nowhere"), "landscape/engine/dangling");

    // Links inside the tree, including a dangling one, are removed as links. The fileTree check
    // proves the files behind them are unchanged.
    EXPECT_TRUE(GUIHelpers::deleteDirectory(listing("landscape")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("landscape")));
    EXPECT_EQ(fileTree("outside"),
              (std::map<std::string, std::string>{{"keep", "/"}, {"keep/file.txt", "keep"}}));
}

TEST(GUIHelpersFolders, DeleteDirectoryOnALinkRemovesOnlyTheLink)
{
    TemporaryDirectory directory;
    writeFile("real/file.txt", "kept");
    fs::create_directory_symlink(fs::absolute("real"), "alias");
    // Deleting through a folder link removes only the link and leaves the real folder's files in
    // place.
    EXPECT_TRUE(GUIHelpers::deleteDirectory(listing("alias")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("alias")));
    EXPECT_EQ(readFileBytes("real/file.txt"), "kept");
}

TEST(GUIHelpersFolders, DeleteDirectoryRemovesHiddenFilesAndLeftTemporaries)
{
    TemporaryDirectory directory;
    writeFile("landscape/objects/.hidden", "h");
    writeFile("landscape/objects/tree_mask.png", "m");
    writeFile("landscape/engine/.sky.txt.tmp4242-0", "half a save");
    writeFile("landscape/.cache/thumbnail.png", "c");
    // Hidden files and a leftover temporary save are deleted too, although the listing excludes
    // hidden entries. Otherwise the landscape folder could not be removed.
    EXPECT_TRUE(GUIHelpers::deleteDirectory(listing("landscape")));
    EXPECT_FALSE(fs::exists("landscape"));
}
