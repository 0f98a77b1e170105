/*
 * Each TemporaryDirectory remembers the working directory, creates a uniquely named folder under
 * the system temporary directory, and switches into it. Its destructor switches back and deletes
 * the folder tree, ignoring errors.
 */
#include "support/temporarydirectory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

TemporaryDirectory::TemporaryDirectory() : previous(std::filesystem::current_path())
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvant-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    folder = pattern;
    std::filesystem::current_path(folder);
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    // The working directory is left before the folder is removed.
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(folder, ignored);
}

std::string readFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
