/*
 * Keeps the state each editor page shares with its host: a count of running passes that locks and
 * unlocks the other tabs, loaded and hiding flags that classify shows and hides, the save failures
 * kept until the page is left, and the hold on the page's file writes. beginShow and beginHide
 * open each show and hide, and endHide closes the hide's save. tell passes through the same
 * deferral. The static helpers read settings, order slider ranges and handle a worker's picture
 * without touching this state.
 */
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

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QShowEvent>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <utility>

PageFrame::PageFrame(QWidget& page, PageHost& host) : page(page), host(host) {}

void PageFrame::workStarted()
{
    // The post-increment compares the old count, so only the pass that takes it from 0 to 1 locks
    // the tabs. A second pass just raises it to 2.
    if (busyCount++ == 0)
        host.setOtherTabsEnabled(&page, false);
}

void PageFrame::workEnded()
{
    // An extra call at zero is ignored, so the count never goes negative and the tabs are never
    // unlocked twice.
    if (busyCount == 0)
        return;
    if (--busyCount == 0)
        host.setOtherTabsEnabled(&page, true);
}

bool PageFrame::beginShow(const QShowEvent& event)
{
    // A spontaneous show comes from the window system, such as a restore of the main window. The
    // page is still loaded then, so nothing reloads.
    if (event.spontaneous())
        return false;
    loaded = true;
    return true;
}

PageFrame::Hide PageFrame::beginHide(const QHideEvent& event)
{
    if (!loaded)
        return Hide::NothingLoaded;
    // Set for both Minimisation and Leaving, so a tell during the hide's save is kept rather than
    // shown; endHide clears it.
    hiding = true;
    if (event.spontaneous() || (host.isMainWindowMinimised() && !host.isMainWindowClosing()))
        return Hide::Minimisation;
    // Only a leaving drops the loaded state, so a hide that comes before the next loading show
    // returns NothingLoaded.
    loaded = false;
    return Hide::Leaving;
}

void PageFrame::endHide(const SaveReport& report, Hide hide)
{
    hiding = false;
    // Every hide's failures are collected first; a minimisation stops here and keeps them for the
    // next leaving.
    untold.add(report);
    if (hide != Hide::Leaving)
        return;
    // The failures are in the log already; no box over a window that is going away.
    if (!host.isMainWindowClosing())
        untold.tell(page);
    // Cleared even when the main window is closing, so one leaving's failures are never told again
    // at a later one.
    untold = SaveReport();
}

void PageFrame::tell(const SaveReport& report)
{
    // While hiding or minimised, no box opens; the report waits in untold until the next leaving.
    if (hiding || host.isMainWindowMinimised())
        untold.add(report);
    else
        report.tell(page);
}

bool PageFrame::readExpertSwitch()
{
    bool expert = false;
    SettingsFile file;
    // A file that cannot be opened gives false. When readBool fails, expert keeps its false start.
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
    // PageHeightmap::load returns an empty text both for a usable picture and for a missing file
    // it replaced, so Generate stays enabled in both cases.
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
    // Order matters: cancel asks the pass to stop, and wait blocks until the thread has ended.
    // Only then does synchronisePassEnd run, with no pass left running.
    worker.cancel();
    worker.wait();
    worker.synchronisePassEnd();
}

bool PageFrame::reportUnreadable(const QString& path, bool fromEngineFiles) const
{
    // A missing file is not reported: false, with no log and no box.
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

bool PageFrame::holdFilesUnlessRead(const QString& path, bool read, bool fromEngineFiles,
                                    bool derivedFilesExist)
{
    // Worked cases: when read is true, the result is false at once. When read is false,
    // reportUnreadable runs first, so an existing unreadable file is always reported; the hold
    // then follows if that file or a derived file exists. Only a missing file with no derived
    // files leaves the writes free. The message names the engine files only when derived files
    // exist.
    filesHeld = !read &&
                (reportUnreadable(path, fromEngineFiles && derivedFilesExist) || derivedFilesExist);
    return filesHeld;
}

void PageFrame::watchEdits(const bool& pageLoading)
{
    const auto edited = [this] { filesHeld = false; };
    // pageLoading is read through the reference when the signal fires, not when it is connected,
    // so the bool the page passes must outlive these connections.
    const auto moved = [this, &pageLoading] {
        if (!pageLoading)
            filesHeld = false;
    };
    QList<QAbstractButton*> mapButtons;
    // Only children that exist now are found, so widgets added after this call are not watched.
    for (BitmapNav* map : page.findChildren<BitmapNav*>()) {
        mapButtons += map->findChildren<QAbstractButton*>();
        QObject::connect(map, &BitmapNav::positionWithPenClicked, &page, edited);
        QObject::connect(map, &BitmapNav::positionWithRubberClicked, &page, edited);
    }
    // Pressed comes before clicked: a button whose slot saves (Generate) finds the hold ended.
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if (!mapButtons.contains(button))
            QObject::connect(button, &QAbstractButton::pressed, &page, edited);
    for (QComboBox* box : page.findChildren<QComboBox*>())
        QObject::connect(box, &QComboBox::activated, &page, edited);
    for (CoolSlider* slider : page.findChildren<CoolSlider*>())
        QObject::connect(slider, &CoolSlider::valuesChanged, &page, moved);
    for (QSpinBox* box : page.findChildren<QSpinBox*>())
        QObject::connect(box, &QSpinBox::valueChanged, &page, moved);
}

bool PageFrame::anyExists(const QStringList& paths)
{
    return std::any_of(paths.begin(), paths.end(),
                       [](const QString& path) { return QFileInfo::exists(path); });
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
    // Marker 0 holds the low end and marker 1 the high: markers read as 80 and 20 are set back as
    // 20 and 80.
    int low = slider.value(0);
    int high = slider.value(1);
    orderRange(low, high);
    slider.setValue(0, low);
    slider.setValue(1, high);
}

std::string PageFrame::filePath(const QString& path)
{
    // encodeName converts to the local 8-bit file name encoding, held in a standard string.
    return QFile::encodeName(path).toStdString();
}
