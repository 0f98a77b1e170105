#include "gui/previewgui.h"

#include "data/image.h"
#include "data/settingsfile.h"
#include "dxerr9.h"
#include "engine/console/console.h"
#include "engine/engine.h"
#include "gui/guihelpers.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/pages/pageheightmap.h"
#include "gui/waitcursor.h"
#include "gui/windowflags.h"
#include "keycodes.h"
#include "win32.h"
#include "windowhandles.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimerEvent>

#include <cstdlib>
#include <optional>

namespace {

std::string eightBit(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Why the picture file cannot be read, in the words of the log line written for it; empty when it
// can. Probed, not decoded: a large landscape has a thousand tiles.
QString unreadablePicture(const QString& path)
{
    const Image picture;
    if (picture.probe(eightBit(path)))
        return QString();
    const QString reason = QString::fromStdString(picture.lastError());
    LOG_GUI_WARNING("Unreadable picture " + path + ": " + reason);
    return reason;
}

// The box shows this many of the lines logged while a module loaded; the log keeps them all.
constexpr int shownLogLines = 10;

// The logged lines as the box shows them: dozens of damaged objects once gave a box taller than
// the screen, with its button off it.
QString shownLogText(const std::vector<std::string>& logLines)
{
    QStringList lines;
    for (const std::string& line : logLines) {
        if (lines.size() == shownLogLines)
            break;
        lines << QString::fromStdString(line);
    }
    if (const int more = int(logLines.size()) - shownLogLines; more > 0)
        lines << PreviewGUI::tr("… and %n more", nullptr, more);
    return lines.join('\n');
}

} // namespace

PreviewGUI::PreviewGUI(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : PreviewGUIBase(parent, name, flags)
{
    topLevelWidget = this;
    while (topLevelWidget->parentWidget())
        topLevelWidget = topLevelWidget->parentWidget();
}

PreviewGUI::~PreviewGUI()
{
    // The page normally ends the engine in its hide event; one still running here goes quietly.
    if (engine)
        engine->terminate();
}

void PreviewGUI::setLandscapePath(const QString& path)
{
    landscapePath = path;
}

bool PreviewGUI::checkEngineData()
{
    const auto refuse = [this](const QString& message) {
        HelperDialogs::current().information(this, message);
        return false;
    };

    Image heightmap;
    if (!heightmap.load(eightBit(landscapePath + "/engine/heightmap.png")))
        return refuse(tr("No heightmap is available!\nPlease generate a heightmap at "
                         "\"Topography\" first."));
    if (const QString problem = PageHeightmap::terrainProblem(heightmap); !problem.isEmpty()) {
        LOG_GUI_WARNING("Unusable heightmap " + landscapePath +
                        "/engine/heightmap.png: " + problem);
        return refuse(PageHeightmap::unusableMessage("engine/heightmap.png", problem));
    }
    const int tiles = heightmap.width() / 32;
    for (int i = 0; i < tiles; ++i) {
        for (int j = 0; j < tiles; ++j) {
            const QString tile = QString("engine/textures/terrain_%1_%2.jpg").arg(i).arg(j);
            if (!isFile(landscapePath + "/" + tile))
                return refuse(tr("Not all terrain textures are available!\nPlease generate "
                                 "terrain textures at \"Texture\" first."));
            if (const QString problem = unreadablePicture(landscapePath + "/" + tile);
                !problem.isEmpty())
                return refuse(tr("The terrain texture \"%1\" cannot be read: %2.\nPlease "
                                 "generate terrain textures at \"Texture\" again.")
                                  .arg(tile, problem));
        }
    }

    int frames = 1;
    SettingsFile file;
    if (file.open(eightBit(landscapePath + "/engine/clouds.txt"), SettingsFile::ModeRead)) {
        file.readInt("cirrusFrames", &frames);
        file.close();
    }
    for (int k = 0; k < frames; ++k) {
        if (!isFile(landscapePath + QString("/engine/cloudlayer/frame_%1.png").arg(k)))
            return refuse(tr("Not all cloud layer textures are available!\nPlease generate "
                             "cloud layer textures at \"Clouds\" first."));
    }

    int seaHeight = 0;
    if (file.open(eightBit(landscapePath + "/engine/sea.txt"), SettingsFile::ModeRead)) {
        file.readInt("height", &seaHeight);
        file.close();
    }
    bool rivers = false;
    if (file.open(eightBit(landscapePath + "/engine/rivers.txt"), SettingsFile::ModeRead)) {
        if (file.readGroupBegin("rivers")) {
            if (file.readElementBegin(0)) {
                rivers = true;
                file.readElementEnd();
            }
            file.readGroupEnd();
        }
        file.close();
    }
    if ((seaHeight > 0 || rivers) && !isFile(landscapePath + "/engine/waterlightmap.jpg"))
        return refuse(tr("No lightmap for water is available!\nPlease generate shadows at "
                         "\"Environment\" first."));
    return true;
}

void PreviewGUI::showEvent(QShowEvent* event)
{
    PreviewGUIBase::showEvent(event);
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    keyCount = 0;
    releaseDialogAfterFrame = false;
    if (!checkEngineData()) {
        fullscreen->setEnabled(false);
        window->setEnabled(false);
        // An engine still ending its last frame keeps the window it renders into.
        if (!engine)
            fullscreenDialog.reset();
        return;
    }
    fullscreen->setEnabled(true);
    window->setEnabled(true);
    // A show without a hide before it keeps the window it made.
    if (!fullscreenDialog)
        fullscreenDialog = std::make_unique<PreviewFullscreenBase>(
            nullptr, "fullscreenPreview", false, windowflags::fullscreenWindow);
    renderTarget->installEventFilter(this);
    topLevelWidget->installEventFilter(this);
    fullscreenDialog->installEventFilter(this);
}

void PreviewGUI::hideEvent(QHideEvent* event)
{
    PreviewGUIBase::hideEvent(event);
    terminateEngine();
    if (engine) {
        // A frame runs: its leave request ends the engine, then the window goes.
        releaseDialogAfterFrame = true;
        return;
    }
    fullscreenDialog.reset();
}

void PreviewGUI::placeFullscreenDialog()
{
    fullscreenDialog->setMinimumSize(engine->fullscreenWidth, engine->fullscreenHeight);
    fullscreenDialog->setMaximumSize(engine->fullscreenWidth, engine->fullscreenHeight);
    fullscreenDialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fullscreenDialog->move(0, 0);
}

int PreviewGUI::startEngine(bool windowed)
{
    engine->setLandscapePath(eightBit(landscapePath).c_str());
    return engine->start(windowhandles::handleFor(renderTarget),
                         windowhandles::handleFor(fullscreenDialog.get()),
                         windowhandles::handleFor(topLevelWidget), windowed);
}

void PreviewGUI::windowClicked()
{
    if (engine || !fullscreenDialog)
        return;
    std::optional<WaitCursor> waitCursor(std::in_place);
    engine = createEngine();
    startFrameTimer();
    placeFullscreenDialog();
    const int result = startEngine(true);
    waitCursor.reset();
    if (FAILED(result)) {
        showFatalError(Phase::initialising, result);
        return;
    }
    renderTarget->setFocus();
    window->setEnabled(false);
}

void PreviewGUI::fullscreenClicked()
{
    if (engine) {
        switchRenderTarget();
        return;
    }
    if (!fullscreenDialog)
        return;
    std::optional<WaitCursor> waitCursor(std::in_place);
    engine = createEngine();
    engine->setKeyboardEnabled(true);
    engine->setMouseEnabled(true);
    placeFullscreenDialog();
    fullscreenDialog->show();
    const int result = startEngine(false);
    if (FAILED(result)) {
        fullscreenDialog->hide();
        waitCursor.reset();
        showFatalError(Phase::initialising, result);
        return;
    }
    startFrameTimer();
    fullscreenDialog->activateWindow();
}

void PreviewGUI::startFrameTimer()
{
    timerId = startTimer(0);
}

void PreviewGUI::stopFrameTimer()
{
    if (timerId == -1)
        return;
    killTimer(timerId);
    timerId = -1;
}

void PreviewGUI::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        PreviewGUIBase::timerEvent(event);
        return;
    }
    // A tick dispatched while the engine waits inside a frame starts no second frame.
    if (!engine || frameRunning)
        return;
    runFrame();
}

