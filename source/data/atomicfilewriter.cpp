#include "data/atomicfilewriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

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

// Writers in several threads may write into one folder at the same time.
std::string temporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp" +
           std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        return fail(EISDIR);
    // Renaming would replace a file its owner protected from writing.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return fail(errno);
    // A device or pipe is written as it is; renaming would replace it with a plain file.
    if (exists && !S_ISREG(target.st_mode)) {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd >= 0 || fail(errno);
    }
    for (int attempt = 0; fd < 0; ++attempt) {
        temporaryPath = temporaryName(path);
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            temporaryPath.clear();
            return fail(errno);
        }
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
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0)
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

void AtomicFileWriter::discard()
{
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
    if (!temporaryPath.empty())
        ::unlink(temporaryPath.c_str());
    temporaryPath.clear();
}
