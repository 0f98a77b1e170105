// One zip archive on disk, open either for writing a new archive or for reading an existing
// one, over libzip. The object owns the library's handle; an archive still open when the object
// ends is discarded, so a new archive that was never closed leaves no file behind.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>

struct zip;

class ZipArchive
{
public:
    // Data of an entry in pieces of at most bufferSize bytes; false stops the reading.
    using Sink = std::function<bool(const char* data, size_t size)>;
    static constexpr size_t bufferSize = 65536;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // A new archive at path; fails when a file of that name exists.
    bool create(const QString& path);
    // An existing archive whose directory is read and checked against its entries.
    bool openReadOnly(const QString& path);

    // Stores the file under entryName ("/" between folders) with the library's default
    // compression. A missing file is left out and counts as done; a file that exists but cannot
    // be read fails. The bytes are read when the archive is closed.
    bool addFile(const QString& path, const QString& entryName);

    long long entryCount() const;
    // The stored name, read as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise.
    QString entryName(long long index) const;
    // The unpacked size the archive's directory gives for the entry; -1 when it cannot be read.
    long long entrySize(long long index) const;
    // The entry's stored (compressed) size by the directory; -1 when it cannot be read.
    long long packedSize(long long index) const;
    // True when the entry was stored as a symbolic link by a Unix zip program.
    bool isSymbolicLink(long long index) const;
    // Hands the entry's data to sink; false when the data is damaged (size or checksum differ
    // from the directory, broken compression) or the sink refused it.
    bool readEntry(long long index, const Sink& sink) const;

    // Writes a new archive completely (an archive without entries too) or releases a read one;
    // false when the archive could not be written, and then no file of it remains.
    bool close();

    // The library's description of the last failure, for the log.
    const QString& errorText() const { return error; }

private:
    bool open(const QString& path, int flags, bool forWriting);
    bool writeEmptyArchive();
    void takeError();

    zip* archive = nullptr;
    QString archivePath;
    bool writing = false;
    QString error;
};
