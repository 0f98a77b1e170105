/*
 * Runs the main window. The constructor adds the menus and one editor page per tab, then keeps the
 * tabs hidden until a landscape opens. The first show starts a one-second timer, which opens the
 * start landscape or, failing that, the landscape manager. loadLandscape hides the tabs so the
 * visible page stores its settings, hands every page the new folder and shows the tabs again.
 * Hiding the dialog, the destructor and Exit all go through leavePagesForGood, whose closing flag
 * the pages read through isMainWindowClosing.
 */
#include "gui/quorvantdialog.h"

#include "gui/configgui.h"
#include "gui/infoguibase.h"
#include "gui/keys3dmode.h"
#include "gui/loadgui.h"
#include "gui/namecheck.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "gui/previewgui.h"
#include "gui/windowflags.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimerEvent>
#include <QUrl>

#include <unistd.h>

namespace {

const char* const websiteAddress = "https://quorvant.example.org/";

bool isWebAddress(const QString& target)
{
    return target.startsWith("http://") || target.startsWith("https://");
}

} // namespace

QuorvantDialog::QuorvantDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QuorvantDialogBase(parent, name, modal, flags)
{
    buildMenus();
    buildEditorPages();
    tabContainer->hide();
}

QuorvantDialog::~QuorvantDialog()
{
    leavePagesForGood();
}

void QuorvantDialog::setVisible(bool visible)
{
    // With the tabs hidden first, the dialog's own hide passes over them, and so does the
    // destructor's: the page is left once, not once by each.
    if (!visible)
        leavePagesForGood();
    QuorvantDialogBase::setVisible(visible);
}

// closing is set before the hide, so a page that asks isMainWindowClosing while it is being hidden
// already gets true.
void QuorvantDialog::leavePagesForGood()
{
    closing = true;
    tabContainer->hide();
}

void QuorvantDialog::buildEditorPages()
{
    // Each page gets the dialog as its host and its tab page as the second argument.
    topografieContainer = new TopografieGUI(*this, topografie, "topografieContainer");
    topografieContainer->setGeometry(10, 10, 500, 460);
    waterContainer = new WaterGUI(*this, water, "waterContainer");
    waterContainer->setGeometry(10, 10, 500, 460);
    objectsContainer = new ObjectsGUI(*this, objects, "objectsContainer");
    objectsContainer->setGeometry(10, 10, 500, 460);
    cloudsContainer = new CloudsGUI(*this, clouds, "cloudsContainer");
    cloudsContainer->setGeometry(10, 10, 501, 461);
    textureContainer = new TextureGUI(*this, texture, "textureContainer");
    textureContainer->setGeometry(10, 10, 501, 461);
    enviromentContainer = new EnviromentGUI(*this, enviroment, "enviromentContainer");
    enviromentContainer->setGeometry(10, 10, 501, 461);
}

// Each tab that holds page is left as it is; every other tab and the menu bar follow on. For
// example, the objects page calling with false disables the other six tabs and the menu bar.
void QuorvantDialog::setOtherTabsEnabled(const QWidget* page, bool on)
{
    for (QWidget* tab : {topografie, water, texture, objects, clouds, enviroment, preview})
        if (!tab->isAncestorOf(page))
            tabContainer->setTabEnabled(tabContainer->indexOf(tab), on);
    menuBar->setEnabled(on);
}

void QuorvantDialog::buildMenus()
{
    auto* fileMenu = new QMenu(tr("&File"), this);
    fileMenu->addAction(tr("&Manage landscapes"), this, &QuorvantDialog::selectLandscapeClicked);
    fileMenu->addAction(tr("&Config"), this, &QuorvantDialog::configClicked);
    fileMenu->addSeparator();
    fileMenu->addAction(tr("E&xit"), this, &QuorvantDialog::exitClicked);

    auto* helpMenu = new QMenu(tr("&Help"), this);
    helpMenu->addAction(tr("&Manual"), this, &QuorvantDialog::manualClicked);
    helpMenu->addAction(tr("T&utorial"), this, &QuorvantDialog::tutorialClicked);
    helpMenu->addAction(tr("&Keys in 3d mode"), this, &QuorvantDialog::keys3DModeClicked);
    helpMenu->addAction(tr("Official &website"), this, &QuorvantDialog::websiteClicked);
    helpMenu->addAction(tr("&About"), this, &QuorvantDialog::infoClicked);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    menuBar->addMenu(fileMenu);
    menuBar->addMenu(helpMenu);
    menuBar->setGeometry(0, 0, width(), menuBar->sizeHint().height());
}

void QuorvantDialog::setStartLandscape(const QString& name, int page)
{
    startLandscape = name;
    startPage = page;
}

void QuorvantDialog::closeLandscape()
{
    landscapePath.clear();
    landscapeName.clear();
}

