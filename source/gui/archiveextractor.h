// Writes the entries of an open zip archive into one folder, each under its stored relative
// path, and never anywhere else: no absolute paths, drive letters, backslashes or ".." steps,
// no symbolic links made, none followed, nothing overwritten. No instances, no state.
#pragma once

#include <QStringList>

#include <optional>

class ZipArchive;

class ArchiveExtractor
{
public:
    ArchiveExtractor() = delete;

    // The folders and the file name of a stored path, or nothing when the path must not be
    // extracted: empty, absolute ("/" or "\" first), on a drive ("c:"), holding a backslash or a
    // ".." step, or naming a folder ("/" last). Empty and "." steps are dropped.
    static std::optional<QStringList> safePath(const QString& entryName);

    // The sum of the unpacked sizes the archive's directory gives; -1 when one cannot be read.
    static long long unpackedSize(const ZipArchive& archive);

    // The sum of the packed sizes the archive's directory gives; an unreadable one counts as 0.
    static long long packedSize(const ZipArchive& archive);

    // No landscape file, and no landscape as a whole, is both larger than maximalPlainSize and
    // packed to less than a hundredth of its size: pictures come packed already, and the large
    // text files (rivers, positions) pack to about a tenth.
    static constexpr long long maximalPlainSize = 64LL << 20;
    static constexpr long long maximalRatio = 100;
    // True when size bytes packed to packed bytes are beyond both limits (a zip bomb).
    static bool exceedsLimits(long long size, long long packed);
    // The index of the first entry the directory declares beyond both limits; -1 when there is
    // none. An unreadable packed size counts as 0.
    static long long oversizedEntry(const ZipArchive& archive);

    // Extracts every entry whose path is safe into folder, an existing folder that is not a
    // symbolic link, making the folders the paths need. Entries with unsafe paths, symbolic-link
    // entries and entries whose file or folders are taken (an earlier entry of the same name, a
    // file where a folder is needed) are skipped and logged. False when the archive's data is
    // damaged (an entry unpacking to more than its declared size counts as damaged and is stopped
    // there) or a file or folder cannot be written; the entry being written then is removed.
    static bool extractAll(const ZipArchive& archive, const QString& folder);
};
