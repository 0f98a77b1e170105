/*
 * Keeps one libzip handle together with the path and the mode it was opened with. open fills all
 * three, addFile and the entry queries work through the handle, and close either writes a new
 * archive or releases a read one, then clears the handle. Each failure leaves text in error: from
 * the code zip_open returns, from the handle's last error through takeError, or from a message of
 * the class's own. Files given to addFile are read only while close writes the archive.
 */
#include "gui/ziparchive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace {

// What the archive's directory says of the entry; nothing when it cannot be read.
std::optional<zip_stat_t> entryStat(zip* archive, long long index)
{
    // zip_stat_init clears the valid flags, so a field the directory does not supply reads as not
    // valid rather than as leftover stack bytes.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0)
        return std::nullopt;
    return stat;
}

QByteArray localPath(const QString& path)
{
    return QFile::encodeName(path);
}

QString openErrorText(int code)
{
    // The error record has to be freed with zip_error_fini, so its text is copied into the QString
    // before that.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Names written by older zip programs carry no UTF-8 mark and are 8-bit Latin-1.
QString decodeEntryName(const char* raw)
{
    const QByteArray bytes(raw);
    // A Stateless decoder judges the whole name at once. A lone byte 0xE9, é in Latin-1, is not
    // valid UTF-8, so such a name is read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

} // namespace

ZipArchive::~ZipArchive()
{
    if (archive)
        zip_discard(archive);
}

bool ZipArchive::create(const QString& path)
{
    // ZIP_EXCL is what makes create fail on an existing file; ZIP_CREATE lets the library make a
    // new one.
    return open(path, ZIP_CREATE | ZIP_EXCL, true);
}

bool ZipArchive::openReadOnly(const QString& path)
{
    return open(path, ZIP_RDONLY | ZIP_CHECKCONS, false);
}

bool ZipArchive::open(const QString& path, int flags, bool forWriting)
{
    int code = 0;
    archive = zip_open(localPath(path).constData(), flags, &code);
    if (!archive) {
        error = openErrorText(code);
        return false;
    }
    // The path is kept for writeEmptyArchive, and writing tells close whether an archive without
    // entries still has to be written.
    archivePath = path;
    writing = forWriting;
    return true;
}

bool ZipArchive::addFile(const QString& path, const QString& entryName)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // The library opens the file only when the archive is written; a file that cannot be read
    // now is reported here, one that fails later makes close fail.
    QFile probe(path);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        error = "can't read " + path;
        return false;
    }
    probe.close();
    // Start 0 and length -1 take the whole file, whatever size it has when the archive is written.
    zip_source_t* source = zip_source_file(archive, localPath(path).constData(), 0, -1);
    if (!source) {
        takeError();
        return false;
    }
    // The name is stored as UTF-8 and flagged so. When adding fails, the source still belongs to
    // the caller and is freed here; once it is added, the archive owns it.
    if (zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        takeError();
        return false;
    }
    return true;
}

long long ZipArchive::entryCount() const
{
    return archive ? zip_get_num_entries(archive, 0) : 0;
}

QString ZipArchive::entryName(long long index) const
{
    // ZIP_FL_ENC_RAW gives the stored bytes unchanged, so decodeEntryName alone decides between
    // UTF-8 and Latin-1.
    const char* raw = zip_get_name(archive, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    return raw ? decodeEntryName(raw) : QString();
}

long long ZipArchive::entrySize(long long index) const
{
    const std::optional<zip_stat_t> stat = entryStat(archive, index);
    return stat && (stat->valid & ZIP_STAT_SIZE) ? (long long)(stat->size) : -1;
}

long long ZipArchive::packedSize(long long index) const
{
    const std::optional<zip_stat_t> stat = entryStat(archive, index);
    return stat && (stat->valid & ZIP_STAT_COMP_SIZE) ? (long long)(stat->comp_size) : -1;
}

bool ZipArchive::isSymbolicLink(long long index) const
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, &system, &attributes) !=
        0)
        return false;
    // Unix zip programs keep the file mode in the upper 16 bits of the external attributes. Only
    // its file type bits are compared, so a mode of 0120777 counts as a link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool ZipArchive::readEntry(long long index, const Sink& sink) const
{
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return false;
    std::vector<char> buffer(bufferSize);
    bool complete = true;
    for (;;) {
        // zip_fread gives the number of bytes read, 0 at the end and -1 on failure.
        const zip_int64_t count = zip_fread(file, buffer.data(), buffer.size());
        if (count < 0) {
            complete = false;
            break;
        }
        if (count == 0)
            break;
        if (!sink(buffer.data(), size_t(count))) {
            complete = false;
            break;
        }
    }
    // zip_fclose runs on every path, also after the sink stopped, and its own failure counts
    // against the result.
    return zip_fclose(file) == 0 && complete;
}

bool ZipArchive::close()
{
    if (!archive)
        return true;
    if (writing && zip_get_num_entries(archive, 0) == 0) {
        // The library removes an archive without entries instead of writing one.
        zip_discard(archive);
        archive = nullptr;
        return writeEmptyArchive();
    }
    // After a failed zip_close the handle is still open, so its error is read first and the handle
    // is then discarded.
    if (zip_close(archive) != 0) {
        takeError();
        zip_discard(archive);
        archive = nullptr;
        return false;
    }
    archive = nullptr;
    return true;
}

bool ZipArchive::writeEmptyArchive()
{
    // An archive without entries is its end record alone: the signature and 18 zero bytes.
    QByteArray endRecord("PK\x05\x06", 4);
    // Four signature bytes and 18 zero bytes make the 22-byte record. The zeros are the disk
    // numbers, entry counts, directory size and offset, and comment length.
    endRecord.append(18, '\0');
    QFile file(archivePath);
    // NewOnly keeps the same rule as create: an existing file is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = "can't create " + archivePath;
        return false;
    }
    if (file.write(endRecord) != endRecord.size() || !file.flush()) {
        error = "can't write " + archivePath;
        // The partly written file is removed, so a failed close leaves no file behind.
        file.remove();
        return false;
    }
    return true;
}

void ZipArchive::takeError()
{
    error = QString::fromUtf8(zip_strerror(archive));
}
