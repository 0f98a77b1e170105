// Every writer of landscape files replaces a file in one step: interrupted at any point, the old
// file stays whole and no temporary file is left.
#include "data/atomicfilewriter.h"
#include "data/image.h"
#include "data/settingsfile.h"
#include "data/wholefile.h"

#include "support/temporarydirectory.h"
#include "support/writefaultscope.h"

#include <gtest/gtest.h>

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

const std::string oldBytes = "the old file\r\n";

std::vector<std::string> folderNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    return names;
}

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
         return writeWholeFile(path, std::vector<uint8_t>(200, uint8_t('t')), nullptr,
                               AtomicFileWriter::Durability::Unsynced);
     }},
    {"settings file",
     [](const std::string& path) {
         SettingsFile file;
         if (!file.open(path, SettingsFile::ModeWrite))
             return false;
         file.writeGroupBegin("positions");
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
        ASSERT_TRUE(writer.write("probe"));
        const size_t newSize = size_t(fs::file_size("probe"));
        fs::remove("probe");
        std::vector<AtomicFileWriter::Fault> faults = {
            {Stage::Open, 0}, {Stage::Sync, 0}, {Stage::Rename, 0}};
        for (size_t k = 0; k < newSize; ++k)
            faults.push_back({Stage::Write, k});
        for (const AtomicFileWriter::Fault& fault : faults) {
            SCOPED_TRACE("stage " + std::to_string(int(fault.stage)) + " after " +
                         std::to_string(fault.bytesBefore) + " bytes");
            std::ofstream("landscape.txt", std::ios::binary | std::ios::trunc) << oldBytes;
            {
                const WriteFaultScope scope(fault);
                EXPECT_FALSE(writer.write("landscape.txt"));
            }
            EXPECT_EQ(readFileBytes("landscape.txt"), oldBytes);
            EXPECT_EQ(folderNames(), std::vector<std::string>{"landscape.txt"});
        }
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
    EXPECT_FALSE(writeWholeFile("water.txt", {'n'}, &reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_TRUE(fs::is_directory("water.txt"));

    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file";
    std::ofstream("sea.txt") << oldBytes;
    fs::permissions("sea.txt", fs::perms::owner_read);
    EXPECT_FALSE(writeWholeFile("sea.txt", {'n'}, &reason));
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(readFileBytes("sea.txt"), oldBytes);
}

} // namespace
