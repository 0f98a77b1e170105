// What every editor page shares: the tab and menu lock counted over the page's running passes,
// what a show or hide means for the page and the telling of its failed saves, the expert switch,
// showing a picture a worker writes, stopping a worker, and holding back the page's writes after
// its settings file gave it nothing. Each page holds one frame by value; the frame refers to the
// page and its host and owns neither.
#pragma once

#include "gui/pages/savereport.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <string>

class BitmapNav;
class CoolSlider;
class GeneratorThread;
class Image;
class PageHost;
class QHideEvent;
class QShowEvent;
class QWidget;
class SettingsFile;

class PageFrame
{
    Q_DECLARE_TR_FUNCTIONS(PageFrame)

public:
    PageFrame(QWidget& page, PageHost& host);

    // Counts a pass that starts; the first one locks the other tabs and the menu bar.
    void workStarted();
    // Counts a pass that has ended; the tabs and the menu unlock only when none runs any more.
    void workEnded();
    int runningWork() const { return busyCount; }

    // True when the show loads the page from the landscape folder (the program shows it), false
    // for the window system's show when the main window is restored from its minimised state.
    bool beginShow(const QShowEvent& event);

    enum class Hide
    {
        // The page holds nothing to save: it was never shown, or a leaving dropped what it held.
        NothingLoaded,
        // The main window is minimised (the window system's own hides come with one): the page
        // saves and keeps its data and its work.
        Minimisation,
        // Another tab or landscape, a restart, the end of the program (also while minimised): the
        // page saves, ends its work and drops its data until its next loading show.
        Leaving,
    };
    // What the hide means for the page; a leaving ends the page's loaded state.
    Hide beginHide(const QHideEvent& event);
    // Ends the save of a hide. A minimisation keeps its failures; a leaving tells them, with those
    // kept, in one box, or only logs them when the main window is closing.
    void endHide(const SaveReport& report, Hide hide);
    // Tells the failures of a save outside the hide's own (a stopped generation's map) at once;
    // within a hide or while the main window is minimised they are kept for the next leaving.
    void tell(const SaveReport& report);

    // The "expert" switch of "./guifiles/config.txt"; false when the file or the key is missing
    // or the value is neither 0 nor 1.
    static bool readExpertSwitch();
    // Reads the switch and shows the widgets when it is on, else hides them.
    static void readExpertMode(std::initializer_list<QWidget*> expertWidgets);

    // Loads the landscape's heightmap picture for a page that works on it (PageHeightmap). When
    // the file exists but is unusable, the page tells the user why and disables its Generate
    // button, and the caller starts no pass; false then.
    bool loadHeightmap(const QString& landscapePath, const QString& fileName, Image& picture,
                       QWidget& generateButton) const;

    // Shows the picture in the map preview, copied under the worker's lock, so a pass that is
    // still writing it is never read halfway.
    static void showPicture(BitmapNav& map, const Image& picture, const GeneratorThread& worker);
    // Asks the worker to stop and waits until its thread has ended; it writes nothing after.
    static void stopAndWait(GeneratorThread& worker);

    // For a page settings file that exists but gives the page nothing (a folder, an empty file,
    // garbage): logs it and tells the user that the page shows the values of the landscape's
    // engine files or, without fromEngineFiles, its defaults. False when the file is missing.
    bool reportUnreadable(const QString& path, bool fromEngineFiles) const;

    // Called by the page once it has read its settings file, read telling whether the file gave
    // any of the page's values. When it gave none (missing, empty, unreadable, garbage or other
    // keys only), a file that exists is reported once, and the page's writes are held back until
    // the user edits a value, so that its defaults overwrite neither that file nor the files the
    // landscape derived from it. Only a new landscape, holding neither the settings file nor any
    // derived file, gets its defaults written at once. True while the writes are held: the page
    // then takes the values of its engine files.
    bool holdFilesUnlessRead(const QString& path, bool read, bool fromEngineFiles,
                             bool derivedFilesExist);
    // The page's writes of its settings file and engine files skip while this is true.
    bool holdsFiles() const { return filesHeld; }
    // From now on a change of the page's inputs ends the hold: a press of a button or box, a
    // choice in a list box, a click on the map, a slider or spin box moved while pageLoading is
    // false (while it is true, the page fills them from its files). Called once, in the page's
    // constructor; the buttons of the map's own tool bar are no edits.
    void watchEdits(const bool& pageLoading);
    static bool anyExists(const QStringList& paths);

    // Sets the slider's marker from the key when the file holds it; a missing key, or one
    // without a number, leaves the marker as it is.
    static void readSlider(SettingsFile& file, const char* key, CoolSlider& slider, int marker = 0);

    // Ranges read from a file the wrong way round, low above high, are turned the right way, so
    // the page works on them and writes them back in order.
    static void orderRange(int& low, int& high);
    static void orderMarkers(CoolSlider& slider);

    // A path in the form the settings files and pictures are opened with.
    static std::string filePath(const QString& path);

private:
    QWidget& page;
    PageHost& host;
    int busyCount = 0;
    bool filesHeld = false;
    bool loaded = false;
    bool hiding = false;
    // The failures of the saves since the page was last left, told at the next leaving.
    SaveReport untold;
};