// A page index past the last tab leaves the current tab unchanged, because the tab widget ignores
// invalid indexes.
bool QuorvantDialog::loadLandscape(const QString& name, int page)
{
    // A name that could lead out of "./landscapes" (from the command line) opens nothing.
    if (!NameCheck::isAcceptable(name) || page < 0) {
        closeLandscape();
        return false;
    }
    landscapePath = "./landscapes/" + name;
    if (!QFileInfo(landscapePath).isDir()) {
        closeLandscape();
        return false;
    }
    // The name is recorded only once the folder exists; configClicked passes it to the restart.
    landscapeName = name;
    // Hiding lets the visible page store its settings into the folder it had.
    tabContainer->hide();
    // The paths change while the tabs are hidden, so each page sees its new folder at its next
    // show event.
    topografieContainer->setLandscapePath(landscapePath);
    waterContainer->setLandscapePath(landscapePath);
    objectsContainer->setLandscapePath(landscapePath);
    cloudsContainer->setLandscapePath(landscapePath);
    textureContainer->setLandscapePath(landscapePath);
    enviromentContainer->setLandscapePath(landscapePath);
    previewContainer->setLandscapePath(landscapePath);
    tabContainer->setCurrentIndex(page);
    tabContainer->show();
    return true;
}

// The timer starts only at the first show, because startTimerId leaves -1 and never returns to it;
// later shows, such as after a minimise, start no timer.
void QuorvantDialog::showEvent(QShowEvent* event)
{
    QuorvantDialogBase::showEvent(event);
    if (startTimerId == -1)
        startTimerId = startTimer(1000);
}

void QuorvantDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != startTimerId)
        return;
    // Killing the timer makes it fire once; -2 stops showEvent from starting it again.
    killTimer(startTimerId);
    startTimerId = -2;
    // With no landscape named on the command line the start name is empty and fails, so the
    // manager opens.
    if (!loadLandscape(startLandscape, startPage))
        selectLandscapeClicked();
}

// For example, "hills" on tab 3 gives {" ", "hills", "3"}. startLandscapeFromArguments reads that
// back as argc 3: the name from argv[1] and the page from argv[2]. The name goes through the
// file-name encoding, so it survives the round trip.
std::vector<std::string> QuorvantDialog::restartArguments(const QString& landscapeName, int page)
{
    return {" ", QFile::encodeName(landscapeName).toStdString(),
            QString("%1").arg(page).toStdString()};
}

void QuorvantDialog::replaceProcess(const std::vector<std::string>& arguments)
{
    // The pointers point into the caller's strings, which stay alive across execv. execv reads
    // them without changing them, which makes the const_cast harmless. The null entry ends the
    // list, as execv requires.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    // On success execv does not return. On failure it returns and so does this function.
    execv(program.constData(), argv.data());
}

void QuorvantDialog::selectLandscapeClicked()
{
    // The visible page stores its settings now, while its folder still has its name: the
    // manager may rename or delete the open landscape.
    tabContainer->hide();
    // The manager runs modally on the stack, and its choice is read after exec returns.
    LoadGUI manager(this, "loadGUI", true, windowflags::dialog);
    manager.exec();
    // On failure loadLandscape has cleared the path and the name, so no landscape is left open and
    // the tabs stay hidden.
    if (!loadLandscape(manager.selectedLandscape(), 0))
        tabContainer->hide();
}

void QuorvantDialog::configClicked()
{
    ConfigGUI config(this, "configGUI", true, windowflags::dialog);
    config.exec();
    if (!config.restartNeeded)
        return;
    // The visible page stores its settings before the process is replaced.
    tabContainer->hide();
    // With no landscape open the new start gets an empty name and runs the landscape manager.
    replaceProcess(restartArguments(landscapeName, tabContainer->currentIndex()));
}

void QuorvantDialog::openUrl(const QString& target)
{
    QUrl url;
    if (isWebAddress(target))
        url = QUrl(target);
    else if (QFileInfo(target).isFile())
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    if (url.isValid() && QDesktopServices::openUrl(url))
        return;
    QMessageBox::critical(
        this, tr("Error"),
        tr("Unable to open a web browser. Ensure that you have a web browser installed."));
}

void QuorvantDialog::manualClicked()
{
    // The file name goes through tr, so a translation can name another help file.
    openUrl(tr("manual_e.html"));
}

void QuorvantDialog::tutorialClicked()
{
    openUrl(tr("tutorial_e.html"));
}

void QuorvantDialog::websiteClicked()
{
    openUrl(websiteAddress);
}

void QuorvantDialog::infoClicked()
{
    InfoGUIBase info(this, "infoGUI", true, windowflags::dialogWithoutHelp);
    info.exec();
}

void QuorvantDialog::keys3DModeClicked()
{
    Keys3DMode keys(this, "keys3DMode", true, windowflags::dialogWithoutHelp);
    keys.exec();
}

void QuorvantDialog::exitClicked()
{
    // The visible page stores its settings before the event loop ends.
    leavePagesForGood();
    QApplication::quit();
}
