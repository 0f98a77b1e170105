// Test helper: writes files with their folders and reads whole folder trees back, so tests can
// compare trees byte for byte.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Writes bytes to path, making the missing folders.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Every entry below folder by its relative path: a file maps to its bytes, a folder to "/" and a
// symbolic link to "-> " and its target. Links are not followed.
std::map<std::string, std::string> fileTree(const std::filesystem::path& folder);
