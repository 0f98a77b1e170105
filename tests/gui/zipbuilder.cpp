/*
 * Lays out a zip archive from the entries, in the order they were added. Each entry gets its local
 * header, name and payload. A central directory follows, repeating the shared header fields plus
 * each local header's offset, and then an end record points at that directory. Sizes, flags and
 * CRCs all come from the entry fields, so a declared size may contradict the data.
 */
#include "zipbuilder.h"

#include <array>

namespace {

uint32_t crc32(const QByteArray& data)
{
    // The table is built once, on the first call, and each byte then costs one lookup. The
    // register starts inverted and is inverted again at the end, as the zip CRC-32 requires.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> values{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, uint32_t value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The bytes stored for the entry: its data, or the data as a raw deflate stream (Qt's zlib
// stream without its size prefix, zlib header and checksum).
QByteArray payload(const ZipBuilder::Entry& entry)
{
    if (!entry.deflated)
        return entry.data;
    const QByteArray stream = qCompress(entry.data, 9);
    // Drops the 4-byte size prefix and the 2-byte zlib header at the front and the 4-byte checksum
    // at the end: a 30-byte stream keeps bytes 6 to 25.
    return stream.mid(6, stream.size() - 10);
}

// The fields local and central headers share, from "version needed" to the extra length.
void putCommon(QByteArray& out, const ZipBuilder::Entry& entry)
{
    // The CRC is always taken over the real data, even when declaredSize differs. A deflated
    // entry's stored size is its payload length, so only the unpacked size can be made false.
    const auto size = uint32_t(entry.declaredSize >= 0 ? entry.declaredSize : entry.data.size());
    const auto storedSize = entry.deflated ? uint32_t(payload(entry).size()) : size;
    put16(out, 20);
    put16(out, entry.utf8 ? 0x0800 : 0);
    put16(out, entry.deflated ? 8 : 0);
    put16(out, 0);    // time
    put16(out, 0x21); // 1980-01-01
    put32(out, crc32(entry.data));
    put32(out, storedSize);
    put32(out, size);
    put16(out, uint32_t(entry.name.size()));
    put16(out, 0);
}

} // namespace

ZipBuilder& ZipBuilder::add(Entry entry)
{
    entries.push_back(std::move(entry));
    return *this;
}

ZipBuilder& ZipBuilder::add(const QByteArray& name, const QByteArray& data)
{
    return add(Entry{name, data});
}

QByteArray ZipBuilder::bytes() const
{
    QByteArray out;
    std::vector<uint32_t> offsets;
    for (const Entry& entry : entries) {
        offsets.push_back(uint32_t(out.size()));
        put32(out, 0x04034b50);
        putCommon(out, entry);
        out.append(entry.name).append(payload(entry));
    }
    const auto directoryStart = uint32_t(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        put32(out, 0x02014b50);
        // Version made by: 3 in the high byte, which the zip standard assigns to Unix, goes in
        // only when a mode is set, so readers look at the mode bits.
        put16(out, entry.unixMode ? (3 << 8) | 20 : 20);
        putCommon(out, entry);
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        // The Unix mode goes in the high 16 bits of the external attributes; with no mode the
        // field stays 0.
        put32(out, entry.unixMode << 16);
        put32(out, offsets[i]);
        out.append(entry.name);
    }
    const auto directorySize = uint32_t(out.size()) - directoryStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return out;
}
