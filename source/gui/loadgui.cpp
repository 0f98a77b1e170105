/*
 * Runs the landscape manager dialog over the folders below ./landscapes: it lists them on first
 * show, and creates, duplicates, renames, deletes, previews, exports to zip and imports from zip.
 * Handlers get the current entry through selectedName() and every new name through askNewName(),
 * which refuses a bad or used name before any file is touched. The list follows the disk: an entry
 * is added only after its folder exists and removed only after its folder is gone. A duplicate or
 * import that fails halfway has its partly made folder deleted again, and an import must pass
 * three size checks before a name is asked for.
 */
#include "gui/loadgui.h"

#include "data/image.h"
#include "gui/archiveextractor.h"
#include "gui/guihelpers.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/namecheck.h"
#include "gui/waitcursor.h"
#include "gui/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QShowEvent>
#include <QStorageInfo>

#include <algorithm>

namespace {

const char* const landscapesFolder = "./landscapes";
// 1 << 20 is 1,048,576 bytes. Sizes shown to the user are divided by it and truncated, so 1.9 MB
// shows as 1 MB.
constexpr long long megabyte = 1 << 20;
// An import leaves this much of the disk free for the pages and the log.
constexpr long long reservedDiskSpace = 64 * megabyte;

QString landscapePath(const QString& name)
{
    return QString(landscapesFolder) + "/" + name;
}

// Folders, files and drives by name, ignoring letter case; hidden and system files left out.
QDir listing(const QString& path)
{
    return QDir(path, QString(), QDir::Name | QDir::IgnoreCase,
                QDir::Dirs | QDir::Files | QDir::Drives);
}

// A symbolic link to a folder does not count as the landscape's own folder, so creation and import
// treat it as a folder that could not be made.
bool isOwnFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Files of the landscape that are symbolic links are not stored: an archive holds only what
// lies inside the landscape.
bool addLandscapeFile(ZipArchive& archive, const QString& base, const QString& name)
{
    if (QFileInfo(base + name).isSymLink())
        return true;
    if (archive.addFile(base + name, name))
        return true;
    LOG_GUI_WARNING("Export: " + archive.errorText());
    return false;
}

// The && chains stop adding after the first failure: once complete is false, no further
// addLandscapeFile or addDirectoryToZip call is made, and the function returns false before
// close(). base ends with a slash, so base + name forms paths such as
// ./landscapes/hill/engine/sky.txt.
bool writeArchive(const QString& target, const QString& base)
{
    ZipArchive archive;
    if (!archive.create(target)) {
        LOG_GUI_WARNING("Export: can't create " + target + ": " + archive.errorText());
        return false;
    }
    bool complete = true;
    for (const char* name : {"clouds.txt", "enviroment.txt", "objects.txt", "texture.txt",
                             "topografie.txt", "water.txt"})
        complete = complete && addLandscapeFile(archive, base, name);
    complete =
        complete && GUIHelpers::addDirectoryToZip(&archive, listing(base + "textures"), "textures");
    complete =
        complete && GUIHelpers::addDirectoryToZip(&archive, listing(base + "objects"), "objects");
    for (const char* name :
         {"engine/heightmap.png", "engine/heightmap_tmp.png", "engine/minimap.jpg",
          "engine/waves.dds", "engine/detailmap.jpg", "engine/clouds.txt", "engine/dust.txt",
          "engine/heightbasedfog.txt", "engine/heightmap.txt", "engine/rivers.txt",
          "engine/sea.txt", "engine/sky.txt", "engine/water.txt"})
        complete = complete && addLandscapeFile(archive, base, name);
    // Each subfolder of engine/objects is stored under its own prefix. Dot entries, files and
    // symbolic links are skipped, and after a failure the rest of the loop adds nothing.
    for (const QFileInfo& entry : listing(base + "engine/objects/").entryInfoList()) {
        const QString folder = entry.fileName();
        if (!complete || folder == "." || folder == ".." || !entry.isDir() || entry.isSymLink())
            continue;
        complete = GUIHelpers::addDirectoryToZip(
            &archive, listing(base + "engine/objects/" + folder), "engine/objects/" + folder);
    }
    // An archive left open is discarded with its object, so a failed export leaves no file.
    if (!complete)
        return false;
    if (!archive.close()) {
        LOG_GUI_WARNING("Export: can't write " + target + ": " + archive.errorText());
        return false;
    }
    return true;
}

} // namespace

