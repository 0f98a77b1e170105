// Export and import of landscapes through the manager's Export and Import buttons.
#include "gui/archiveextractor.h"
#include "gui/loadgui.h"
#include "gui/namecheck.h"
#include "gui/ziparchive.h"

#include "filetree.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "zipbuilder.h"

#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Expected messages: the first when an archive cannot be opened at all, the second when it opens
// but extraction fails partway through.
const QString cantOpen = "information: Can't open archive!";
const QString damaged = "information: Can't import the archive!\nIt is damaged or can't be "
                        "extracted here. Nothing was imported.";

// What an exported landscape keeps: every stored file by its path below the landscape folder.
const std::map<std::string, std::string> storedFiles = {
    {"clouds.txt", "clouds"},
    {"enviroment.txt", "environment"},
    {"objects.txt", "objects"},
    {"texture.txt", "texture"},
    {"topografie.txt", "topography"},
    {"water.txt", std::string("water\0\r\n", 8)},
    {"textures/grass.jpg", "grass"},
    {"textures/grass_mask.png", "mask"},
    {"textures/Gr\xc3\xbcn.jpg", "green"},
    {"objects/tree_mask.png", "tree mask"},
    {"engine/heightmap.png", "heights"},
    {"engine/heightmap_tmp.png", "raw heights"},
    {"engine/minimap.jpg", "minimap"},
    {"engine/waves.dds", std::string(70000, 'w')},
    {"engine/detailmap.jpg", "detail"},
    {"engine/clouds.txt", "engine clouds"},
    {"engine/dust.txt", "dust"},
    {"engine/heightbasedfog.txt", "fog"},
    {"engine/heightmap.txt", "heightmap"},
    {"engine/rivers.txt", "rivers"},
    {"engine/sea.txt", "sea"},
    {"engine/sky.txt", "sky"},
    {"engine/water.txt", "engine water"},
    {"engine/objects/tree/settings.txt", "tree settings"},
    {"engine/objects/tree/tree.x", "mesh"},
    {"engine/objects/Rock/settings.txt", "rock"},
};

// Files the pages make again after an import, or that no page wrote: never stored.
const std::vector<std::string> leftOutFiles = {
    "engine/lightmap.jpg",           "engine/waterlightmap.jpg",
    "engine/waterlightmap_tmp.jpg",  "engine/textures/terrain_0_0.jpg",
    "engine/cloudlayer/frame_0.png", "engine/objects/tree/lod/near.x",
    "textures/old/grass.jpg",        "notes.txt",
    "textures/.hidden.jpg",
};

// Folders that every landscape has even when empty. The empty-landscape test expects a fresh tree
// to hold exactly these entries.
const std::vector<std::string> treeFolders = {
    "engine", "engine/textures", "engine/objects", "engine/cloudlayer", "textures", "objects"};

class LandscapeArchiveTest : public testing::Test
{
protected:
    // The body runs after the members are built, so both folders are created once the temporary
    // directory exists.
    LandscapeArchiveTest()
    {
        fs::create_directories("landscapes");
        fs::create_directories("archives");
    }

    // The manager shown with the landscape selected (or nothing selected for an empty name).
    void showWith(const QString& landscape)
    {
        // The list is searched only after show. An empty name matches no item, which leaves
        // nothing selected.
        manager.show();
        const auto items = manager.landscapesList->findItems(landscape, Qt::MatchExactly);
        if (!items.isEmpty())
            manager.landscapesList->setCurrentItem(items.front());
    }

    void exportAs(const QString& fileName)
    {
        // Index 1 picks the only filter the export offers, "*.zip".
        dialogs.saveAnswer = HelperDialogs::SaveChoice{fileName, 1};
        manager.exportClicked();
    }

    void importAs(const QString& archive, const QString& name)
    {
        // The open dialog supplies the archive; the single text answer then supplies the name of
        // the new landscape.
        dialogs.openAnswer = archive;
        dialogs.textAnswers = {name};
        manager.importClicked();
    }

    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    LoadGUI manager;
};

