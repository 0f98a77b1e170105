#include "data/atomicfilewriter.h"

#include "data/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

constexpr int warningLevel = 20;
// The kernel's own limit for one path.
constexpr int maxLinkHops = 40;

std::mutex faultLock;
std::optional<AtomicFileWriter::Fault> injectedFault;

std::optional<AtomicFileWriter::Fault> currentFault()
{
    const std::lock_guard lock(faultLock);
    return injectedFault;
}

bool faultsAt(AtomicFileWriter::Stage stage)
{
    const std::optional<AtomicFileWriter::Fault> fault = currentFault();
    return fault && fault->stage == stage;
}

// The folder part of path, with its last "/"; empty for a name alone.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writers in several threads may write into one folder at the same time.
std::string temporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(path);
    return folder + "." + path.substr(folder.size()) + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

// The path the chain of symbolic links at path ends at, which need not exist; a relative link
// is read from the link's own folder. Empty with errno set when a link cannot be read or the
// chain does not end.
std::string resolveLinks(std::string path)
{
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return {};
        if (size_t(length) == target.size()) {
            errno = ENAMETOOLONG;
            return {};
        }
        target.resize(size_t(length));
        path = target.starts_with('/') ? target : folderOf(path) + target;
    }
    errno = ELOOP;
    return {};
}

// The errors of a folder that refuses new files; the file in it may still be writable.
bool isPermissionError(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

void warnInPlace(const std::string& path, int errorNumber)
{
    if (gLog)
        LOG_MESSAGE("Writing " + path + " in place, without a safe copy: its folder takes no " +
                        "new file (" + std::generic_category().message(errorNumber) + ")",
                    warningLevel);
}

} // namespace

void AtomicFileWriter::injectFault(std::optional<Fault> fault)
{
    const std::lock_guard lock(faultLock);
    injectedFault = fault;
}

AtomicFileWriter::AtomicFileWriter(std::string path, Durability durability)
    : path(std::move(path)), durability(durability)
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::open()
{
    discard();
    error.clear();
    written = 0;
    if (faultsAt(Stage::Open))
        return fail(EIO);
    // Renaming over a link would replace the link and leave its target as it was.
    targetPath = resolveLinks(path);
    if (targetPath.empty())
        return fail(errno);
    struct stat target;
    const bool exists = ::stat(targetPath.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        return fail(EISDIR);
    // Renaming would replace a file its owner protected from writing.
    if (exists && ::access(targetPath.c_str(), W_OK) != 0)
        return fail(errno);
    // A device or pipe is written as it is; renaming would replace it with a plain file.
    if (exists && !S_ISREG(target.st_mode))
        return openInPlace();
    if (const int refused = createTemporary(); refused != 0) {
        if (!exists || !isPermissionError(refused))
            return fail(refused);
        warnInPlace(path, refused);
        return openInPlace();
    }
    if (exists)
        ::fchmod(fd, target.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::write(const void* data, size_t size)
{
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t allowed = size;
    if (const std::optional<Fault> fault = currentFault(); fault && fault->stage == Stage::Write)
        allowed = fault->bytesBefore > written ? std::min(size, fault->bytesBefore - written) : 0;
    for (size_t done = 0; done < allowed;) {
        const ssize_t count = ::write(fd, bytes + done, allowed - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return fail(count < 0 ? errno : ENOSPC);
        done += size_t(count);
        written += size_t(count);
    }
    return allowed == size || fail(ENOSPC);
}

bool AtomicFileWriter::commit()
{
    if (fd < 0)
        return false;
    const bool inPlace = temporaryPath.empty();
    if (faultsAt(Stage::Sync))
        return fail(EIO);
    if (!inPlace && durability == Durability::Synced && ::fdatasync(fd) != 0)
        return fail(errno);
    const int closing = std::exchange(fd, -1);
    if (::close(closing) != 0)
        return fail(errno);
    if (inPlace)
        return true;
    if (faultsAt(Stage::Rename))
        return fail(EIO);
    if (::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
        return fail(errno);
    temporaryPath.clear();
    return true;
}

bool AtomicFileWriter::fail(int errorNumber)
{
    error = std::generic_category().message(errorNumber);
    discard();
    return false;
}

bool AtomicFileWriter::openInPlace()
{
    fd = ::open(targetPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd >= 0 || fail(errno);
}

// 0 when the temporary file is made and open, else the error that refused it.
int AtomicFileWriter::createTemporary()
{
    if (faultsAt(Stage::Temporary))
        return EACCES;
    for (int attempt = 0;; ++attempt) {
        temporaryPath = temporaryName(targetPath);
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return 0;
        const int refused = errno;
        if (refused != EEXIST || attempt == 100) {
            temporaryPath.clear();
            return refused;
        }
    }
}

void AtomicFileWriter::discard()
{
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
    if (!temporaryPath.empty())
        ::unlink(temporaryPath.c_str());
    temporaryPath.clear();
}
