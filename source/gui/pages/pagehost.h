// What an editor page needs of the window that holds it: locking the other tabs and the menu
// while the page's work runs, and whether the window is minimised or closing. The main dialog
// implements it; tests hand the pages a stand-in. The host outlives its pages' use of it: a page
// calls it only from its events and slots, never from its destructor.
#pragma once

class QWidget;

class PageHost
{
public:
    virtual ~PageHost() = default;

    // Enables or disables every tab but the one holding page, and the menu bar.
    virtual void setOtherTabsEnabled(const QWidget* page, bool on) = 0;
    virtual bool isMainWindowMinimised() const = 0;
    // True once the window is going away (the program ends): the pages are left for the last time
    // and tell nothing more.
    virtual bool isMainWindowClosing() const = 0;
};
