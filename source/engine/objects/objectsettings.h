// What an object folder's "settings.txt" says: the object's type and, for a static object, its
// collision mesh and levels of detail from near to far, for a dynamic one its single level.
// A plain value filled by the objects module and the object classes while they load.
#pragma once

#include <string>
#include <vector>

struct ObjectSettings
{
    static constexpr int staticType = 0;
    static constexpr int dynamicType = 1;
    // The maxDistance of a level whose file gives none.
    static constexpr float unlimitedDistance = 10000000;

    struct Level
    {
        // Relative to the folder; empty adds no level.
        std::string file;
        bool billboard = false;
        float maxDistance = unlimitedDistance;
    };

    // The folder's `type`, -1 when the file does not open or has none.
    static int readType(const std::string& folder);
    // `collisionFile` and the elements of group `lods` up to the first missing one. False when
    // the file does not open.
    bool readStatic(const std::string& folder);
    // `file`, `billBoard` and `maxDistance` as the one level. False when the file does not open.
    bool readDynamic(const std::string& folder);

    std::string collisionFile;
    std::vector<Level> levels;
};
