// Writes a block of bytes as a whole file, for the pictures and tiles the program saves.
// Stateless; the caller keeps the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Creates or replaces the file; false when it could not be written completely.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
