/*
 * Runs the environment page: it fills the inputs from defaults, "enviroment.txt" and the engine
 * files, saves them again on hide and before a generation, and drives two kinds of work on the
 * lightmap worker's thread. A shadow preview pass starts whenever the sun's direction or time
 * changes. The generation pass writes the landscape's light files. Neither pass is waited on while
 * it runs: timerEvent polls both, blends or shows the picture once the thread has stopped, and
 * reads the progress and tile counters that the generation is given by pointer. The loading flag
 * is raised while showEvent fills the inputs, so the signals those inputs emit start no preview
 * and do not replace the colours.
 */
#include "gui/pages/enviromentgui.h"

#include "data/settingsfile.h"
#include "engine/lightmap/lightmapgenerator.h"
#include "engine/sky/sunpath.h"
#include "engine/terrain/terrain.h"
#include "gui/guihelpers.h"
#include "gui/helperdialogs.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/pageheightmap.h"
#include "gui/pages/previewblend.h"
#include "gui/pages/savereport.h"
#include "gui/pages/textureexportgui.h"
#include "gui/windowflags.h"
#include "windowhandles.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Tick interval of the preview poll. Each tick in timerEvent checks whether the preview pass has
// ended.
constexpr int previewInterval = 100;
// Tick interval of the generation poll. Each tick shows the picture, the progress and the current
// tile.
constexpr int generateInterval = 1000;
// Distance of the sun from the map's centre, handed to SunPath.
constexpr float sunDistance = 10000;
// The segment spin boxes' range before the heightmap sets the number of tiles.
constexpr int unlimitedTiles = 10000;
// The hourly colour table that comes with the program.
constexpr const char* skyColorFile = "./guifiles/sky.txt";

// Ties a slider member of the base class to one of its markers, its key in "enviroment.txt" and
// its default value. One table then drives applyDefaults, readSettings and writeSettings, so the
// three cannot drift apart.
struct SliderDefault
{
    // Pointer to a member, resolved against the page with this->*slider.
    CoolSlider* EnviromentGUIBase::*slider;
    int marker;
    const char* key;
    int value;
};

// The sliders in the order "enviroment.txt" is read: fog and dust first, then direction and time.
const SliderDefault fogAndDust[] = {
    {&EnviromentGUIBase::fogSlider, 0, "fogLowerLayer", 400},
    {&EnviromentGUIBase::fogSlider, 1, "fogHigherLayer", 1000},
    {&EnviromentGUIBase::fogDensitySlider, 0, "fogDensity", 0},
    {&EnviromentGUIBase::dustSlider, 0, "dustStart", 50},
    {&EnviromentGUIBase::dustSlider, 1, "dustEnd", 100},
};
// Direction and time are read at other points in the file order than fog and dust, so they sit
// outside the table. Only their key and value are used.
const SliderDefault directionDefault = {&EnviromentGUIBase::sunDirectionSlider, 0, "sunDirection",
                                        45};
const SliderDefault timeDefault = {&EnviromentGUIBase::timeSlider, 0, "time", 16};

// Starts from the box's own state and changes it only when the key is read, so a missing or
// unreadable key keeps the default.
void readBool(SettingsFile& file, const char* key, QCheckBox& box)
{
    bool value = box.isChecked();
    if (file.readBool(key, &value))
        box.setChecked(value);
}

// As readBool. QSpinBox::setValue clamps to the box's current range, which is why applyDefaults
// widens the range before this runs.
void readSpinBox(SettingsFile& file, const char* key, QSpinBox& box)
{
    int value = box.value();
    if (file.readInt(key, &value))
        box.setValue(value);
}

} // namespace

// Delegates with a worker that runs the real lightmap generator.
EnviromentGUI::EnviromentGUI(PageHost& host, QWidget* parent, const char* name,
                             Qt::WindowFlags flags)
    : EnviromentGUI(host, std::make_unique<LightmapWorkerOf<LightmapGenerator>>(), parent, name,
                    flags)
{
}

