#include "gui/pages/pageframe.h"

#include "data/image.h"
#include "data/settingsfile.h"
#include "generators/generatorthread.h"
#include "gui/guihelpers.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/pageheightmap.h"
#include "gui/pages/pagehost.h"

#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QWidget>

#include <utility>

PageFrame::PageFrame(QWidget& page, PageHost& host) : page(page), host(host) {}

void PageFrame::workStarted()
{
    if (busyCount++ == 0)
        host.setOtherTabsEnabled(&page, false);
}

void PageFrame::workEnded()
{
    if (busyCount == 0)
        return;
    if (--busyCount == 0)
        host.setOtherTabsEnabled(&page, true);
}

bool PageFrame::hideLeavesPage(const QHideEvent& event) const
{
    return !event.spontaneous() && !host.isMainWindowMinimised();
}

bool PageFrame::readExpertSwitch()
{
    bool expert = false;
    SettingsFile file;
    if (!file.open("./guifiles/config.txt", SettingsFile::ModeRead))
        return false;
    file.readBool("expert", &expert);
    file.close();
    return expert;
}

void PageFrame::readExpertMode(std::initializer_list<QWidget*> expertWidgets)
{
    const bool expert = readExpertSwitch();
    for (QWidget* widget : expertWidgets)
        widget->setVisible(expert);
}

bool PageFrame::loadHeightmap(const QString& landscapePath, const QString& fileName, Image& picture,
                              QWidget& generateButton) const
{
    const QString problem = PageHeightmap::load(landscapePath, fileName, picture);
    generateButton.setEnabled(problem.isEmpty());
    if (problem.isEmpty())
        return true;
    HelperDialogs::current().information(&page, problem);
    return false;
}

void PageFrame::showPicture(BitmapNav& map, const Image& picture, const GeneratorThread& worker)
{
    QImage shown;
    {
        const auto lock = worker.lockPicture();
        shown = GUIHelpers::toQImage(picture);
    }
    map.setBitmap(shown);
}

void PageFrame::stopAndWait(GeneratorThread& worker)
{
    worker.cancel();
    worker.wait();
    worker.synchronisePassEnd();
}

bool PageFrame::reportUnreadable(const QString& path, bool fromEngineFiles) const
{
    if (!QFileInfo::exists(path))
        return false;
    LOG_GUI_WARNING("Can't read the settings file " + path);
    HelperDialogs::current().information(
        &page,
        tr("The settings file \"%1\" cannot be read.").arg(path) + "\n" +
            (fromEngineFiles ? tr("The page shows the values of the landscape's engine files.")
                             : tr("The page shows its default values.")));
    return true;
}

void PageFrame::readSlider(SettingsFile& file, const char* key, CoolSlider& slider, int marker)
{
    // A key without a number reads as found but leaves the variable as it was.
    int value = slider.value(marker);
    if (file.readInt(key, &value))
        slider.setValue(marker, value);
}

void PageFrame::orderRange(int& low, int& high)
{
    if (low > high)
        std::swap(low, high);
}

void PageFrame::orderMarkers(CoolSlider& slider)
{
    int low = slider.value(0);
    int high = slider.value(1);
    orderRange(low, high);
    slider.setValue(0, low);
    slider.setValue(1, high);
}

std::string PageFrame::filePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
