/*
 * Provides file and image helpers for the GUI: it creates a landscape's folder tree, copies files
 * through an atomic writer, copies and deletes folder trees, zips a folder's files, and opens,
 * saves and converts Image objects. The folder routines keep going after a failed entry, log it
 * and return false at the end, so one bad file doesn't stop the rest. User questions and messages
 * go through HelperDialogs::current(), and file names reach the Image and writer code in local
 * 8-bit encoding through localPath.
 */
#include "gui/guihelpers.h"

#include "data/atomicfilewriter.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/ziparchive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <array>
#include <string>
#include <vector>

namespace {

bool isDotEntry(const QString& name)
{
    return name == "." || name == "..";
}

std::string localPath(const QString& path)
{
    // Converts the name to the local file system's 8-bit encoding, for code that takes std::string
    // paths.
    return QFile::encodeName(path).toStdString();
}

// False after it has reported the folder that could not be made.
bool ensureFolder(QWidget* parent, const QString& path)
{
    // mkdir makes only one level, so the parent must already exist.
    if (QFileInfo(path).isDir() || QDir().mkdir(path))
        return true;
    LOG_GUI_WARNING("Can't create directory " + path);
    HelperDialogs::current().information(parent, GUIHelpers::tr("Can't create directory!"));
    return false;
}

// True when inner is outer itself or lies below it; both name existing folders.
bool isSameOrInside(const QDir& inner, const QDir& outer)
{
    const QString innerPath = inner.canonicalPath();
    const QString outerPath = outer.canonicalPath();
    // Appending '/' keeps "/a/bc" from counting as inside "/a/b". canonicalPath is empty for a
    // folder that doesn't exist, which is why both must exist.
    return innerPath == outerPath || innerPath.startsWith(outerPath + '/');
}

// Copies through one small buffer with unbuffered files; both files are open.
bool copyBytes(QFile& source, AtomicFileWriter& target)
{
    std::vector<char> buffer(65536);
    for (;;) {
        // read returns 0 at end of file and -1 on error, so only a clean end counts as success.
        const qint64 count = source.read(buffer.data(), qint64(buffer.size()));
        if (count <= 0)
            return count == 0;
        if (!target.write(buffer.data(), size_t(count)))
            return false;
    }
}

struct SaveFormat
{
    const char* description;
    const char* extension;
    Image::Format format;
};

// These are 1-based row numbers of saveFormats, matching the dialog's filter index: 2 is JPEG, 4
// is the icon and 5 is TIFF.
constexpr int jpegRow = 2, iconRow = 4, tiffRow = 5;

const std::array<SaveFormat, 11> saveFormats = {{
    {QT_TRANSLATE_NOOP("GUIHelpers", "Bitmap (*.bmp)"), ".bmp", Image::Format::Bmp},
    {QT_TRANSLATE_NOOP("GUIHelpers", "JPEG (*.jpg)"), ".jpg", Image::Format::Jpeg},
    {QT_TRANSLATE_NOOP("GUIHelpers", "Portable Network Graphic (*.png)"), ".png",
     Image::Format::Png},
    {QT_TRANSLATE_NOOP("GUIHelpers", "Windows Icon (*.ico)"), ".ico", Image::Format::Ico},
    {QT_TRANSLATE_NOOP("GUIHelpers", "Tagged Image Format (*.tif)"), ".tif", Image::Format::Tiff},
    {QT_TRANSLATE_NOOP("GUIHelpers", "Truevision Targa (*.tga)"), ".tga", Image::Format::Tga},
    {QT_TRANSLATE_NOOP("GUIHelpers", "PC Paintbrush Bitmap (*.pcx)"), ".pcx", Image::Format::Pcx},
    {QT_TRANSLATE_NOOP("GUIHelpers", "JPEG-2000 (*.jp2)"), ".jp2", Image::Format::Jp2},
    {QT_TRANSLATE_NOOP("GUIHelpers", "JPEG-2000 Code Stream (*.jpc)"), ".jpc", Image::Format::J2k},
    {QT_TRANSLATE_NOOP("GUIHelpers", "Portable Any Map (*.pnm)"), ".pnm", Image::Format::Pnm},
    {QT_TRANSLATE_NOOP("GUIHelpers", "Sun Raster Graphic (*.ras)"), ".ras", Image::Format::Ras},
}};

// Rows 2 and 5 ask for the quality; row 2 then writes colour, row 4 a 32 x 32 icon.
bool prepareForFormat(Image& copy, int row, QWidget* parent)
{
    if (row == jpegRow || row == tiffRow) {
        const std::optional<int> quality = HelperDialogs::current().compressionQuality(parent);
        // If the quality question is cancelled, the save is abandoned.
        if (!quality)
            return false;
        copy.setJpegQuality(*quality);
        if (row == jpegRow && copy.bitsPerPixel() != 24)
            copy.increaseBpp(24);
    }
    if (row == iconRow)
        copy.resample(32, 32, Image::ResampleMode::Nearest);
    return true;
}

// Asks before an existing file is replaced; false when it must stay.
bool mayWrite(const QString& name, QWidget* parent)
{
    const QFileInfo info(name);
    // A path that exists but isn't a regular file is passed without asking.
    if (!info.exists() || !info.isFile())
        return true;
    if (!info.isWritable()) {
        HelperDialogs::current().warning(parent, GUIHelpers::tr("Existing file is read only!"));
        return false;
    }
    return HelperDialogs::current().confirmOverwrite(parent);
}

} // namespace

