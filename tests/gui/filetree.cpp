/*
 * Test file helpers. writeFile creates missing parent folders and writes exact bytes. fileTree
 * walks a folder into a sorted map of relative paths, so two trees compare with a single equality.
 */
#include "filetree.h"

#include "support/temporarydirectory.h"

#include <fstream>

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes)
{
    // A bare file name has no parent folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    // Binary mode keeps line ends unchanged, so the file holds exactly the given bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> fileTree(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    if (!fs::is_directory(folder))
        return tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // The link check comes first because is_directory follows links, so a link to a folder
        // would otherwise be recorded as "/". The iterator does not descend into linked folders.
        if (entry.is_symlink())
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name] = "/";
        else
            tree[name] = readFileBytes(entry.path());
    }
    return tree;
}
