// Whole-file reads and writes for the settings files, the pictures and tiles the program saves and
// the D3DX loaders. Free functions; the bytes belong to the caller.
#pragma once

#include "data/atomicfilewriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Creates or replaces the file in one step (AtomicFileWriter); false when it could not be written
// completely, the old file then being as it was and errorText, when given, telling why.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* errorText = nullptr,
                    AtomicFileWriter::Durability durability = AtomicFileWriter::Durability::Synced);
// The file's bytes; null when it cannot be opened or read (a folder, for one).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);