// Members are built in declaration order: worker, frame, generation, preview. The base constructor
// has already placed the widgets, so the button pointers handed to generation are valid here.
EnviromentGUI::EnviromentGUI(PageHost& host, std::unique_ptr<LightmapWorker> worker,
                             QWidget* parent, const char* name, Qt::WindowFlags flags)
    : EnviromentGUIBase(parent, name, flags), lightmapWorker(std::move(worker)), frame(*this, host),
      generation(*this, frame, *generateButton, *cancelButton), preview(*this, frame)
{
    frame.watchEdits(loading);
}

EnviromentGUI::~EnviromentGUI()
{
    // The main dialog may already be gone: only the worker is touched here.
    PageFrame::stopAndWait(lightmapWorker->thread());
}

// The map lies in x and z and y is height. The centre uses integer halves: a width of 513 gives
// 256, and a 512 x 512 map with sun offset (a, b, c) gives (256 + a, b, 256 + c).
Vec3 EnviromentGUI::sunPosition(int direction, int hour, int width, int height)
{
    const SunPath path(hour, direction, sunDistance);
    return Vec3(float(width / 2) + path.sun.x, path.sun.y, float(height / 2) + path.sun.z);
}

// The last argument is 2 only for the fog and dust sliders, the ones whose markers 0 and 1 the
// table reads and writes. The time range 0 to 23 is the hour passed to sunPosition and to the
// colour table.
void EnviromentGUI::setupSliders()
{
    sunDirectionSlider->setup(0, tr("Direction"), 0, 360, QString(QChar(0xb0)), 1);
    timeSlider->setup(0, tr("Time"), 0, 23, ":00", 1);
    fogSlider->setup(0, tr("Height"), 0, 3000, "m", 2);
    fogDensitySlider->setup(0, tr("Density"), 0, 100, "%", 1);
    dustSlider->setup(0, tr("Distance"), 0, 200, "%", 2);
}

void EnviromentGUI::showEvent(QShowEvent* event)
{
    EnviromentGUIBase::showEvent(event);
    // A restore from the minimised state keeps what the user set and what runs.
    if (!frame.beginShow(*event))
        return;
    // A show with no hide before it ends what the last visit left running.
    stopWork();
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    bitmapNavContainer->setPenButtonVisible(false);
    bitmapNavContainer->setRubberButtonVisible(false);
    setupSliders();
    // Runs before loading is raised, so the hourly table is loaded and the colours come from it.
    // Later time changes during loading return at once and leave the colours read from the files
    // in place.
    timeValueChanged();
    loading = true;
    applyDefaults();
    readSettings();
    paintColorButtons();
    // Comes after the settings, because it lowers the segment maximum and clamps the saved segment
    // values into the real tile range.
    loadLandscapeHeightmap();
    loading = false;
    progress = 0;
    progressBar->setValue(0);
    // Does nothing when the heightmap or terrain could not be loaded.
    startPreview();
    readFogSwitch();
    readExpertMode();
}

// The segment range is widened to unlimitedTiles because no heightmap is loaded yet. A narrower
// range would clamp the saved segment values before loadLandscapeHeightmap sets the real maximum.
void EnviromentGUI::applyDefaults()
{
    for (const SliderDefault& entry : fogAndDust)
        (this->*entry.slider)->setValue(entry.marker, entry.value);
    sunDirectionSlider->setValue(0, directionDefault.value);
    timeSlider->setValue(0, timeDefault.value);
    fastShadow->setChecked(false);
    ignoreObjects->setChecked(false);
    calcSegment->setChecked(false);
    segmentBegin->setRange(0, unlimitedTiles);
    segmentEnd->setRange(0, unlimitedTiles);
    segmentBegin->setValue(0);
    segmentEnd->setValue(unlimitedTiles);
}

