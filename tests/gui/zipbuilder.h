// Test helper: writes zip archives byte by byte, stored or deflated, so tests can make the
// archives a zip program never would (raw names, duplicate names, false sizes, link entries).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

class ZipBuilder
{
public:
    struct Entry
    {
        QByteArray name;
        QByteArray data;
        // The size written into both headers; the data's own size when negative.
        int64_t declaredSize = -1;
        // Unix file mode stored in the external attributes (0: none, made by MS-DOS).
        uint32_t unixMode = 0;
        // Marks the name as UTF-8 (general purpose bit 11).
        bool utf8 = false;
        // Stores the data deflated; declaredSize then stands for the unpacked size only.
        bool deflated = false;
    };

    ZipBuilder& add(Entry entry);
    ZipBuilder& add(const QByteArray& name, const QByteArray& data);
    QByteArray bytes() const;

private:
    std::vector<Entry> entries;
};