LoadGUI::LoadGUI(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : LoadGUIBase(parent, name, modal, flags)
{
}

void LoadGUI::showEvent(QShowEvent* event)
{
    LoadGUIBase::showEvent(event);
    // Restoring the minimised window must not list the landscapes a second time.
    if (event->spontaneous())
        return;
    // QFileInfo::isDir() follows links, so a symbolic link to a folder passes this test and is
    // listed as well.
    for (const QFileInfo& entry : listing(landscapesFolder).entryInfoList()) {
        const QString name = entry.fileName();
        if (name == "." || name == ".." || !entry.isDir())
            continue;
        if (!NameCheck::isAcceptable(name)) {
            LOG_GUI_WARNING("Landscape manager: skipped the folder \"" + name +
                            "\", its name is not a landscape name");
            continue;
        }
        landscapesList->addItem(name);
    }
    // Nothing is selected on opening. Setting no current entry through the view keeps the list
    // from making its first entry current when it takes the keyboard focus.
    landscapesList->setCurrentIndex(QModelIndex());
}

void LoadGUI::inform(const QString& text)
{
    HelperDialogs::current().information(this, text);
}

// Tells the user when no entry is current, so callers simply return on nothing.
std::optional<QString> LoadGUI::selectedName()
{
    const QListWidgetItem* item = landscapesList->currentItem();
    if (!item) {
        inform(tr("Please select an item in the list first!"));
        return std::nullopt;
    }
    return item->text();
}

// The checks run in this order. A cancel ends quietly; an empty name, a name NameCheck refuses for
// a new landscape, and a name whose folder already exists each get a message. Only the last check
// looks at the disk.
std::optional<QString> LoadGUI::askNewName(const QString& label, const QString& defaultText)
{
    const std::optional<QString> name = HelperDialogs::current().text(this, label, defaultText);
    if (!name)
        return std::nullopt;
    if (name->isEmpty()) {
        inform(tr("You must enter a name"));
        return std::nullopt;
    }
    if (!NameCheck::isAcceptableNewName(*name)) {
        inform(NameCheck::refusalText());
        return std::nullopt;
    }
    if (QFileInfo(landscapePath(*name)).isDir()) {
        inform(tr("Directory already exists!\nPlease choose another name."));
        return std::nullopt;
    }
    return name;
}

// The new entry goes to the end, not into sorted place, and becomes the current entry.
void LoadGUI::appendAndSelect(const QString& name)
{
    landscapesList->addItem(name);
    landscapesList->setCurrentRow(landscapesList->count() - 1);
}

void LoadGUI::newClicked()
{
    const std::optional<QString> name = askNewName(tr("Name of landscape?"), QString());
    if (!name)
        return;
    // A folder that could not be made has been reported; it is not listed.
    GUIHelpers::createLandscapeFolders(this, *name, true);
    // The disk is checked here because createLandscapeFolders returns nothing and reports its
    // failures itself.
    if (isOwnFolder(landscapePath(*name)))
        appendAndSelect(*name);
}

void LoadGUI::duplicateClicked()
{
    const std::optional<QString> oldName = selectedName();
    if (!oldName)
        return;
    const std::optional<QString> name = askNewName(tr("Name of landscape?"), "Copy of " + *oldName);
    if (!name)
        return;
    bool copied = false;
    {
        WaitCursor wait;
        // mkdir fails, among other cases, when a folder of that name appeared after askNewName's
        // check, so an existing folder is never copied into.
        if (!QDir(landscapesFolder).mkdir(*name)) {
            inform(tr("Can't create directory!"));
            return;
        }
        // copyDirectory expects an existing target, which the mkdir above provides. The source
        // path carries a trailing slash and the target does not.
        copied = GUIHelpers::copyDirectory(listing(landscapePath(*oldName) + "/"),
                                           listing(landscapePath(*name)));
        // An incomplete copy would pass for the landscape; it is taken away again.
        if (!copied)
            GUIHelpers::deleteDirectory(listing(landscapePath(*name)));
    }
    if (!copied) {
        inform(tr("Can't duplicate landscape!"));
        return;
    }
    appendAndSelect(*name);
}

void LoadGUI::renameClicked()
{
    const std::optional<QString> oldName = selectedName();
    if (!oldName)
        return;
    const std::optional<QString> name = askNewName(tr("New name of landscape?"), *oldName);
    if (!name)
        return;
    // QDir::rename moves the folder within ./landscapes. The list entry changes only after the
    // rename succeeded.
    if (!QDir(landscapesFolder).rename(*oldName, *name)) {
        LOG_GUI_WARNING("Landscape manager: can't rename " + *oldName + " to " + *name);
        inform(tr("Can't rename landscape!"));
        return;
    }
    // The entry is taken from its row and appended at the end as current, instead of being renamed
    // in place.
    delete landscapesList->takeItem(landscapesList->currentRow());
    appendAndSelect(*name);
}

void LoadGUI::deleteClicked()
{
    const std::optional<QString> name = selectedName();
    if (!name)
        return;
    if (!HelperDialogs::current().confirm(this, tr("Delete landscape") + " \"" + *name + "\"?"))
        return;
    const QString path = landscapePath(*name);
    // A landscape that is a symbolic link loses the link, never its target's files.
    const bool deleted = GUIHelpers::deleteDirectory(listing(path));
    // The result is judged from the disk, not from the return value. If only some files were
    // removed, the folder remains and so does its entry; a folder or link that is gone takes its
    // entry along even when a failure was reported.
    const QFileInfo remains(path);
    if (!remains.exists() && !remains.isSymLink())
        delete landscapesList->takeItem(landscapesList->currentRow());
    if (!deleted)
        inform(tr("Can't delete landscape!"));
}

void LoadGUI::editClicked()
{
    const std::optional<QString> name = selectedName();
    if (!name)
        return;
    // The name is stored before accept() so it is already set when the dialog reports acceptance.
    chosenLandscape = *name;
    accept();
}

// An empty text blanks the size labels, while an error text puts "-" in them, so a failed preview
// stays visibly marked.
void LoadGUI::clearPreview(const QString& text)
{
    hMapPreview->clear();
    hMapPreview->setText(text);
    const QString size = text.isEmpty() ? QString() : QString("-");
    length->setText(size);
    width->setText(size);
}

// A null item clears the preview. The minimap is tried first and the height map only when the
// minimap can't be loaded. length shows the picture's height and width its width, so a minimap 512
// wide and 256 high shows 256px and 512px.
void LoadGUI::landscapeSelected(QListWidgetItem* item)
{
    if (!item) {
        clearPreview(QString());
        return;
    }
    const QString engine = landscapePath(item->text()) + "/engine/";
    Image picture;
    // encodeName turns the path into the file system's byte encoding before it reaches the Image
    // loader as a std::string.
    if (!picture.load(QFile::encodeName(engine + "minimap.jpg").toStdString()) &&
        !picture.load(QFile::encodeName(engine + "heightmap.png").toStdString())) {
        clearPreview(tr("<error>"));
        return;
    }
    hMapPreview->setPixmap(QPixmap::fromImage(GUIHelpers::toQImage(picture)));
    length->setText(QString("%1px").arg(picture.height()));
    width->setText(QString("%1px").arg(picture.width()));
}

void LoadGUI::exportClicked()
{
    const std::optional<QString> name = selectedName();
    if (!name)
        return;
    const std::optional<HelperDialogs::SaveChoice> choice =
        HelperDialogs::current().saveFileName(this, QString(), {"*.zip"});
    if (!choice || choice->fileName.isEmpty())
        return;
    QString target = choice->fileName;
    // A name without the suffix gets ".zip" appended: "hill" becomes "hill.zip", while "hill.zip"
    // stays as typed.
    if (QFileInfo(target).completeSuffix() != "zip")
        target += ".zip";
    const QFileInfo targetInfo(target);
    // An existing file or dangling link of that name is never overwritten; since the save dialog
    // was told not to ask about overwriting, the user must pick another file.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        inform(tr("Archive already exists!\nPlease choose another file."));
        return;
    }
    bool written = false;
    {
        WaitCursor wait;
        written = writeArchive(target, landscapePath(*name) + "/");
    }
    if (!written)
        inform(tr("Can't export landscape!\nA file of the landscape can't be read or the archive "
                  "can't be written there."));
}