// file.anyRead() tells the frame whether "enviroment.txt" gave any value. Together with whether
// any engine file exists, the frame decides whether the engine files are read instead.
void EnviromentGUI::readSettings()
{
    SettingsFile file;
    const QString path = landscapePath + "/enviroment.txt";
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeRead)) {
        for (const SliderDefault& entry : fogAndDust)
            PageFrame::readSlider(file, entry.key, *(this->*entry.slider), entry.marker);
        PageFrame::orderMarkers(*fogSlider);
        PageFrame::orderMarkers(*dustSlider);
        PageFrame::readSlider(file, directionDefault.key, *sunDirectionSlider);
        readBool(file, "ignoreObjects", *ignoreObjects);
        readBool(file, "fastShadow", *fastShadow);
        readBool(file, "calcSegment", *calcSegment);
        readSpinBox(file, "segmentBegin", *segmentBegin);
        readSpinBox(file, "segmentEnd", *segmentEnd);
        PageFrame::readSlider(file, timeDefault.key, *timeSlider);
        // Colours read from the file override those taken from the hourly table in showEvent.
        colors.read(file);
    }
    const QString engine = landscapePath + "/engine/";
    if (frame.holdFilesUnlessRead(
            path, file.anyRead(), true,
            PageFrame::anyExists(
                {engine + "sky.txt", engine + "heightbasedfog.txt", engine + "dust.txt"})))
        readEngineSettings();
}

// One SettingsFile is reopened for each engine file. Any file that does not open is skipped, and
// the sliders keep what they hold.
void EnviromentGUI::readEngineSettings()
{
    const std::string engine = PageFrame::filePath(landscapePath + "/engine/");
    SettingsFile file;
    if (file.open(engine + "sky.txt", SettingsFile::ModeRead)) {
        PageFrame::readSlider(file, "sunDirection", *sunDirectionSlider);
        PageFrame::readSlider(file, "time", *timeSlider);
        colors.read(file);
    }
    if (file.open(engine + "heightbasedfog.txt", SettingsFile::ModeRead)) {
        PageFrame::readSlider(file, "lowerLayer", *fogSlider, 0);
        PageFrame::readSlider(file, "higherLayer", *fogSlider, 1);
        PageFrame::orderMarkers(*fogSlider);
        PageFrame::readSlider(file, "density", *fogDensitySlider);
    }
    if (file.open(engine + "dust.txt", SettingsFile::ModeRead)) {
        PageFrame::readSlider(file, "start", *dustSlider, 0);
        PageFrame::readSlider(file, "end", *dustSlider, 1);
        PageFrame::orderMarkers(*dustSlider);
    }
}

// Nothing is saved when nothing was loaded. Otherwise the settings are saved before any work is
// stopped.
void EnviromentGUI::hideEvent(QHideEvent* event)
{
    EnviromentGUIBase::hideEvent(event);
    const PageFrame::Hide hide = frame.beginHide(*event);
    if (hide == PageFrame::Hide::NothingLoaded)
        return;
    SaveReport report;
    save(report);
    // Leaving the page ends every pass; a minimisation leaves them running.
    if (hide == PageFrame::Hide::Leaving)
        stopWork();
    // The hourly table is released. timeValueChanged loads it again when it is next needed.
    skyColors.reset();
    frame.endHide(report, hide);
}

// Generation and preview both hold a raw pointer to the preview terrain, so the terrain is
// released only after both have stopped. Each step returns at once when it has nothing to stop.
void EnviromentGUI::stopWork()
{
    cancelClicked();
    stopPreview();
    releasePreviewTerrain();
}

// Both writers return without writing while the frame holds the files.
void EnviromentGUI::save(SaveReport& report) const
{
    writeSettings(report);
    writeEngineSettings(report);
}

