/*
 * Checks and removes object folders by comparing canonical paths, which resolve symbolic links and
 * dot parts, so a path written another way cannot slip past the checks. mayCopy and remove both
 * refuse when a canonical path they need comes back empty, as it does for a path that does not
 * exist.
 */
#include "gui/pages/objectfolders.h"

#include "gui/guihelpers.h"
#include "gui/guilog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isSameOrInside(const QString& inner, const QString& outer)
{
    // The added slash keeps a sibling such as "/a/bc" from counting as inside "/a/b".
    return inner == outer || inner.startsWith(outer + '/');
}

} // namespace

bool ObjectFolders::holdsFiles(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    return !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

bool ObjectFolders::mayCopy(const QString& libraryFolder, const QString& objectFolder)
{
    const QString source = QFileInfo(libraryFolder).canonicalFilePath();
    if (source.isEmpty())
        return false;
    const QString target = QFileInfo(objectFolder).canonicalFilePath();
    if (target.isEmpty()) {
        // A folder that is still to be made lies where its parent lies.
        const QFileInfo info(objectFolder);
        const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
        return !parent.isEmpty() && !isSameOrInside(parent + '/' + info.fileName(), source);
    }
    return !isSameOrInside(target, source) && !isSameOrInside(source, target);
}

bool ObjectFolders::remove(const QString& objectsFolder, const QString& name)
{
    const QString path = objectsFolder + "/" + name;
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.exists())
        return true;
    const QString real = info.canonicalFilePath();
    const QString objects = QFileInfo(objectsFolder).canonicalFilePath();
    // The real path's parent must be the real objects folder itself, so a link-free path that
    // leads deeper, or anywhere else, is refused.
    if (!info.isDir() || objects.isEmpty() || QFileInfo(real).path() != objects) {
        LOG_GUI_WARNING("Refused to delete " + path + ": not an object folder");
        return false;
    }
    return GUIHelpers::deleteDirectory(QDir(path));
}