void PreviewGUI::runFrame()
{
    bool requests[2] = {false, false};
    frameRunning = true;
    const int result = engine->update(keyBuffer.data(), keyCount, requests);
    frameRunning = false;
    if (FAILED(result)) {
        showFatalError(Phase::updateLoop, result);
        return;
    }
    keyCount = 0;
    if (std::optional<Engine::LoadProblem> problem = engine->takeLoadProblem())
        showLoadProblem(*problem);
    if (requests[0])
        switchRenderTarget();
    if (requests[1])
        terminateEngine();
    if (!engine && releaseDialogAfterFrame) {
        releaseDialogAfterFrame = false;
        fullscreenDialog.reset();
    }
}

void PreviewGUI::switchRenderTarget()
{
    if (!engine)
        return;
    if (engine->windowed) {
        fullscreenDialog->show();
        engine->setKeyboardEnabled(true);
        engine->setMouseEnabled(true);
    }
    std::optional<WaitCursor> waitCursor(std::in_place);
    const int result = engine->switchRenderTarget();
    waitCursor.reset();
    if (FAILED(result)) {
        showFatalError(Phase::switchTarget, result);
        return;
    }
    if (engine->windowed) {
        fullscreenDialog->hide();
        topLevelWidget->show();
    } else {
        fullscreenDialog->activateWindow();
    }
    // Window does nothing while an engine runs; it is disabled in window mode only.
    window->setEnabled(!engine->windowed);
}