void EnviromentGUI::writeSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/enviroment.txt"))
        return;
    file.writeInt("sunDirection", sunDirectionSlider->value(0));
    file.writeBool("ignoreObjects", ignoreObjects->isChecked());
    file.writeBool("fastShadow", fastShadow->isChecked());
    file.writeBool("calcSegment", calcSegment->isChecked());
    file.writeInt("segmentBegin", segmentBegin->value());
    file.writeInt("segmentEnd", segmentEnd->value());
    file.writeInt("time", timeSlider->value(0));
    colors.write(file);
    for (const SliderDefault& entry : fogAndDust)
        file.writeInt(entry.key, (this->*entry.slider)->value(entry.marker));
    report.close(file);
}

void EnviromentGUI::writeEngineSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    const QString engine = landscapePath + "/engine/";
    SettingsFile file;
    if (report.open(file, engine + "sky.txt")) {
        file.writeInt("sunDirection", sunDirectionSlider->value(0));
        file.writeInt("time", timeSlider->value(0));
        colors.write(file);
        report.close(file);
    }
    if (report.open(file, engine + "heightbasedfog.txt")) {
        file.writeInt("lowerLayer", fogSlider->value(0));
        file.writeInt("higherLayer", fogSlider->value(1));
        file.writeInt("density", fogDensitySlider->value(0));
        report.close(file);
    }
    if (report.open(file, engine + "dust.txt")) {
        file.writeInt("start", dustSlider->value(0));
        file.writeInt("end", dustSlider->value(1));
        report.close(file);
    }
}

// The table is loaded on first use. The whole colour set for the hour replaces the current one,
// including colours the user picked.
void EnviromentGUI::timeValueChanged()
{
    if (loading)
        return;
    if (!skyColors)
        skyColors = SkyColorTable::load(skyColorFile);
    colors = skyColors->at(timeSlider->value(0));
    paintColorButtons();
}

void EnviromentGUI::paintColorButtons()
{
    paintColorButton(*colorFromButton, colors.colorFrom);
    paintColorButton(*colorToButton, colors.colorTo);
    paintColorButton(*colorAmbientButton, colors.colorAmbient);
    paintColorButton(*colorDiffuseButton, colors.colorDiffuse);
}

// An invalid colour is drawn as black. The icon fills the whole button.
void EnviromentGUI::paintColorButton(QPushButton& button, const QColor& color)
{
    QPixmap field(button.size());
    field.fill(color.isValid() ? color : QColor(0, 0, 0));
    button.setIcon(field);
    button.setIconSize(button.size());
}

// The colour changes only when the dialog is accepted with a valid colour. It is written through
// the reference into colors, so the next save stores it.
void EnviromentGUI::chooseColor(QPushButton& button, QColor& color)
{
    QColorDialog dialog(color.isValid() ? color : QColor(0, 0, 0), this);
    dialog.setObjectName(tr("Quorvant"));
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    color = dialog.selectedColor();
    paintColorButton(button, color);
}

void EnviromentGUI::colorFromClicked()
{
    chooseColor(*colorFromButton, colors.colorFrom);
}

void EnviromentGUI::colorToClicked()
{
    chooseColor(*colorToButton, colors.colorTo);
}

void EnviromentGUI::colorAmbientClicked()
{
    chooseColor(*colorAmbientButton, colors.colorAmbient);
}

void EnviromentGUI::colorDiffuseClicked()
{
    chooseColor(*colorDiffuseButton, colors.colorDiffuse);
}

