// The names of a page's list of records (textures, objects). A hand-edited settings file may give
// several records one name, and with it one set of files: a record that is removed or renamed
// leaves those files to the others. No instances, no state; GUI thread.
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

class RecordNames
{
public:
    RecordNames() = delete;

    // True when a record other than the one at index (-1 for none) carries the name.
    template <class Record>
    static bool usedElsewhere(const std::vector<Record>& records, const QString& name, int index)
    {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (int(i) != index && records[i].name == name)
                return true;
        return false;
    }
};