// Bytes that do not pack: their packed size is about their own.
QByteArray randomBytes(qsizetype size)
{
    // Each byte is the top eight bits of a state advanced by a multiply and an add from a seed of
    // 1. The data is therefore the same on every run, and deflate cannot shrink it much.
    QByteArray bytes(size, '\0');
    uint32_t state = 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

void writeLandscape(const fs::path& folder)
{
    for (const auto& [name, bytes] : storedFiles)
        writeFile(folder / fs::u8path(name), bytes);
    for (const std::string& name : leftOutFiles)
        writeFile(folder / name, "left out");
    // outside.txt lies outside the landscape folder. The two links below point at it, and the
    // expected tree after import holds neither link.
    writeFile("outside.txt", "outside");
    fs::create_symlink(fs::absolute("outside.txt"), folder / "textures/linked.jpg");
    fs::create_symlink(fs::absolute("outside.txt"), folder / "engine/sky.txt.link");
}

TEST_F(LandscapeArchiveTest, ExportThenImportKeepsEveryStoredFileByteForByte)
{
    writeLandscape("landscapes/Alps");
    showWith("Alps");
    // The name ends in ".old.zip", so ".zip" is appended, and the import below opens
    // alps.old.zip.zip.
    exportAs("archives/alps.old.zip");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
    EXPECT_EQ(dialogs.offeredFilters, QStringList{"*.zip"});

    importAs("archives/alps.old.zip.zip", "Imported");
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
    // The proposed name here is the archive's file name cut at its first dot.
    EXPECT_EQ(dialogs.textQuestions.last(), "Name of landscape? | alps");
    EXPECT_EQ(manager.landscapesList->currentItem()->text(), "Imported");

    // Every tree folder and stored file, plus the two object subfolders, is expected byte for
    // byte. The left-out files and the links must be absent.
    std::map<std::string, std::string> expected;
    for (const std::string& folder : treeFolders)
        expected[folder] = "/";
    for (const auto& [name, bytes] : storedFiles)
        expected[fs::u8path(name).string()] = bytes;
    expected["engine/objects/tree"] = "/";
    expected["engine/objects/Rock"] = "/";
    EXPECT_EQ(fileTree("landscapes/Imported"), expected);
}

TEST_F(LandscapeArchiveTest, ExportAppendsZipUnlessTheNameEndsInIt)
{
    fs::create_directories("landscapes/Alps");
    showWith("Alps");
    // ".zip" is kept only when everything after the first dot is exactly lowercase "zip". So
    // beach.zip is kept, while coast.old.zip and DUNES.ZIP each get ".zip" appended.
    const std::pair<QString, std::string> cases[] = {
        {"archives/alps", "archives/alps.zip"},
        {"archives/beach.zip", "archives/beach.zip"},
        {"archives/coast.old.zip", "archives/coast.old.zip.zip"},
        {"archives/DUNES.ZIP", "archives/DUNES.ZIP.zip"},
    };
    for (const auto& [chosen, written] : cases) {
        exportAs(chosen);
        EXPECT_TRUE(fs::is_regular_file(written)) << written;
    }
    // Four distinct archives, so no export replaced another.
    EXPECT_EQ(fileTree("archives").size(), 4u);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LandscapeArchiveTest, ExportNeverReplacesAnExistingFile)
{
    fs::create_directories("landscapes/Alps/engine");
    writeFile("landscapes/Alps/water.txt", "water");
    writeFile("archives/alps.zip", "older archive");
    showWith("Alps");
    // alps.zip already exists, so the export is refused and the older archive keeps its bytes.
    exportAs("archives/alps");
    EXPECT_EQ(dialogs.messages,
              QStringList{"information: Archive already exists!\nPlease choose another file."});
    EXPECT_EQ(readFileBytes("archives/alps.zip"), "older archive");

    dialogs.messages.clear();
    // No save answer means the dialog is cancelled, which must be silent and write nothing.
    dialogs.saveAnswer = std::nullopt;
    manager.exportClicked();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(fileTree("archives").size(), 1u);
}

TEST_F(LandscapeArchiveTest, AnEmptyLandscapeGivesAnEmptyArchiveThatImportsAsAnEmptyTree)
{
    // The answer to the name question that newClicked asks.
    dialogs.textAnswers = {QString("Fresh")};
    manager.show();
    manager.newClicked();
    exportAs("archives/fresh");
    ASSERT_TRUE(dialogs.messages.isEmpty());
    ZipArchive archive;
    ASSERT_TRUE(archive.openReadOnly("archives/fresh.zip"));
    // Folders are not stored as entries, so an empty landscape gives an archive with no entries at
    // all.
    EXPECT_EQ(archive.entryCount(), 0);

    importAs("archives/fresh.zip", "Fresh again");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The import rebuilds the same folder tree, which has one entry per tree folder and nothing
    // more.
    EXPECT_EQ(fileTree("landscapes/Fresh again"), fileTree("landscapes/Fresh"));
    EXPECT_EQ(fileTree("landscapes/Fresh").size(), treeFolders.size());
}

TEST_F(LandscapeArchiveTest, ASourceThatCannotBeReadFailsTheExportWithoutAnArchive)
{
    writeFile("landscapes/Alps/water.txt", "water");
    // A folder stands where a stored file is read. The export fails and must leave no partial
    // archive.
    fs::create_directories("landscapes/Alps/engine/sea.txt"); // a folder where a file belongs
    showWith("Alps");
    exportAs("archives/alps");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("information: Can't export landscape!"));
    EXPECT_FALSE(fs::exists("archives/alps.zip"));
    EXPECT_TRUE(fileTree("archives").empty());
}