void GUIHelpers::createLandscapeFolders(QWidget* parent, const QString& text, bool isName)
{
    QString path = text;
    if (isName) {
        // With isName, text names a folder under ./landscapes, which must exist first; otherwise
        // text is already the landscape's path.
        path = "./landscapes/" + text;
        if (!ensureFolder(parent, "./landscapes") || !ensureFolder(parent, path))
            return;
    }
    // The parents come before their subfolders because ensureFolder makes one level at a time. The
    // first failure stops the rest, and it has already been reported.
    for (const char* folder : {"/engine", "/engine/textures", "/engine/objects",
                               "/engine/cloudlayer", "/textures", "/objects"}) {
        if (!ensureFolder(parent, path + folder))
            return;
    }
}

bool GUIHelpers::copyFile(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    const QFileInfo targetInfo(target);
    if (!sourceInfo.isFile()) {
        LOG_GUI_WARNING("Copy: no file " + source);
        return false;
    }
    // A target that is a link is refused rather than written through.
    if (targetInfo.isSymLink()) {
        LOG_GUI_WARNING("Copy: refused to write through the symbolic link " + target);
        return false;
    }
    // Canonical paths also catch the same file reached by two different names.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath()) {
        LOG_GUI_WARNING("Copy: refused to copy " + source + " onto itself");
        return false;
    }
    QFile sourceFile(source);
    if (!sourceFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        LOG_GUI_WARNING("Copy: can't open " + source);
        return false;
    }
    AtomicFileWriter targetFile(localPath(target));
    if (!targetFile.open()) {
        LOG_GUI_WARNING("Copy: can't open " + target + ": " +
                        QString::fromStdString(targetFile.errorText()));
        return false;
    }
    // commit is called only after every byte was copied, so a failed copy never completes the
    // target.
    const bool copied = copyBytes(sourceFile, targetFile) && targetFile.commit();
    if (!copied)
        LOG_GUI_WARNING("Copy: can't copy " + source + " to " + target + ": " +
                        QString::fromStdString(targetFile.errorText()));
    return copied;
}

bool GUIHelpers::copyDirectory(QDir source, QDir target)
{
    if (!source.exists() || !target.exists()) {
        LOG_GUI_WARNING("Copy: missing folder " + source.path() + " or " + target.path());
        return false;
    }
    // Copying into the source itself or into one of its subfolders would make the walk descend
    // into its own copies.
    if (isSameOrInside(target, source)) {
        LOG_GUI_WARNING("Copy: refused to copy " + source.path() + " into itself");
        return false;
    }
    bool complete = true;
    for (const QFileInfo& entry : source.entryInfoList()) {
        const QString name = entry.fileName();
        // The default entry list includes "." and "..", so they are skipped here; links are not
        // followed.
        if (isDotEntry(name) || entry.isSymLink())
            continue;
        if (entry.isFile()) {
            // The copy runs before the && test, so an earlier failure doesn't skip the remaining
            // entries.
            complete =
                copyFile(entry.absoluteFilePath(), target.absoluteFilePath(name)) && complete;
            continue;
        }
        if (!entry.isDir())
            continue;
        const QFileInfo targetEntry(target.absoluteFilePath(name));
        // The target folder is refused if it is a link or an existing non-folder, or if it can't
        // be created.
        if (targetEntry.isSymLink() || (targetEntry.exists() && !targetEntry.isDir()) ||
            (!targetEntry.exists() && !target.mkdir(name))) {
            LOG_GUI_WARNING("Copy: can't make the folder " + targetEntry.filePath());
            complete = false;
            continue;
        }
        QDir sourceChild = source;
        QDir targetChild = target;
        if (!sourceChild.cd(name) || !targetChild.cd(name)) {
            LOG_GUI_WARNING("Copy: can't enter the folder " + name);
            complete = false;
            continue;
        }
        complete = copyDirectory(sourceChild, targetChild) && complete;
    }
    return complete;
}