// Tile count and pictures are cleared first, so a failure leaves nothing of the last landscape
// behind.
void EnviromentGUI::loadLandscapeHeightmap()
{
    tilesPerSide = 0;
    shadowImage = Image();
    resultImage = Image();
    if (!frame.loadHeightmap(landscapePath, "engine/heightmap.png", heightmapImage,
                             *generateButton)) {
        bitmapNavContainer->setBitmap(QImage());
        return;
    }
    // The terrain reads the picture once more; one that it cannot use is refused as the page
    // refuses an unusable picture.
    previewTerrain = std::make_unique<Terrain>();
    if (previewTerrain->loadHeightmap(PageFrame::filePath(landscapePath + "/engine/")) != 0) {
        releasePreviewTerrain();
        heightmapImage = Image();
        generateButton->setEnabled(false);
        bitmapNavContainer->setBitmap(QImage());
        HelperDialogs::current().information(
            this, tr("The heightmap \"engine/heightmap.png\" cannot be read as a terrain.\nPlease "
                     "generate or import a new one at \"Topography\"."));
        return;
    }
    // Same size as the heightmap, with full alpha. The preview pass gets it by pointer and draws
    // the shadows into it.
    shadowImage.create(heightmapImage.width(), heightmapImage.height(), 24);
    shadowImage.alphaCreate();
    shadowImage.clearAlpha(255);
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(heightmapImage));
    // Only the width is used, and the tile count is squared, so the map is counted as square. At 4
    // tiles per side the tiles are numbered 0 to 15.
    tilesPerSide = heightmapImage.width() / PageHeightmap::tileSide;
    const int lastTile = tilesPerSide * tilesPerSide - 1;
    segmentBegin->setMaximum(lastTile);
    segmentEnd->setMaximum(lastTile);
}

// The terrain's heightmap is unloaded before the terrain itself is destroyed.
void EnviromentGUI::releasePreviewTerrain()
{
    if (!previewTerrain)
        return;
    previewTerrain->unloadHeightmap();
    previewTerrain.reset();
}

// Height-based fog stays on when the config file or its key is missing.
void EnviromentGUI::readFogSwitch()
{
    heightBasedFogEnabled = true;
    SettingsFile file;
    if (file.open("./enginefiles/config.txt", SettingsFile::ModeRead)) {
        file.readBool("heightBasedFog", &heightBasedFogEnabled);
        file.close();
    }
    heightBasedGroup->setEnabled(heightBasedFogEnabled);
}

void EnviromentGUI::readExpertMode()
{
    PageFrame::readExpertMode(
        {dustGroup, calcSegment, segmentBegin, segmentArrow, segmentEnd, exportButton});
}

// While loading or generating, slider moves start no preview, because the generation holds the
// worker.
void EnviromentGUI::shadowValuesChanged()
{
    if (loading || isGenerating())
        return;
    startPreview();
}

// Without a usable terrain no preview is started.
void EnviromentGUI::startPreview()
{
    if (!previewTerrain)
        return;
    const Vec3 sun = sunPosition(sunDirectionSlider->value(0), timeSlider->value(0),
                                 heightmapImage.width(), heightmapImage.height());
    // Ends a pass that still runs before it starts the new one.
    lightmapWorker->startPreview(previewTerrain.get(), &shadowImage, sun.x, sun.y, sun.z);
    preview.start(previewInterval);
}

// Ends a running preview pass without showing it.
void EnviromentGUI::stopPreview()
{
    // No preview is running, so there is no thread to wait for.
    if (!preview.isRunning())
        return;
    PageFrame::stopAndWait(lightmapWorker->thread());
    // The pass is ended without a blend, so the picture on screen stays as it was.
    preview.end();
}

// Called only once the thread has stopped. The pass end is synchronised before shadowImage is read
// for the blend.
void EnviromentGUI::endPreview()
{
    lightmapWorker->thread().synchronisePassEnd();
    updateShadowPreview();
    preview.end();
}

void EnviromentGUI::updateShadowPreview()
{
    // The blend is kept in resultImage, which generateClicked later overwrites with the heightmap.
    resultImage = PreviewBlend::blend(heightmapImage, shadowImage);
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(resultImage));
}

void EnviromentGUI::timerEvent(QTimerEvent* event)
{
    // The preview is blended only after its thread has stopped. Until then each tick does nothing.
    if (preview.polls(*event)) {
        if (!lightmapWorker->thread().isRunning())
            endPreview();
    } else if (generation.polls(*event)) {
        PageFrame::showPicture(*bitmapNavContainer, resultImage, lightmapWorker->thread());
        progressBar->setValue(progress);
        // Setting the begin box can raise the end box through segmentBeginChanged, so the end
        // never lies below the tile being worked on.
        segmentBegin->setValue(currentTile);
        if (!lightmapWorker->thread().isRunning())
            cancelClicked();
    }
}

