// Static helpers of the GUI: the landscape folder tree, copying and deleting files and folders,
// and moving pictures between the user's files, the program and the toolkit. No instances, no
// state; GUI thread only. Questions and messages go through HelperDialogs.
#pragma once

#include "data/image.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

class QWidget;
class ZipArchive;

class GUIHelpers
{
    Q_DECLARE_TR_FUNCTIONS(GUIHelpers)

public:
    GUIHelpers() = delete;

    // Makes the missing folders of a landscape's tree, below "./landscapes/" + text when isName,
    // below the path text otherwise. The first folder that cannot be made is reported over
    // parent and ends the function.
    static void createLandscapeFolders(QWidget* parent, const QString& text, bool isName);

    // The copy and delete functions follow no symbolic link, write nothing outside their target
    // and log every failure; they return true when everything was done.

    // Replaces the target's bytes with the source's. A target that is the source itself or a
    // symbolic link is refused.
    static bool copyFile(const QString& source, const QString& target);
    // Copies the source's listing (its filter and sort), folders recursively, into the existing
    // target; files of the target that the source lacks stay. Symbolic links are skipped; a
    // target that is the source or lies inside it is refused.
    static bool copyDirectory(QDir source, QDir target);
    // Removes the folder with every entry in it, hidden ones too, whatever the folder object
    // lists. Symbolic links are removed as links. A root folder is refused.
    static bool deleteDirectory(QDir folder);

    // Adds every plain file of the folder's listing (no sub-folders, no symbolic links) to the
    // archive as prefix + "/" + file name; false when a file could not be added.
    static bool addDirectoryToZip(ZipArchive* archive, QDir folder, QString prefix);

    // Asks for an image file below folder and loads it; the picture changes only on success.
    // The chosen path goes to path when it is given.
    static bool openImage(QString folder, Image& image, QWidget* parent, QString* path = nullptr);
    // Asks for a file name and one of eleven formats and writes a copy of the picture; true only
    // when the file was written.
    static bool saveImage(QString proposedName, const Image& image, QWidget* parent);
    // An opaque 32-bit toolkit image of the picture with row 0 at the top.
    static QImage toQImage(const Image& image);
};
