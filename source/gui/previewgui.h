// The 3D page: checks that the open landscape's engine files exist, runs the engine in the render
// target or full screen with one frame per tick of a zero-interval timer, carries out the engine's
// switch and leave requests and hands keyboard and mouse to the engine as focus and pointer move.
// The main dialog owns the page; the page owns the engine and the full-screen window.
#pragma once

#include "engine/engine.h"
#include "gui/previewfullscreenbase.h"
#include "gui/previewguibase.h"

#include <QString>

#include <array>
#include <memory>

class PreviewGUI : public PreviewGUIBase
{
    Q_OBJECT

public:
    PreviewGUI(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~PreviewGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path);

public slots:
    void fullscreenClicked() override;
    void windowClicked() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The engine Window and Fullscreen start; tests put their own engine here.
    virtual std::unique_ptr<Engine> createEngine();
    // Ends the program after a fatal engine error; tests record the code instead.
    virtual void exitProgram(int code);

    // True when every engine file the landscape needs exists; otherwise tells the user which
    // page makes the missing ones.
    bool checkEngineData();
    void switchRenderTarget();
    void terminateEngine();

    static constexpr int keyBufferSize = 256;

    QString landscapePath;
    // Declared before the engine, so that the engine goes first: it renders into this window.
    std::unique_ptr<PreviewFullscreenBase> fullscreenDialog;
    std::unique_ptr<Engine> engine;
    int timerId = -1;
    QWidget* topLevelWidget;
    std::array<char, keyBufferSize> keyBuffer{};
    int keyCount = 0;

private:
    enum class Phase
    {
        initialising,
        updateLoop,
        switchTarget,
        terminate,
    };

    void runFrame();
    void startFrameTimer();
    void stopFrameTimer();
    void placeFullscreenDialog();
    // Hands the landscape to the new engine and starts it on the page's three windows.
    int startEngine(bool windowed);
    void storeKey(const QKeyEvent* event);
    bool filterRenderTargetEvent(QEvent* event);
    void filterTopLevelEvent(const QEvent* event);
    bool filterFullscreenEvent(QEvent* event);
    void showFatalError(Phase phase, int status);
    void showLoadProblem(const Engine::LoadProblem& problem);
    QString phaseMessage(Phase phase) const;

    // A frame of the engine runs: ticks that arrive meanwhile start none.
    bool frameRunning = false;
    // A hide event came while a frame ran: the full-screen window goes when that frame has ended
    // the engine.
    bool releaseDialogAfterFrame = false;
};
