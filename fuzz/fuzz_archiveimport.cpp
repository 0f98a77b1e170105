// Feeds arbitrary bytes to the landscape import as a zip archive: whatever the archive holds,
// extraction writes only regular files and folders inside the new landscape folder.
#include "gui/archiveextractor.h"
#include "gui/ziparchive.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// One sandbox per process, removed when the process ends: the archive file and the landscape
// folder live side by side in it.
class Sandbox
{
public:
    Sandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvant-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            abort();
        folder = pattern;
    }
    ~Sandbox() { fs::remove_all(folder); }

    fs::path folder;
};

const fs::path& sandbox()
{
    static const Sandbox instance;
    return instance.folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path archivePath = sandbox() / "archive.zip";
    const fs::path landscape = sandbox() / "landscape";
    std::ofstream(archivePath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    fs::create_directory(landscape);

    ZipArchive archive;
    // As the import does, an archive with an entry no landscape holds, or more in all than any
    // landscape, is not extracted.
    if (archive.openReadOnly(QString::fromStdString(archivePath.string()))) {
        if (ArchiveExtractor::oversizedEntry(archive) < 0 &&
            !ArchiveExtractor::exceedsLimits(ArchiveExtractor::unpackedSize(archive),
                                             ArchiveExtractor::packedSize(archive)))
            ArchiveExtractor::extractAll(archive, QString::fromStdString(landscape.string()));
        archive.close();
    }

    // Nothing beside the archive and the landscape, and inside it no link.
    for (const fs::directory_entry& entry : fs::directory_iterator(sandbox()))
        if (entry.path() != archivePath && entry.path() != landscape)
            __builtin_trap();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(landscape))
        if (entry.is_symlink() || !(entry.is_regular_file() || entry.is_directory()))
            __builtin_trap();
    fs::remove_all(landscape);
    return 0;
}
