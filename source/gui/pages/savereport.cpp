/*
 * Collects, as "path: reason" lines, the files that a save could not write. It logs each one at
 * once and shows them together in one message at the end.
 */
#include "gui/pages/savereport.h"

#include "data/settingsfile.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/pages/pageframe.h"

bool SaveReport::open(SettingsFile& file, const QString& path)
{
    // Set before the open, so that close can name this file if storing it fails.
    openPath = path;
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeWrite))
        return true;
    note(path, file.errorText());
    return false;
}

bool SaveReport::close(SettingsFile& file)
{
    if (file.close())
        return true;
    note(openPath, file.errorText());
    return false;
}

bool SaveReport::savePicture(const Image& picture, const QString& path, Image::Format format)
{
    if (picture.save(PageFrame::filePath(path), format))
        return true;
    note(path, picture.lastError());
    return false;
}

void SaveReport::note(const QString& path, const std::string& reason)
{
    const QString line = path + ": " + QString::fromStdString(reason);
    LOG_GUI_WARNING("Can't save " + line);
    failures << line;
}

void SaveReport::add(const SaveReport& later)
{
    for (const QString& line : later.failures)
        if (!failures.contains(line))
            failures << line;
}

void SaveReport::tell(QWidget& page) const
{
    if (failed())
        HelperDialogs::current().information(
            &page, tr("Can't save the landscape!\nThese files could not be written:\n%1")
                       .arg(failures.join('\n')));
}
