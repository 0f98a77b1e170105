// Every writer of landscape files replaces a file in one step: interrupted at any point, the old
// file stays whole and no temporary file is left.
#include "data/atomicfilewriter.h"
#include "data/image.h"
#include "data/settingsfile.h"
#include "data/wholefile.h"

#include "engine/recordinglog.h"
#include "support/temporarydirectory.h"
#include "support/writefaultscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Stage = AtomicFileWriter::Stage;

// Each case rewrites the target to these bytes first, so any change a failed write made shows up
// in the byte comparison.
const std::string oldBytes = "the old file\r\n";

// Sorted names of the folder's entries. Comparing them with a single name shows that no temporary
// or extra file was left.
std::vector<std::string> folderNames(const fs::path& folder = ".")
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One way of writing a landscape file, run through the same fault and link checks as the others.
struct Writer
{
    const char* what;
    // Writes the new file; true when it reports success.
    std::function<bool(const std::string& path)> write;
};

const std::vector<Writer> writers = {
    {"whole file",
     [](const std::string& path) {
         return writeWholeFile(path, std::vector<uint8_t>(300, uint8_t('n')));
     }},
    {"tile",
     [](const std::string& path) {
         // The tile is written without a sync, yet a fault at the Sync stage is still expected to
         // make it fail.
         return writeWholeFile(path, std::vector<uint8_t>(200, uint8_t('t')), nullptr,
                               AtomicFileWriter::Durability::Unsynced);
     }},
    {"settings file",
     [](const std::string& path) {
         SettingsFile file;
         if (!file.open(path, SettingsFile::ModeWrite))
             return false;
         file.writeGroupBegin("positions");
         // Twenty elements give the file many bytes, and each byte gets its own write fault below.
         for (int i = 0; i < 20; ++i) {
             file.writeElementBegin(i);
             file.writeFloat("positionX", float(i) * 1.5f);
             file.writeElementEnd();
         }
         file.writeGroupEnd();
         return file.close();
     }},
    {"picture",
     [](const std::string& path) {
         Image picture;
         picture.create(16, 16, 24);
         picture.clear(200);
         return picture.save(path, Image::Format::Png);
     }},
};

TEST(AtomicFileWriterTest, AWriteInterruptedAtAnyStageLeavesTheOldFileWhole)
{
    TemporaryDirectory directory;
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        // A first write to a scratch name measures the new file, so a write fault can be placed
        // after each of its bytes. The scratch file is removed so that only the target remains in
        // the folder.
        ASSERT_TRUE(writer.write("probe"));
        const size_t newSize = size_t(fs::file_size("probe"));
        fs::remove("probe");
        // Open, Sync and Rename fail once each, then Write fails after k bytes for every k below
        // the new size. A 300-byte whole file gives 303 cases.
        std::vector<AtomicFileWriter::Fault> faults = {
            {Stage::Open, 0}, {Stage::Sync, 0}, {Stage::Rename, 0}};
        for (size_t k = 0; k < newSize; ++k)
            faults.push_back({Stage::Write, k});
        for (const AtomicFileWriter::Fault& fault : faults) {
            SCOPED_TRACE("stage " + std::to_string(int(fault.stage)) + " after " +
                         std::to_string(fault.bytesBefore) + " bytes");
            std::ofstream("landscape.txt", std::ios::binary | std::ios::trunc) << oldBytes;
            {
                // The fault holds only inside this block, so the write after the loop runs without
                // one.
                const WriteFaultScope scope(fault);
                EXPECT_FALSE(writer.write("landscape.txt"));
            }
            EXPECT_EQ(readFileBytes("landscape.txt"), oldBytes);
            EXPECT_EQ(folderNames(), std::vector<std::string>{"landscape.txt"});
        }
        // Without a fault the same writer succeeds and leaves exactly the measured size, still
        // with no other file beside it.
        ASSERT_TRUE(writer.write("landscape.txt"));
        EXPECT_EQ(fs::file_size("landscape.txt"), newSize);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"landscape.txt"});
        fs::remove("landscape.txt");
    }
}