// A second click while generating, or a click with no terrain, does nothing.
void EnviromentGUI::generateClicked()
{
    if (!previewTerrain || isGenerating())
        return;
    // The tabs stay locked from here until the generation holds them; the stopped preview is never
    // shown.
    frame.workStarted();
    stopPreview();
    progress = 0;
    progressBar->reset();
    resultImage = heightmapImage;
    // The copy of the heightmap is widened to 24 bits per pixel before the pass draws into it.
    if (resultImage.bitsPerPixel() != 24)
        resultImage.increaseBpp(24);
    SaveReport report;
    // The current settings are written, and the user is told of failures, before the pass starts.
    save(report);
    report.tell(*this);
    generateButton->setFocus();
    const int lastTile = tilesPerSide * tilesPerSide - 1;
    int first = 0;
    int last = lastTile;
    // Without a segment the whole map is used: at 4 tiles per side the run covers 0 to 15, and the
    // boxes are set to show that.
    if (calcSegment->isChecked()) {
        first = segmentBegin->value();
        last = segmentEnd->value();
    } else {
        segmentBegin->setValue(0);
        segmentEnd->setValue(lastTile);
    }
    // progress, currentTile and resultImage are handed over by pointer, so they must outlive the
    // pass. The destructor and stopWork wait for the thread before these members go.
    lightmapWorker->startGenerate(windowhandles::handleFor(window()), previewTerrain.get(),
                                  &progress, &currentTile, &resultImage,
                                  PageFrame::filePath(landscapePath + "/engine/"),
                                  PageFrame::filePath(landscapePath + "/engine/textures/"),
                                  ignoreObjects->isChecked(), fastShadow->isChecked(), first, last);
    generation.start(generateInterval);
    frame.workEnded();
    setInputsEnabled(false);
}

void EnviromentGUI::setInputsEnabled(bool on)
{
    // The fog group is enabled again only when the engine config allows height-based fog.
    heightBasedGroup->setEnabled(on && heightBasedFogEnabled);
    for (QWidget* input : std::initializer_list<QWidget*>{
             dustGroup, timeSlider, colorFromButton, colorToButton, colorDiffuseButton,
             colorAmbientButton, TextLabel1, sunDirectionSlider, optionsGroup})
        input->setEnabled(on);
}

// Also reached from timerEvent when a run finishes by itself. In both cases the last picture,
// progress and tile are shown before the inputs are enabled again.
void EnviromentGUI::cancelClicked()
{
    if (!isGenerating())
        return;
    // A stopped generation still writes its light files before its thread ends.
    PageFrame::stopAndWait(lightmapWorker->thread());
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(resultImage));
    progressBar->setValue(progress);
    segmentBegin->setValue(currentTile);
    setInputsEnabled(true);
    generation.finish(lightmapWorker->thread());
}

// Keeps the begin at or below the end. If begin becomes 5 while end is 3, end is set to 5.
// segmentEndChanged(5) then sees a begin that is not above 5, so the two slots do not loop.
void EnviromentGUI::segmentBeginChanged(int value)
{
    if (segmentEnd->value() < value)
        segmentEnd->setValue(value);
}

void EnviromentGUI::segmentEndChanged(int value)
{
    if (segmentBegin->value() > value)
        segmentBegin->setValue(value);
}

// Modal export dialog on the textures folder. tilesPerSide is 0 when no heightmap was loaded.
void EnviromentGUI::exportClicked()
{
    TextureExportGUI dialog(this, "textureExportGUI", true, windowflags::dialog,
                            landscapePath + "/engine/textures/", tilesPerSide, 1);
    dialog.exec();
}