TEST_F(LandscapeArchiveTest, ImportRefusesWhatIsNoArchiveAndNamesItCannotUse)
{
    writeFile("archives/text.zip", "this is no zip archive");
    // A valid archive with a single entry, used for every name case below.
    writeFile("archives/good.zip", ZipBuilder().add("water.txt", "water").bytes().toStdString());
    fs::create_directories("landscapes/hills");
    manager.show();
    // A snapshot of the whole folder, to show that no refused import changed anything.
    const auto before = fileTree(directory.path());

    importAs("archives/text.zip", "Text");
    // A missing file gets the same message as a file that is not a zip.
    importAs("archives/missing.zip", "Missing");
    EXPECT_EQ(dialogs.messages, (QStringList{cantOpen, cantOpen}));
    // The archive is checked before the name question, so no name is asked.
    EXPECT_TRUE(dialogs.textQuestions.isEmpty());

    dialogs.messages.clear();
    // A cancelled name question is silent. An empty name, a taken name and a name that escapes the
    // folder each give their own message.
    const std::pair<std::optional<QString>, QString> names[] = {
        {std::nullopt, ""},
        {QString(""), "information: You must enter a name"},
        {QString("hills"), "information: Directory already exists!\nPlease choose another name."},
        {QString("../escaped"), "information: " + NameCheck::refusalText()},
    };
    for (const auto& [name, message] : names) {
        dialogs.openAnswer = "archives/good.zip";
        dialogs.textAnswers = {name};
        manager.importClicked();
        EXPECT_EQ(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        dialogs.messages.clear();
    }
    EXPECT_EQ(fileTree(directory.path()), before);
    // Only hills is listed, so no refused import added a landscape.
    EXPECT_EQ(manager.landscapesList->count(), 1);
}

TEST_F(LandscapeArchiveTest, AnArchiveLargerThanTheFreeSpaceIsRefusedBeforeAnyQuestion)
{
    // A few kilobytes that claim to unpack to terabytes.
    ZipBuilder builder;
    for (int i = 0; i < 2000; ++i)
        builder.add({"textures/" + QByteArray::number(i), "x", 0xFFFFFFF0, 0, false, true});
    writeFile("archives/bomb.zip", builder.bytes().toStdString());
    manager.show();
    const auto before = fileTree(directory.path());
    importAs("archives/bomb.zip", "Bomb");
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The MB figure is the sum of the declared sizes divided by 1048576, rounded down. Each
    // entry's 4294967280 bytes is just under 4096 MB, and 2000 of them make 8191999.97, shown as
    // 8191999.
    EXPECT_TRUE(dialogs.messages[0].startsWith(
        "information: Can't import the archive!\nIt unpacks to 8191999 MB, but the disk has only "))
        << dialogs.messages[0].toStdString();
    // The size check runs before the name question, so no name is asked.
    EXPECT_TRUE(dialogs.textQuestions.isEmpty());
    EXPECT_EQ(fileTree(directory.path()), before);
    EXPECT_EQ(manager.landscapesList->count(), 0);
}

TEST_F(LandscapeArchiveTest, AZipBombIsRefusedBeforeAnythingIsUnpacked)
{
    // 100 MB of zeros pack to about 100 KB.
    const QByteArray zeros(100 << 20, '\0');
    // 100 << 20 is 104857600 bytes, reported as 100 MB.
    writeFile("archives/bomb.zip",
              ZipBuilder()
                  .add("topografie.txt", "topography")
                  .add({.name = "engine/heightmap.png", .data = zeros, .deflated = true})
                  .bytes()
                  .toStdString());
    manager.show();
    const auto before = fileTree(directory.path());
    importAs("archives/bomb.zip", "Bomb");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(
        "information: Can't import the archive!\nIts entry \"engine/heightmap.png\" unpacks to "
        "100 MB from "))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].endsWith(
        " KB, far more than any file of a landscape. Nothing was imported."));
    EXPECT_TRUE(dialogs.textQuestions.isEmpty());
    EXPECT_EQ(fileTree(directory.path()), before);
    EXPECT_EQ(manager.landscapesList->count(), 0);
}