// Uses the free space on the disk of ./landscapes, or of the working folder while ./landscapes
// does not exist yet, minus the 64 MB reserve and clamped at zero. With 100 MB free, an archive
// may unpack to at most 36 MB, so 40 MB is refused. A negative unpacked size is reported as an
// archive that can't be extracted.
bool LoadGUI::fitsOnDisk(const ZipArchive& archive)
{
    const long long needed = ArchiveExtractor::unpackedSize(archive);
    const QStorageInfo disk(QDir(landscapesFolder).exists() ? landscapesFolder : ".");
    const long long available = std::max(0LL, disk.bytesAvailable() - reservedDiskSpace);
    if (needed >= 0 && needed <= available)
        return true;
    LOG_GUI_WARNING("Import: the archive unpacks to " + QString::number(needed) +
                    " bytes, the disk has " + QString::number(available) + " free for it");
    if (needed < 0)
        inform(tr("Can't import the archive!\nIt is damaged or can't be extracted here. "
                  "Nothing was imported."));
    else
        inform(tr("Can't import the archive!\nIt unpacks to %1 MB, but the disk has only %2 MB "
                  "free for it. Nothing was imported.")
                   .arg(needed / megabyte)
                   .arg(available / megabyte));
    return false;
}

bool LoadGUI::holdsOnlyLandscapeSizes(const ZipArchive& archive)
{
    const long long index = ArchiveExtractor::oversizedEntry(archive);
    if (index < 0)
        return true;
    const QString name = archive.entryName(index);
    const long long size = archive.entrySize(index);
    // A negative packed size is clamped, so it is logged and shown as 0.
    const long long packed = std::max(0LL, archive.packedSize(index));
    LOG_GUI_WARNING("Import: the entry \"" + name + "\" unpacks to " + QString::number(size) +
                    " bytes from " + QString::number(packed));
    inform(tr("Can't import the archive!\nIts entry \"%1\" unpacks to %2 MB from %3 KB, far more "
              "than any file of a landscape. Nothing was imported.")
               .arg(name)
               .arg(size / megabyte)
               .arg(packed / 1024));
    return false;
}

