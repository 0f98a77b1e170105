// One save of an editor page: every file that cannot be written is logged at once, and the user
// is told once, when the save ends, which files failed and why. A local object of the save, or the
// page frame's gathering of the saves it tells later; GUI thread.
#pragma once

#include "data/image.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;
class SettingsFile;

class SaveReport
{
    Q_DECLARE_TR_FUNCTIONS(SaveReport)

public:
    // Opens path for writing; a failure is noted and false returned.
    bool open(SettingsFile& file, const QString& path);
    // Closes the file opened last; a failure to store it is noted.
    bool close(SettingsFile& file);
    bool savePicture(const Image& picture, const QString& path, Image::Format format);
    // Notes a file that another part of the program could not write.
    void note(const QString& path, const std::string& reason);

    bool failed() const { return !failures.isEmpty(); }
    // Takes over the failures of a later save that this one does not list yet.
    void add(const SaveReport& later);
    // Shows the failures over page in one message; nothing when every file was written.
    void tell(QWidget& page) const;

private:
    QString openPath;
    QStringList failures;
};
