/*
 * Extracts a zip archive into a folder through descriptors. extractAll opens the target without
 * following links and hands each entry to extractEntry. extractEntry checks the path with
 * safePath, opens or makes each folder relative to the one before, and creates the file
 * exclusively. Clashes with existing names are logged and skipped, while other errors stop the
 * run. The size helpers read only the archive's directory, so a caller can spot zip bombs before
 * anything is written.
 */
#include "gui/archiveextractor.h"

#include "gui/guilog.h"
#include "gui/ziparchive.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

void logSkipped(const QString& entryName, const char* reason)
{
    LOG_GUI_WARNING("Import: skipped the entry \"" + entryName + "\": " + reason);
}

// A file descriptor closed when the object ends.
class Descriptor
{
public:
    // Owns one descriptor; -1 means none.
    explicit Descriptor(int value = -1) : fd(value) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Swapping hands the old descriptor to other, whose destructor closes it. enterFolder
        // relies on this to drop the parent folder when it moves into the child.
        std::swap(fd, other.fd);
        return *this;
    }
    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    // Closes now and tells whether the kernel took all written data.
    bool close() { return ::close(std::exchange(fd, -1)) == 0; }

private:
    int fd;
};

// Failures that come from the archive's names meeting what is already there, not from the disk.
bool isNameConflict(int error)
{
    // These mean the path met an existing file, folder or link, so the entry is skipped rather
    // than failing the run.
    return error == EEXIST || error == ENOTDIR || error == ELOOP || error == EISDIR ||
           error == ENAMETOOLONG;
}

// Sizes of zip64 entries can add up past the largest number; the sum then stays there.
long long addSaturated(long long total, long long size)
{
    // Example: with total at max - 5 and size 10, the sum would overflow, so max is returned.
    if (size > std::numeric_limits<long long>::max() - total)
        return std::numeric_limits<long long>::max();
    return total + size;
}

enum class Outcome
{
    Written,
    Skipped,
    Failed
};

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // Partial writes go on from where they stopped, and an interrupted call is retried. A
        // write of zero bytes counts as failure, so the loop cannot spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Opens (making it when missing) the sub-folder name of parent without following a link.
Outcome enterFolder(Descriptor& folder, const QByteArray& name)
{
    // An existing entry of that name is no error here; the openat below then checks that it is a
    // real folder.
    if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST)
        return isNameConflict(errno) ? Outcome::Skipped : Outcome::Failed;
    // O_NOFOLLOW and O_DIRECTORY refuse a link or a file in the folder's place with ELOOP or
    // ENOTDIR, which count as a name conflict.
    Descriptor child(
        ::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child.isOpen())
        return isNameConflict(errno) ? Outcome::Skipped : Outcome::Failed;
    folder = std::move(child);
    return Outcome::Written;
}

Outcome extractEntry(const ZipArchive& archive, long long index, int root, const QString& name)
{
    const std::optional<QStringList> path = ArchiveExtractor::safePath(name);
    if (!path) {
        logSkipped(name, "its path is absolute, leads out or names a folder");
        return Outcome::Skipped;
    }
    if (archive.isSymbolicLink(index)) {
        logSkipped(name, "symbolic link");
        return Outcome::Skipped;
    }
    // Works on a duplicate of root, so replacing folder while descending never closes the caller's
    // root.
    Descriptor folder(::dup(root));
    for (qsizetype step = 0; step + 1 < path->size(); ++step) {
        const Outcome entered = enterFolder(folder, QFile::encodeName(path->at(step)));
        if (entered == Outcome::Skipped)
            logSkipped(name, "a folder of its path is taken");
        if (entered != Outcome::Written)
            return entered;
    }
    const QByteArray fileName = QFile::encodeName(path->last());
    // O_EXCL keeps an existing file, including one made by an earlier entry of the same name, and
    // O_NOFOLLOW refuses a link there.
    Descriptor file(::openat(folder.get(), fileName.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        if (!isNameConflict(errno))
            return Outcome::Failed;
        logSkipped(name, "its name is taken");
        return Outcome::Skipped;
    }
    // A deflated entry may unpack to far more than its directory says: it is stopped there.
    const long long declared = archive.entrySize(index);
    long long unpacked = 0;
    const bool written = archive.readEntry(index, [&](const char* data, size_t size) {
        unpacked += (long long)(size);
        if (unpacked > declared) {
            LOG_GUI_WARNING("Import: the entry \"" + name +
                            "\" unpacks to more than its declared size");
            return false;
        }
        return writeAll(file.get(), data, size);
    });
    // close is checked because a write error may only show there. On any failure the partly
    // written file is removed, so no cut-off entry remains.
    if (written && file.close())
        return Outcome::Written;
    ::unlinkat(folder.get(), fileName.constData(), 0);
    return Outcome::Failed;
}

} // namespace

std::optional<QStringList> ArchiveExtractor::safePath(const QString& entryName)
{
    if (entryName.isEmpty() || entryName.endsWith('/') || entryName.contains('\\') ||
        entryName.startsWith('/'))
        return std::nullopt;
    if (entryName.size() >= 2 && entryName[0].isLetter() && entryName[1] == ':')
        return std::nullopt;
    QStringList steps;
    // Example: "a//./b/c.txt" becomes a, b, c.txt, while "./." keeps no step and is refused.
    for (const QString& step : entryName.split('/', Qt::SkipEmptyParts)) {
        if (step == "..")
            return std::nullopt;
        if (step != ".")
            steps << step;
    }
    if (steps.isEmpty())
        return std::nullopt;
    return steps;
}

long long ArchiveExtractor::unpackedSize(const ZipArchive& archive)
{
    long long total = 0;
    for (long long index = 0; index < archive.entryCount(); ++index) {
        const long long size = archive.entrySize(index);
        // One unreadable size makes the whole sum unknown.
        if (size < 0)
            return -1;
        total = addSaturated(total, size);
    }
    return total;
}

long long ArchiveExtractor::packedSize(const ZipArchive& archive)
{
    long long total = 0;
    for (long long index = 0; index < archive.entryCount(); ++index)
        total = addSaturated(total, std::max(0LL, archive.packedSize(index)));
    return total;
}

bool ArchiveExtractor::exceedsLimits(long long size, long long packed)
{
    // Example: 200 MiB packed into 1 MiB gives 2 MiB > 1 MiB, so true, while 50 MiB never is,
    // however well it packs. An unreadable size of -1 never exceeds the limits.
    return size > maximalPlainSize && size / maximalRatio > packed;
}

long long ArchiveExtractor::oversizedEntry(const ZipArchive& archive)
{
    for (long long index = 0; index < archive.entryCount(); ++index)
        if (exceedsLimits(archive.entrySize(index), archive.packedSize(index)))
            return index;
    return -1;
}

bool ArchiveExtractor::extractAll(const ZipArchive& archive, const QString& folder)
{
    const Descriptor root(::open(QFile::encodeName(folder).constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A missing target, or a file or link in its place, stops the run before any entry is read.
    if (!root.isOpen())
        return false;
    const long long count = archive.entryCount();
    for (long long index = 0; index < count; ++index) {
        const QString name = archive.entryName(index);
        // Skipped entries let the loop go on. Only a failure ends it, and the entries already
        // written stay.
        if (extractEntry(archive, index, root.get(), name) == Outcome::Failed) {
            LOG_GUI_WARNING("Import: can't extract the entry \"" + name + "\"");
            return false;
        }
    }
    return true;
}
