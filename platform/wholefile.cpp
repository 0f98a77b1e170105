/*
 * Reads a file in 64 KiB chunks into one vector; the unique_ptr closes the file on every return
 * path.
 */
#include "wholefile.h"

#include <cstdio>
#include <memory>

std::optional<std::vector<uint8_t>> readWholeFile(const char* path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"),
                                                               &std::fclose);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    // fread returns 0 both at end of file and on error; ferror tells the two apart, and an error
    // discards the partial bytes.
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}
