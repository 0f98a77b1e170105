/*
 * Keeps one process-wide set of generated landscapes, one per size, in a temporary folder named
 * after the process id, makes each size at most once and removes them all at program exit.
 */
#include "benchlandscapes.h"

#include "support/landscapemaker.h"

#include <filesystem>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Landscapes
{
public:
    Landscapes()
        : root(fs::temp_directory_path() / ("quorvant_bench_" + std::to_string(::getpid())))
    {
        fs::current_path(QUORVANT_RUN_DIRECTORY);
    }
    ~Landscapes() { fs::remove_all(root); }

    std::string folder(int size)
    {
        const fs::path landscape = root / std::to_string(size);
        if (!made.contains(size)) {
            LandscapeRecipe recipe;
            recipe.size = size;
            made[size] = makeLandscape(landscape, recipe);
        }
        // A failed make is remembered as false, so later calls return empty without trying again.
        return made[size] ? landscape.string() : std::string();
    }

private:
    fs::path root;
    std::map<int, bool> made;
};

} // namespace

std::string benchLandscape(int size)
{
    static Landscapes landscapes;
    return landscapes.folder(size);
}
