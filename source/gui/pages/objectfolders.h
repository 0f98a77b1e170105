// The folder work of the objects page on a landscape's "engine/objects": whether a folder holds
// files, whether a library folder may be copied over an object's folder, and removing an object's
// folder without ever leaving "engine/objects". No instances, no state; GUI thread.
#pragma once

#include <QString>

class ObjectFolders
{
public:
    ObjectFolders() = delete;

    // True when the folder exists and holds at least one file directly.
    static bool holdsFiles(const QString& folder);
    // False when copying the library folder into the object's folder would copy a folder into
    // itself or into its own subtree, or delete the source first: the same folder, or one inside
    // the other.
    static bool mayCopy(const QString& libraryFolder, const QString& objectFolder);
    // Removes objectsFolder + "/" + name: a symbolic link as a link, a folder only when its real
    // path is a direct child of the real objectsFolder. A missing folder counts as removed.
    static bool remove(const QString& objectsFolder, const QString& name);
};