TEST_F(LandscapeArchiveTest, AZipBombSplitOverManyEntriesIsRefusedBeforeAnythingIsUnpacked)
{
    // Each entry passes alone; together they claim 75 MB from a few hundred bytes. The entries
    // are never read, so their declared sizes stand for the zeros of a real bomb.
    ZipBuilder builder;
    // A plain first entry, so that only the entries that follow make the total large.
    builder.add("topografie.txt", "topography");
    for (int i = 0; i < 25; ++i)
        builder.add({.name = "engine/objects/part" + QByteArray::number(i),
                     .data = QByteArray(4096, '\0'),
                     .declaredSize = 3 << 20,
                     .deflated = true});
    // 25 entries of 3 MiB sum to 75 MiB, reported as 75 MB. The 25 packed blocks of zeros come to
    // under 1 KB, shown as 0 KB.
    writeFile("archives/split.zip", builder.bytes().toStdString());
    manager.show();
    const auto before = fileTree(directory.path());
    importAs("archives/split.zip", "Split");
    EXPECT_EQ(dialogs.messages,
              QStringList{"information: Can't import the archive!\nIts entries unpack to 75 MB "
                          "from 0 KB, far more than any landscape. Nothing was imported."});
    EXPECT_TRUE(dialogs.textQuestions.isEmpty());
    EXPECT_EQ(fileTree(directory.path()), before);
    EXPECT_EQ(manager.landscapesList->count(), 0);
}

TEST_F(LandscapeArchiveTest, ALandscapeLargerInAllThanOneFileMayBeStillImports)
{
    // Rivers as large as one file may be, packing to almost nothing, and a heightmap, a picture
    // packed already: more in all than one file may be, but packed to far less than a hundredth.
    std::string rivers;
    // The rivers text fills exactly maximalPlainSize, the most one file may hold.
    while (rivers.size() < size_t(ArchiveExtractor::maximalPlainSize))
        rivers += "<x>512</x><y>300</y><amount>1.5</amount>\r\n";
    rivers.resize(size_t(ArchiveExtractor::maximalPlainSize));
    // 1 MiB of random bytes barely packs, like an already compressed picture.
    const std::string heightmap = randomBytes(1 << 20).toStdString();
    writeFile("landscapes/Wide/engine/rivers.txt", rivers);
    writeFile("landscapes/Wide/engine/heightmap.png", heightmap);
    showWith("Wide");
    exportAs("archives/wide");
    importAs("archives/wide.zip", "Wide again");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
    // Compared as a whole so that a failure does not print megabytes.
    EXPECT_TRUE(readFileBytes("landscapes/Wide again/engine/rivers.txt") == rivers);
    EXPECT_TRUE(readFileBytes("landscapes/Wide again/engine/heightmap.png") == heightmap);
}

