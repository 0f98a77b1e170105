// The program's main window: the form's tabs with the File and Help menus, the landscape named on
// the command line, opening a landscape, the configuration dialog with the restart it may need,
// the help pages and the web site. Start-up owns the one instance.
#pragma once

#include "gui/pages/pagehost.h"
#include "gui/quorvantdialogbase.h"

#include <string>
#include <vector>

class CloudsGUI;
class ObjectsGUI;
class EnviromentGUI;
class QMenuBar;
class TextureGUI;
class TopografieGUI;
class WaterGUI;

class QuorvantDialog : public QuorvantDialogBase, public PageHost
{
    Q_OBJECT

public:
    QuorvantDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                   Qt::WindowFlags flags = {});
    // Leaves the tabs first, so the visible page stores its settings and ends its work while the
    // dialog it reports to is still whole.
    ~QuorvantDialog() override;

    // Hiding the dialog ends it (Escape, the title bar's close): its visible page is left first.
    void setVisible(bool visible) override;

    void setStartLandscape(const QString& name, int page);
    // Opens "./landscapes/" + name on the tab of index page; false, with no landscape open,
    // when the name is empty or no landscape name, the page negative or the folder missing.
    bool loadLandscape(const QString& name, int page);
    // Opens a help page (relative to the working directory) or a web address with the system's
    // opener; the "Error" box when that fails.
    void openUrl(const QString& target);

    // The arguments of the new start after a configuration change: a blank in place of the
    // program name, the landscape name whole, the tab index.
    static std::vector<std::string> restartArguments(const QString& landscapeName, int page);

    // What the editor pages ask of the dialog while their work runs.
    void setOtherTabsEnabled(const QWidget* page, bool on) override;
    bool isMainWindowMinimised() const override { return isMinimized(); }
    bool isMainWindowClosing() const override { return closing; }

    QMenuBar* menuBar;
    TopografieGUI* topografieContainer;
    WaterGUI* waterContainer;
    ObjectsGUI* objectsContainer;
    CloudsGUI* cloudsContainer;
    TextureGUI* textureContainer;
    EnviromentGUI* enviromentContainer;
    QString startLandscape;
    int startPage = 0;
    QString landscapePath;
    QString landscapeName;
    // -1 before the first show, the timer's id while it runs, -2 once it has fired.
    int startTimerId = -1;

public slots:
    virtual void selectLandscapeClicked();
    virtual void configClicked();
    virtual void manualClicked();
    virtual void tutorialClicked();
    virtual void websiteClicked();
    virtual void infoClicked();
    virtual void keys3DModeClicked();
    virtual void exitClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Replaces the running process by a new start of the running binary; returns only when the
    // new start cannot be made.
    virtual void replaceProcess(const std::vector<std::string>& arguments);

private:
    void buildMenus();
    void buildEditorPages();
    void closeLandscape();
    // The program ends: the visible page is left for the last time, its failed saves only logged.
    void leavePagesForGood();

    bool closing = false;
};