bool LoadGUI::holdsLandscapeTotal(const ZipArchive& archive)
{
    const long long size = ArchiveExtractor::unpackedSize(archive);
    const long long packed = ArchiveExtractor::packedSize(archive);
    if (!ArchiveExtractor::exceedsLimits(size, packed))
        return true;
    LOG_GUI_WARNING("Import: the archive's entries unpack to " + QString::number(size) +
                    " bytes from " + QString::number(packed));
    inform(tr("Can't import the archive!\nIts entries unpack to %1 MB from %2 KB, far more than "
              "any landscape. Nothing was imported.")
               .arg(size / megabyte)
               .arg(packed / 1024));
    return false;
}

// The three size checks run in order and stop at the first refusal, each informing the user
// itself. They all run before a name is asked for, so a refused archive costs the user no
// questions.
void LoadGUI::importClicked()
{
    const QString archivePath = HelperDialogs::current().openFileName(this, QString(), "*.zip");
    if (archivePath.isEmpty())
        return;
    ZipArchive archive;
    if (!archive.openReadOnly(archivePath)) {
        LOG_GUI_WARNING("Import: can't open " + archivePath + ": " + archive.errorText());
        inform(tr("Can't open archive!"));
        return;
    }
    if (!fitsOnDisk(archive) || !holdsOnlyLandscapeSizes(archive) || !holdsLandscapeTotal(archive))
        return;
    const std::optional<QString> name =
        askNewName(tr("Name of landscape?"), QFileInfo(archivePath).fileName().section('.', 0, 0));
    if (!name)
        return;
    const QString path = landscapePath(*name);
    bool extracted = false;
    {
        WaitCursor wait;
        GUIHelpers::createLandscapeFolders(this, *name, true);
        // Without its own folder the landscape has been reported and nothing is extracted.
        if (!isOwnFolder(path))
            return;
        extracted = ArchiveExtractor::extractAll(archive, path);
        // A half-made landscape would pass for a whole one; it is taken away again.
        if (!extracted)
            GUIHelpers::deleteDirectory(listing(path));
    }
    archive.close();
    if (!extracted) {
        inform(tr("Can't import the archive!\nIt is damaged or can't be extracted here. "
                  "Nothing was imported."));
        return;
    }
    appendAndSelect(*name);
}