bool GUIHelpers::deleteDirectory(QDir folder)
{
    const QString path = folder.absolutePath();
    if (folder.isRoot()) {
        LOG_GUI_WARNING("Delete: refused to delete the root folder " + path);
        return false;
    }
    // A link to a folder is removed as a link; its target is left alone.
    if (QFileInfo(path).isSymLink()) {
        if (QFile::remove(path))
            return true;
        LOG_GUI_WARNING("Delete: can't remove the symbolic link " + path);
        return false;
    }
    if (!folder.isReadable()) {
        LOG_GUI_WARNING("Delete: can't read " + path);
        return false;
    }
    // Whatever the caller lists, everything goes with the folder: hidden files (among them the
    // temporary files a crashed save leaves), links that lead nowhere, pipes.
    folder.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool complete = true;
    for (const QFileInfo& entry : folder.entryInfoList()) {
        const QString name = entry.fileName();
        // Folder links fall into the else branch and are removed as files, so the recursion never
        // follows them.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir child = folder;
            if (!child.cd(name)) {
                LOG_GUI_WARNING("Delete: can't enter " + entry.absoluteFilePath());
                complete = false;
                continue;
            }
            complete = deleteDirectory(child) && complete;
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            LOG_GUI_WARNING("Delete: can't remove " + entry.absoluteFilePath());
            complete = false;
        }
    }
    QThread::msleep(100);
    // rmdir fails if any entry is left, so a partial delete still reports false here.
    if (!QDir().rmdir(path)) {
        LOG_GUI_WARNING("Delete: can't remove the folder " + path);
        return false;
    }
    return complete;
}

bool GUIHelpers::addDirectoryToZip(ZipArchive* archive, QDir folder, QString prefix)
{
    bool complete = true;
    for (const QFileInfo& entry : folder.entryInfoList()) {
        // Only regular files directly in this folder are added; subfolders and links are skipped.
        if (!entry.isFile() || entry.isSymLink())
            continue;
        // The entry name inside the archive is prefix, a slash and the file name.
        if (!archive->addFile(entry.absoluteFilePath(), prefix + "/" + entry.fileName())) {
            LOG_GUI_WARNING("Export: " + archive->errorText());
            complete = false;
        }
    }
    return complete;
}

bool GUIHelpers::openImage(QString folder, Image& image, QWidget* parent, QString* path)
{
    const QString name = HelperDialogs::current().openFileName(
        parent, folder,
        tr("Images (*.bmp *.gif *.jpg *.png *.ico *.tif *.tga *.pcx *.wmf *.jp2 *.jpc *.pgx "
           "*.pnm *.ras)"));
    if (name.isEmpty())
        return false;
    // A failed load empties the picture it loads into, so the caller's stays untouched.
    Image loaded;
    if (!loaded.load(localPath(name))) {
        LOG_GUI_WARNING("Can't open " + name + ": " + QString::fromStdString(loaded.lastError()));
        HelperDialogs::current().information(parent, tr("Can't open file!"));
        return false;
    }
    image = std::move(loaded);
    if (path)
        *path = name;
    return true;
}

bool GUIHelpers::saveImage(QString proposedName, const Image& image, QWidget* parent)
{
    // The caller's image stays untouched because resampling and depth changes apply only to this
    // copy.
    Image copy = image;
    QStringList filters;
    for (const SaveFormat& format : saveFormats)
        filters << tr(format.description);
    const std::optional<HelperDialogs::SaveChoice> choice =
        HelperDialogs::current().saveFileName(parent, proposedName, filters);
    if (!choice)
        return false;
    const int row = choice->filterIndex;
    // The index is 1-based, so row 1 is Bitmap and row 11 is Sun Raster.
    if (row < 1 || row > int(saveFormats.size())) {
        HelperDialogs::current().warning(parent, tr("Invalid file extension!"));
        return false;
    }
    const SaveFormat& format = saveFormats[size_t(row - 1)];
    QString name = choice->fileName;
    // All extensions are four characters, so "map.JPG" stays as it is, "map" becomes "map.jpg",
    // and "map.jpeg" becomes "map.jpeg.jpg".
    if (name.right(4).toLower() != format.extension)
        name += format.extension;
    // The quality question comes before the overwrite question, and cancelling either one stops
    // the save.
    if (!prepareForFormat(copy, row, parent) || !mayWrite(name, parent))
        return false;
    if (!copy.save(localPath(name), format.format)) {
        LOG_GUI_WARNING("Can't save " + name + ": " + QString::fromStdString(copy.lastError()));
        HelperDialogs::current().warning(parent, tr("Can't save file!"));
        return false;
    }
    HelperDialogs::current().information(parent,
                                         tr("Image successfully saved as\n\"%1\"").arg(name));
    return true;
}

QImage GUIHelpers::toQImage(const Image& image)
{
    if (!image.isValid())
        return QImage();
    const int width = image.width();
    const int height = image.height();
    // All 256 palette entries are read even for 24-bit images, where they go unused.
    std::array<QRgb, 256> palette;
    for (int index = 0; index < 256; ++index) {
        const ImageColor color = image.paletteColor(index);
        palette[size_t(index)] = qRgb(color.r, color.g, color.b);
    }
    QImage result(width, height, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    for (int y = 0; y < height; ++y) {
        // The source rows are stored bottom-up, so output row 0 reads the last source row.
        const uint8_t* source = image.row(height - 1 - y);
        auto* target = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (image.bitsPerPixel() == 24)
                target[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
            else
                target[x] = palette[source[x]];
        }
    }
    return result;
}
