/*
 * Moves whole files between disk and memory. Writing goes through one AtomicFileWriter that is
 * opened, given all bytes and committed; reading copies the file chunk by chunk into a vector.
 */
#include "data/wholefile.h"

#include <cstdio>
#include <memory>

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* errorText, AtomicFileWriter::Durability durability)
{
    AtomicFileWriter writer(path, durability);
    // The steps run in order and stop at the first failure, whose reason the writer reports.
    if (writer.open() && writer.write(bytes.data(), bytes.size()) && writer.commit())
        return true;
    if (errorText)
        *errorText = writer.errorText();
    return false;
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    // Each fread fills this buffer; the vector grows by every chunk until fread returns 0 at the
    // end of the file or on an error.
    uint8_t chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    // A folder opens but cannot be read.
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}