void PreviewGUI::terminateEngine()
{
    if (!engine)
        return;
    stopFrameTimer();
    const int result = engine->terminate();
    if (FAILED(result)) {
        showFatalError(Phase::terminate, result);
        return;
    }
    // Asked while a frame runs, the engine ends after that frame through its leave request.
    if (result == S_FALSE)
        return;
    engine.reset();
    if (fullscreenDialog)
        fullscreenDialog->hide();
    // A hide event that ends the engine must not show again a main window that is closing.
    if (isVisible())
        topLevelWidget->show();
    window->setEnabled(true);
    renderTarget->update();
}

void PreviewGUI::keyPressEvent(QKeyEvent* event)
{
    storeKey(event);
    // Accepted either way: no key of the 3D page reaches the main dialog.
    event->accept();
}

void PreviewGUI::storeKey(const QKeyEvent* event)
{
    if (keyCount >= keyBufferSize)
        return;
    const QString text = event->text();
    // Whatever the console key types on this layout, its repeats included, is no input.
    const bool consoleKey = keycodes::dikFor(*event) == Console::toggleKey;
    keyBuffer[size_t(keyCount)] = text.isEmpty() || consoleKey ? 0 : text.at(0).toLatin1();
    ++keyCount;
}

bool PreviewGUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == renderTarget)
        return filterRenderTargetEvent(event);
    if (fullscreenDialog && watched == fullscreenDialog.get())
        return filterFullscreenEvent(event);
    if (watched == topLevelWidget)
        filterTopLevelEvent(event);
    return PreviewGUIBase::eventFilter(watched, event);
}

bool PreviewGUI::filterRenderTargetEvent(QEvent* event)
{
    const bool windowMode = engine && engine->windowed;
    switch (event->type()) {
    case QEvent::FocusOut:
        // A page that is being hidden (another tab) gives the focus up, or the other pages would
        // get no keys.
        if (!isVisibleTo(topLevelWidget))
            return false;
        renderTarget->setFocus();
        return true;
    case QEvent::Leave:
        if (windowMode)
            engine->setMouseEnabled(false);
        return false;
    case QEvent::Enter:
        if (windowMode)
            engine->setMouseEnabled(true);
        return false;
    default:
        return false;
    }
}

void PreviewGUI::filterTopLevelEvent(const QEvent* event)
{
    if (!engine || !engine->windowed)
        return;
    if (event->type() == QEvent::WindowActivate) {
        engine->setMouseEnabled(true);
        engine->setKeyboardEnabled(true);
    } else if (event->type() == QEvent::WindowDeactivate) {
        engine->setMouseEnabled(false);
        engine->setKeyboardEnabled(false);
    }
}

// The user can neither close nor move the full-screen window, and its keys go to the engine;
// painting, resizing, showing and deferred deletes reach the window, so that its frames show.
bool PreviewGUI::filterFullscreenEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        storeKey(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        return true;
    case QEvent::Move:
        if (fullscreenDialog->pos() != QPoint(0, 0))
            fullscreenDialog->move(0, 0);
        return true;
    case QEvent::Close:
        event->ignore();
        return true;
    default:
        return false;
    }
}

// The console closes in the frame a module fails, so the page says it, over the main window: a
// box behind the full-screen window would go unseen. No frame runs while the box is open.
void PreviewGUI::showLoadProblem(const Engine::LoadProblem& problem)
{
    if (!engine->windowed)
        switchRenderTarget();
    const QString module = QString::fromStdString(problem.module);
    const QString logged = shownLogText(problem.logLines);
    const QString text =
        problem.failed
            ? tr("The part \"%1\" of this landscape could not be loaded, nor the parts loaded "
                 "after it. The log file says:\n%2")
                  .arg(module, logged)
            : tr("The part \"%1\" of this landscape could not be loaded whole; the rest is shown. "
                 "The log file says:\n%2")
                  .arg(module, logged);
    stopFrameTimer();
    HelperDialogs::current().warning(this, text);
    if (engine && timerId == -1)
        startFrameTimer();
}

QString PreviewGUI::phaseMessage(Phase phase) const
{
    switch (phase) {
    case Phase::initialising:
        return tr("A critical error during initialising 3d engine occured, check log file.\n"
                  "Error: ");
    case Phase::updateLoop:
        return tr("A critical error during update loop of 3d engine occured, check log file.\n"
                  "Error: ");
    case Phase::switchTarget:
        return tr("A critical error during switch of render target occured, check log file.\n"
                  "Error: ");
    case Phase::terminate:
        return tr("A critical error during terminate 3d engine occured, check log file.\n"
                  "Error: ");
    }
    return {};
}

void PreviewGUI::showFatalError(Phase phase, int status)
{
    // No frame may run while the box is open.
    stopFrameTimer();
    const QString text = phaseMessage(phase) + DXGetErrorString9A(status) + "(" +
                         DXGetErrorDescription9A(status) + ")";
    MessageBoxA(nullptr, text.toLocal8Bit().constData(),
                tr("Critical error").toLocal8Bit().constData(), MB_OK);
    exitProgram(1);
}

std::unique_ptr<Engine> PreviewGUI::createEngine()
{
    return std::make_unique<Engine>();
}

void PreviewGUI::exitProgram(int code)
{
    std::exit(code);
}