TEST(ArchiveExtractorSizes, TheWholeArchiveIsHeldToTheLimitsOfOneFile)
{
    constexpr long long megabyte = 1 << 20;
    constexpr long long largest = std::numeric_limits<long long>::max();
    struct Case
    {
        const char* what;
        long long size;
        long long packed;
        bool exceeds;
    };
    // 25 times 60 MiB, 1572864000 bytes, from 1.5 MB exceeds the limits. 169 MiB packed to two
    // elevenths passes. A total no larger than one file's limit passes even at a packed size of 0.
    // The largest long long, as an overflowing sum might reach, exceeds.
    const Case cases[] = {
        {"25 entries of 60 MiB of zeros in 1.5 MB", 25 * 60 * megabyte, 1500 * 1000, true},
        {"a 169 MB rivers file packed 5.5:1", 169 * megabyte, 169 * megabyte * 2 / 11, false},
        {"no more than one file may be, packed tight", ArchiveExtractor::maximalPlainSize, 0,
         false},
        {"sizes summed up to the largest number", largest, 2000 * megabyte, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveExtractor::exceedsLimits(c.size, c.packed), c.exceeds) << c.what;

    // The sums the check is given, from a split bomb's directory.
    TemporaryDirectory scratch;
    ZipBuilder builder;
    for (int i = 0; i < 25; ++i)
        builder.add({.name = QByteArray::number(i),
                     .data = QByteArray(65536, 'z'),
                     .declaredSize = 60 * megabyte,
                     .deflated = true});
    writeFile("split.zip", builder.bytes().toStdString());
    ZipArchive archive;
    ASSERT_TRUE(archive.openReadOnly("split.zip"));
    // -1 here means no single entry counts as oversized, since each one looks like the "small file
    // packed tight" case below.
    EXPECT_EQ(ArchiveExtractor::oversizedEntry(archive), -1);
    // The unpacked size adds up the declared sizes: 25 times 62914560 is 1572864000.
    EXPECT_EQ(ArchiveExtractor::unpackedSize(archive), 25 * 60 * megabyte);
    // All entries are built alike, so the packed total is 25 times the first entry's packed size.
    EXPECT_EQ(ArchiveExtractor::packedSize(archive), 25 * archive.packedSize(0));
    EXPECT_TRUE(ArchiveExtractor::exceedsLimits(ArchiveExtractor::unpackedSize(archive),
                                                ArchiveExtractor::packedSize(archive)));
}

TEST(ArchiveExtractorSizes, OnlyEntriesBothHugeAndPackedBeyondAnyLandscapeFileAreOversized)
{
    const QByteArray random = randomBytes(2 << 20);
    const int64_t megabyte = 1 << 20;
    struct Case
    {
        const char* what;
        ZipBuilder::Entry entry;
        bool oversized;
    };
    // Only the first case is both huge and packed far beyond any landscape file. 150 MiB from 2
    // MiB of random data, about a seventy-fifth, is allowed, and 60 MiB from 64 KiB is allowed as
    // well.
    const Case cases[] = {
        {"a bomb",
         {.name = "a",
          .data = QByteArray(65536, 'z'),
          .declaredSize = 200 * megabyte,
          .deflated = true},
         true},
        {"a large text file packed to a seventy-fifth",
         {.name = "a", .data = random, .declaredSize = 150 * megabyte, .deflated = true},
         false},
        {"a small file packed tight",
         {.name = "a",
          .data = QByteArray(65536, 'z'),
          .declaredSize = 60 * megabyte,
          .deflated = true},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory scratch;
        writeFile("archive.zip",
                  ZipBuilder().add("water.txt", "water").add(c.entry).bytes().toStdString());
        ZipArchive archive;
        ASSERT_TRUE(archive.openReadOnly("archive.zip"));
        // The tested entry is number 1 because water.txt comes first at number 0.
        EXPECT_EQ(ArchiveExtractor::oversizedEntry(archive), c.oversized ? 1 : -1);
    }
}

TEST_F(LandscapeArchiveTest, EntryNamesInLatin1OrUtf8AreReadAlike)
{
    ZipBuilder builder;
    // A single-byte Latin-1 name with no UTF-8 flag.
    builder.add({"textures/gr\xfcn.jpg", "latin-1"});
    // The fifth field marks this name as UTF-8.
    builder.add({"textures/bl\xc3\xa4u.jpg", "utf-8", -1, 0, true});
    // Valid UTF-8 bytes, without the flag.
    builder.add({"textures/r\xc3\xb6t.jpg", "utf-8 without mark"});
    writeFile("archives/names.zip", builder.bytes().toStdString());
    manager.show();
    importAs("archives/names.zip", "Names");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The Latin-1 name is written to disk in its UTF-8 form, the same form the other two names
    // already use.
    EXPECT_EQ(readFileBytes("landscapes/Names/textures/gr\xc3\xbcn.jpg"), "latin-1");
    EXPECT_EQ(readFileBytes("landscapes/Names/textures/bl\xc3\xa4u.jpg"), "utf-8");
    EXPECT_EQ(readFileBytes("landscapes/Names/textures/r\xc3\xb6t.jpg"), "utf-8 without mark");
}

struct HostileCase
{
    // Used to name the case in the failure trace.
    const char* what;
    // Built inside the loop, so each case's bytes are made only when that case runs.
    std::function<QByteArray()> archive;
    // "*" means exactly one message with any text.
    QString message;                          // empty: imported, with the hostile entries left out
    std::map<std::string, std::string> files; // below the new landscape, folders of the tree aside
};

// Two entries, so halving the bytes cuts into the entry data, and dropping the last 10 bytes cuts
// only the end of the archive.
QByteArray validArchive()
{
    return ZipBuilder()
        .add("water.txt", "water")
        .add("engine/heightmap.txt", QByteArray(5000, 'h'))
        .bytes();
}

TEST_F(LandscapeArchiveTest, HostileArchivesImportNothingOutsideTheNewLandscape)
{
    // A target inside the scratch folder that absolute entry names must never reach.
    const fs::path absolutePath = fs::absolute("absolute.txt");
    // The path as local file-name bytes, the form an entry name would carry.
    const QByteArray absolute = QFile::encodeName(QString::fromStdString(absolutePath.string()));
    const std::vector<HostileCase> cases = {
        {"zip-slip paths",
         [] {
             // Each of these paths would leave the landscape, so each is dropped silently;
             // good.txt is still imported.
             return ZipBuilder()
                 .add("../slip.txt", "out")
                 .add("../../slip.txt", "out")
                 .add("engine/../../slip.txt", "out")
                 .add("./engine/../../../slip.txt", "out")
                 .add("good.txt", "in")
                 .bytes();
         },
         "",
         {{"good.txt", "in"}}},
        {"absolute paths, drives and backslashes",
         [&] {
             // Entries with an absolute path, a drive prefix or a leading backslash, and one that
             // climbs out through backslashes, are all dropped; only good.txt arrives.
             return ZipBuilder()
                 .add(absolute, "out")
                 .add("/tmp/quorvant-absolute.txt", "out")
                 .add("\\backslash.txt", "out")
                 .add("c:/drive.txt", "out")
                 .add("C:drive.txt", "out")
                 .add("engine\\..\\..\\backslash.txt", "out")
                 .add("good.txt", "in")
                 .bytes();
         },
         "",
         {{"good.txt", "in"}}},
        {"symbolic-link entries",
         [] {
             // Link entries are not made as links. "link" ends up as a real folder that holds
             // passwd, the "engine/objects" link leaves the tree folder unchanged, and the plain
             // file is imported.
             return ZipBuilder()
                 .add({"link", "/etc", -1, S_IFLNK | 0777})
                 .add({"engine/objects", "..", -1, S_IFLNK | 0777})
                 .add({"plain.txt", "in", -1, S_IFREG | 0644})
                 .add({"link/passwd", "in a folder"})
                 .bytes();
         },
         "",
         {{"plain.txt", "in"}, {"link", "/"}, {"link/passwd", "in a folder"}}},
        {"duplicate names",
         [] { return ZipBuilder().add("water.txt", "first").add("water.txt", "second").bytes(); },
         cantOpen,
         {}},
        {"taken names",
         [] {
             // "./water.txt" names the same file as water.txt and is skipped. The "engine" file
             // collides with a tree folder, "block/inner.txt" cannot exist while block is a file,
             // and "textures/" adds no more than the tree already has.
             return ZipBuilder()
                 .add("water.txt", "first")
                 .add("./water.txt", "second")
                 .add("engine", "a file where the tree has a folder")
                 .add("block", "file")
                 .add("block/inner.txt", "needs block as a folder")
                 .add("textures/", "")
                 .bytes();
         },
         "",
         {{"water.txt", "first"}, {"block", "file"}}},
        {"truncated archive",
         [] { return validArchive().left(validArchive().size() / 2); },
         cantOpen,
         {}},
        {"truncated directory",
         [] { return validArchive().left(validArchive().size() - 10); },
         cantOpen,
         {}},
        {"huge declared sizes",
         [] {
             // Only the count of messages is checked, so any refusal text is accepted.
             return ZipBuilder()
                 .add("water.txt", "water")
                 .add({"big.raw", "small", int64_t(0xFFFFFFF0)})
                 .bytes();
         },
         "*",
         {}},
        {"an entry unpacking past its declared size",
         [] {
             // The data is 4 MiB while the declared size is 1000. Extraction must stop, report
             // damage and keep nothing.
             return ZipBuilder()
                 .add("water.txt", "water")
                 .add({"engine/heightmap.png", QByteArray(4 << 20, 'z'), 1000, 0, false, true})
                 .bytes();
         },
         damaged,
         {}},
        {"damaged data after a good entry",
         [] {
             QByteArray bytes = ZipBuilder()
                                    .add("water.txt", "water")
                                    .add("engine/heightmap.txt", "heights of the landscape")
                                    .bytes();
             // Changes one byte inside the second entry's stored data. The import must fail as
             // damaged and keep nothing, even though the first entry is intact.
             bytes[bytes.indexOf("heights of")] = 'X';
             return bytes;
         },
         damaged,
         {}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scratch folder, dialog answers and manager for each case, so that no case sees
        // another's files.
        TemporaryDirectory scratch;
        fs::create_directories("landscapes");
        writeFile("archive.zip", c.archive().toStdString());
        const auto before = fileTree(scratch.path());
        ScriptedDialogs answers;
        LoadGUI dialog;
        dialog.show();
        answers.openAnswer = "archive.zip";
        answers.textAnswers = {QString("New")};
        dialog.importClicked();

        auto after = fileTree(scratch.path());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();
            std::map<std::string, std::string> imported;
            for (const auto& [name, bytes] : fileTree("landscapes/New"))
                if (bytes != "/" || !std::count(treeFolders.begin(), treeFolders.end(), name))
                    imported[name] = bytes;
            EXPECT_EQ(imported, c.files);
            EXPECT_EQ(dialog.landscapesList->count(), 1);
            // With the new landscape removed, the rest of the folder must match the snapshot,
            // which shows nothing was written outside it.
            std::erase_if(after, [](const auto& entry) {
                return entry.first.rfind("landscapes/New", 0) == 0;
            });
        } else {
            ASSERT_EQ(answers.messages.size(), 1);
            // "*" checks only that one message appeared.
            if (c.message != "*") {
                EXPECT_EQ(answers.messages[0], c.message);
            }
            EXPECT_EQ(dialog.landscapesList->count(), 0);
        }
        EXPECT_EQ(after, before);
        // Neither absolute target may exist, whatever the outcome.
        EXPECT_FALSE(fs::exists("/tmp/quorvant-absolute.txt"));
        EXPECT_FALSE(fs::exists(absolutePath));
    }
}

} // namespace
