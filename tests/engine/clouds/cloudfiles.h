// Test helper: copies the clouds' and the lens flare's data as the build draws it for the program
// (puff mesh, puff texture, flare picture) into a test's "enginefiles" folder.
#pragma once

#include <filesystem>

inline void copyCloudFiles(const std::filesystem::path& engineFiles)
{
    std::filesystem::create_directories(engineFiles);
    for (const char* name : {"cloud.x", "cloud.png", "lensflare.png"})
        std::filesystem::copy_file(std::filesystem::path(QUORVANT_RUN_ENGINEFILES) / name,
                                   engineFiles / name,
                                   std::filesystem::copy_options::overwrite_existing);
}
