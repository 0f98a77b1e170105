// Writes a file so that it is always either the old file or the whole new one: the bytes go to a
// hidden temporary file in the same folder, which is synced and then renamed over the target.
// A writer that is not committed removes its temporary file. A symbolic link stays: the file its
// chain of links ends at is the target. A target that is a device or pipe, or a writable file in
// a folder that refuses new files, is written in place. A file's other hard links keep the old
// content: the rename gives the written name a file of its own. One object per file written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class AtomicFileWriter
{
public:
    enum class Stage
    {
        Open,
        // Making the temporary file, which fails with the permission error of a folder that
        // refuses new files.
        Temporary,
        Write,
        Sync,
        Rename,
    };
    // Tests: the next writes fail at stage as a full or failing disk would; a Write fault first
    // lets bytesBefore bytes of the file through. Set while no file is being written.
    struct Fault
    {
        Stage stage = Stage::Open;
        size_t bytesBefore = 0;
    };
    static void injectFault(std::optional<Fault> fault);

    enum class Durability
    {
        // The data reaches the disk before the rename: even a power cut leaves the old file or
        // the new one.
        Synced,
        // Covers a crash of the program only; for the tiles the generators make again, which a
        // sync per file would slow down many times.
        Unsynced,
    };

    explicit AtomicFileWriter(std::string path, Durability durability = Durability::Synced);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the temporary file; fails when the folder cannot take it (unless the target may be
    // written in place), when the target is a folder or a file that may not be written, or when
    // a chain of links does not end.
    bool open();
    bool write(const void* data, size_t size);
    // Syncs the temporary file and renames it over the target. False after any failure; the
    // target is then as it was.
    bool commit();

    // Why the last step failed, in the system's words; empty while nothing failed.
    const std::string& errorText() const { return error; }

private:
    bool fail(int errorNumber);
    bool openInPlace();
    int createTemporary();
    void discard();

    std::string path;
    Durability durability;
    // The path the links at path end at; the temporary file lies beside it.
    std::string targetPath;
    std::string temporaryPath;
    int fd = -1;
    size_t written = 0;
    std::string error;
};