TEST(AtomicFileWriterTest, AReplacedFileKeepsItsPermissions)
{
    TemporaryDirectory directory;
    std::ofstream("sky.txt") << oldBytes;
    fs::permissions("sky.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The file was given mode 0640 before; after the replacement the same bits must be set.
    ASSERT_TRUE(writeWholeFile("sky.txt", {'n', 'e', 'w'}));
    EXPECT_EQ(readFileBytes("sky.txt"), "new");
    EXPECT_EQ(fs::status("sky.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFileWriterTest, FoldersAndProtectedFilesAreNotReplaced)
{
    TemporaryDirectory directory;
    fs::create_directory("water.txt");
    std::string reason;
    // The reason is the system's error text, and the folder must stay a folder.
    EXPECT_FALSE(writeWholeFile("water.txt", {'n'}, &reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_TRUE(fs::is_directory("water.txt"));

    // Root passes permission checks, so the read-only file part is skipped for it; the folder part
    // above still counts.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    std::ofstream("sea.txt") << oldBytes;
    // With owner read only, the writer must refuse the file although its folder would take a new
    // one, and it must leave the old bytes.
    fs::permissions("sea.txt", fs::perms::owner_read);
    EXPECT_FALSE(writeWholeFile("sea.txt", {'n'}, &reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(readFileBytes("sea.txt"), oldBytes);
}

TEST(AtomicFileWriterTest, ALinkStaysAndTheFileAtTheEndOfItsChainGetsTheNewContent)
{
    TemporaryDirectory directory;
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        ASSERT_TRUE(writer.write("probe"));
        const std::string newBytes = readFileBytes("probe");
        fs::remove("probe");
        // engine/sky.txt -> ../../shared/sky.txt (relative) -> <absolute>/store/sky.txt
        fs::create_directories("alps/engine");
        fs::create_directories("shared");
        fs::create_directories("store");
        std::ofstream("store/sky.txt", std::ios::binary) << oldBytes;
        fs::permissions("store/sky.txt",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        // The absolute link is made first, then the relative one, which resolves from alps/engine
        // up two levels to shared.
        fs::create_symlink(fs::absolute("store/sky.txt"), "shared/sky.txt");
        fs::create_symlink("../../shared/sky.txt", "alps/engine/sky.txt");

        // Writing through the chain must keep both links as links and change only the file at its
        // end. That file keeps its 0604 mode, and no temporary file is left in either folder.
        ASSERT_TRUE(writer.write("alps/engine/sky.txt"));
        EXPECT_TRUE(fs::is_symlink("alps/engine/sky.txt"));
        EXPECT_TRUE(fs::is_symlink("shared/sky.txt"));
        EXPECT_EQ(readFileBytes("store/sky.txt"), newBytes);
        EXPECT_EQ(fs::status("store/sky.txt").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        EXPECT_EQ(folderNames("alps/engine"), std::vector<std::string>{"sky.txt"});
        EXPECT_EQ(folderNames("store"), std::vector<std::string>{"sky.txt"});
        // The chain is taken down so the next writer builds it again from the old bytes.
        fs::remove_all("alps");
        fs::remove_all("shared");
        fs::remove_all("store");
    }
}

TEST(AtomicFileWriterTest, ALinkToAMissingFileMakesItAndABrokenChainIsRefused)
{
    TemporaryDirectory directory;
    fs::create_directory("store");
    // The link's target is missing but its folder exists, so the file is made there and the link
    // stays.
    fs::create_symlink("store/water.txt", "water.txt");
    ASSERT_TRUE(writeWholeFile("water.txt", {'n', 'e', 'w'}));
    EXPECT_TRUE(fs::is_symlink("water.txt"));
    EXPECT_EQ(readFileBytes("store/water.txt"), "new");

    struct Refusal
    {
        const char* what;
        std::string linkTarget;
        std::string reason;
    };
    const std::vector<Refusal> refusals = {
        {"target folder missing", "nowhere/clouds.txt", "No such file or directory"},
        {"link to itself", "clouds.txt", "Too many levels of symbolic links"},
        {"link to a folder", "store", "Is a directory"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // The target is relative to the link's own folder, so clouds.txt pointing to clouds.txt is
        // its own target.
        fs::create_symlink(refusal.linkTarget, "clouds.txt");
        std::string reason;
        EXPECT_FALSE(writeWholeFile("clouds.txt", {'n'}, &reason));
        EXPECT_EQ(reason, refusal.reason);
        EXPECT_TRUE(fs::is_symlink("clouds.txt"));
        // A refused write creates nothing, neither beside the link nor in store.
        EXPECT_EQ(folderNames(), (std::vector<std::string>{"clouds.txt", "store", "water.txt"}));
        EXPECT_EQ(folderNames("store"), std::vector<std::string>{"water.txt"});
        fs::remove("clouds.txt");
    }
}

TEST(AtomicFileWriterTest, AFolderThatRefusesNewFilesHasItsWritableFilesWrittenInPlace)
{
    TemporaryDirectory directory;
    RecordingLog log;
    fs::create_directory("engine");
    std::ofstream("engine/sky.txt", std::ios::binary) << oldBytes;
    {
        // A fault at the Temporary stage refuses the temporary file as a folder without write
        // permission would. An existing file is then written directly, while a new file has
        // nothing to write into and fails.
        const WriteFaultScope scope(AtomicFileWriter::Fault{Stage::Temporary, 0});
        EXPECT_TRUE(writeWholeFile("engine/sky.txt", {'n', 'e', 'w'}));
        std::string reason;
        EXPECT_FALSE(writeWholeFile("engine/sea.txt", {'n'}, &reason));
        EXPECT_EQ(reason, "Permission denied");
    }
    EXPECT_EQ(readFileBytes("engine/sky.txt"), "new");
    EXPECT_EQ(folderNames("engine"), std::vector<std::string>{"sky.txt"});
    // Exactly this one line goes to the log, naming the file and the reason its temporary file was
    // refused.
    const RecordingLog::Line warning = {"Writing engine/sky.txt in place, without a safe copy: its "
                                        "folder takes no new file (Permission denied)",
                                        20};
    EXPECT_EQ(log.lines, std::vector<RecordingLog::Line>{warning});
}

TEST(AtomicFileWriterTest, AReadOnlyFolderKeepsItsWritableFilesWritable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may make files in every folder";
    TemporaryDirectory directory;
    fs::create_directory("engine");
    std::ofstream("engine/sky.txt", std::ios::binary) << oldBytes;
    // With owner read and execute only, no entry can be added or renamed in the folder, yet
    // sky.txt itself stays writable.
    fs::permissions("engine", fs::perms::owner_read | fs::perms::owner_exec);
    const bool written = writeWholeFile("engine/sky.txt", {'n', 'e', 'w'});
    const bool made = writeWholeFile("engine/sea.txt", {'n'});
    // The rights are restored before any check, so the folder can be removed afterwards whatever
    // the checks find.
    fs::permissions("engine", fs::perms::owner_all);
    EXPECT_TRUE(written);
    EXPECT_FALSE(made);
    EXPECT_EQ(readFileBytes("engine/sky.txt"), "new");
    EXPECT_EQ(folderNames("engine"), std::vector<std::string>{"sky.txt"});
}

} // namespace
