// Test helper: copies the sky's data as the build draws it for the program (pictures, sample disc
// and star list) into a test's "enginefiles" folder.
#pragma once

#include <filesystem>

inline void copySkyFiles(const std::filesystem::path& engineFiles)
{
    std::filesystem::create_directories(engineFiles);
    for (const char* name :
         {"sun.png", "moon.png", "star.png", "star_highlight.png", "sunvertices.x", "stars.txt"})
        std::filesystem::copy_file(std::filesystem::path(QUORVANT_RUN_ENGINEFILES) / name,
                                   engineFiles / name,
                                   std::filesystem::copy_options::overwrite_existing);
}
