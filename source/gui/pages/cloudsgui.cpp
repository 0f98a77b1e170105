/*
 * Implements the clouds page on top of its form, driven by one table of sliders that setup,
 * defaults, reads and writes all walk. A full show sets up the sliders, applies the table's
 * defaults and reads the landscape's settings files with `loading` raised, then starts one preview
 * pass of the cirrus generator. Edits to coverage, size, smoothness or the resolution list restart
 * the preview. Generate starts a full generation that a slower timer polls for the picture and the
 * progress. Any hide after a load writes clouds.txt and engine/clouds.txt through a SaveReport;
 * leaving the page also ends both passes first.
 */
#include "gui/pages/cloudsgui.h"

#include "data/settingsfile.h"
#include "gui/guihelpers.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/savereport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimerEvent>

namespace {

// The intervals handed to the preview and generation polls; the preview is polled ten times as
// often as a generation.
constexpr int previewInterval = 100;
constexpr int generateInterval = 1000;
// Side of the blank picture shown until the first preview pass ends.
constexpr int previewSide = 256;

// One slider of the page: its label, range, unit and default, its key in "clouds.txt", and
// whether "engine/clouds.txt" holds it too. In the order the sliders are set up.
struct SliderEntry
{
    // A member pointer, so one table can reach the same slider of any page object as
    // `(this->*slider)`.
    CoolSlider* CloudsGUIBase::*slider;
    const char* label;
    int minimum;
    int maximum;
    const char* unit;
    int defaultValue;
    const char* key;
    // True for entries that engine/clouds.txt also holds; these are read from and written to that
    // file as well.
    bool engine;
};

// The order matters: writeSettings inserts cirrusResolution after the first cumulusEntries rows,
// so moving a row moves keys in the file. The labels are only marked here and are translated by
// tr() in setupSliders.
const SliderEntry sliderTable[] = {
    {&CloudsGUIBase::cumulusDensitySlider, QT_TRANSLATE_NOOP("CloudsGUI", "Density"), 0, 100, "%",
     0, "cumulusDensity", true},
    {&CloudsGUIBase::cumulusSpeedSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Speed"), 1, 100, "m/s", 50,
     "cumulusSpeed", true},
    {&CloudsGUIBase::cumulusHeightSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Height"), 1, 20, "", 8,
     "cumulusHeight", true},
    {&CloudsGUIBase::cumulusLengthSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Length"), 10, 50, "", 30,
     "cumulusLength", true},
    {&CloudsGUIBase::cumulusWidthSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Width"), 5, 20, "", 10,
     "cumulusWidth", true},
    {&CloudsGUIBase::cirrusCoverageSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Coverage"), 0, 100, "%",
     50, "cirrusCoverage", false},
    {&CloudsGUIBase::cirrusSizeSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Size"), 1, 8, "", 6,
     "cirrusSize", false},
    {&CloudsGUIBase::cirrusSmoothnessSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Smoothness"), 0, 100,
     "%", 90, "cirrusSmoothness", false},
    {&CloudsGUIBase::cirrusFramesSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Frames"), 1, 50, "", 20,
     "cirrusFrames", true},
    {&CloudsGUIBase::cirrusMutationSpeedSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Mutation speed"), 0,
     100, "", 10, "cirrusMutationSpeed", true},
    {&CloudsGUIBase::cirrusMovingSpeedSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Moving speed"), 0,
     100, "m/s", 10, "cirrusMovingSpeed", true},
    {&CloudsGUIBase::cirrusRepetitionSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Repetitions"), 1, 10,
     "", 8, "cirrusRepetition", true},
    {&CloudsGUIBase::cirrusHeightSlider, QT_TRANSLATE_NOOP("CloudsGUI", "Height"), 0, 5000, "m",
     3000, "cirrusHeight", true},
};

// "clouds.txt" holds the resolution between the cumulus and the cirrus sliders.
constexpr int cumulusEntries = 5;

} // namespace

// The base constructor runs first, so generateButton and cancelButton already exist when they are
// dereferenced. frame, generation and preview are built in their declaration order, which puts
// frame before the two members that take it.
CloudsGUI::CloudsGUI(PageHost& host, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CloudsGUIBase(parent, name, flags), frame(*this, host),
      generation(*this, frame, *generateButton, *cancelButton), preview(*this, frame)
{
    frame.watchEdits(loading);
}

CloudsGUI::~CloudsGUI()
{
    // The main dialog may already be gone: only the worker is touched here.
    PageFrame::stopAndWait(cloudLayerGenerator);
}

// Item 1 gives 512 and item 2 gives 1024. Any other item, including -1 for an empty list, gives
// 256.
int CloudsGUI::resolutionOfItem(int item)
{
    return item == 1 ? 512 : item == 2 ? 1024 : 256;
}

// The reverse of resolutionOfItem for the three offered counts, so a stored 1024 selects item 2
// and a stored 2048 selects item 0.
int CloudsGUI::itemOfResolution(int resolution)
{
    return resolution == 512 ? 1 : resolution == 1024 ? 2 : 0;
}

// Every slider is linear with one marker. setup resets the marker to half the range's span, e.g.
// 0..5000 gives 2500, so applyDefaults has to run after it.
void CloudsGUI::setupSliders()
{
    for (const SliderEntry& entry : sliderTable)
        (this->*entry.slider)
            ->setup(0, tr(entry.label), entry.minimum, entry.maximum, entry.unit, 1);
}

// setValue clamps each default to its range and emits valuesChanged. The three preview sliders are
// connected to this page's valuesChanged, which returns early while loading is true.
void CloudsGUI::applyDefaults()
{
    for (const SliderEntry& entry : sliderTable)
        (this->*entry.slider)->setValue(0, entry.defaultValue);
}

void CloudsGUI::showEvent(QShowEvent* event)
{
    CloudsGUIBase::showEvent(event);
    // A restore from the minimised state keeps what the user set.
    if (!frame.beginShow(*event))
        return;
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    bitmapNavContainer->setPenButtonVisible(false);
    bitmapNavContainer->setRubberButtonVisible(false);
    setupSliders();
    // Keeps the value signals of applyDefaults and readSettings from starting a preview for every
    // slider; one pass starts at the end of the show instead.
    loading = true;
    applyDefaults();
    readSettings();
    // The preview shows a blank picture until the first pass ends.
    blankImage.create(previewSide, previewSide, 24);
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(blankImage));
    loading = false;
    progress = 0;
    progressBar->setValue(0);
    PageFrame::readExpertMode({cumulusGroup, cirrusResolutionLabel, cirrusResolution,
                               cirrusFramesSlider, cirrusRepetitionSlider,
                               cirrusMutationSpeedSlider});
    startPreview();
}

// Values that clouds.txt lacks keep their table defaults.
void CloudsGUI::readSettings()
{
    SettingsFile file;
    const QString path = landscapePath + "/clouds.txt";
    // Stays 256, and so selects item 0, when clouds.txt does not open.
    int resolution = 256;
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeRead)) {
        for (const SliderEntry& entry : sliderTable)
            PageFrame::readSlider(file, entry.key, *(this->*entry.slider));
        file.readInt("cirrusResolution", &resolution);
    }
    cirrusResolution->setCurrentIndex(itemOfResolution(resolution));
    // When the frame's check returns true, the engine file supplies the values it shares with
    // clouds.txt. Otherwise, if clouds.txt gave no value at all, the cumulus density and speed
    // come from the environment file.
    if (frame.holdFilesUnlessRead(path, file.anyRead(), true,
                                  PageFrame::anyExists({landscapePath + "/engine/clouds.txt"})))
        readEngineSettings();
    else if (!file.anyRead())
        readEnvironmentFallback();
}

// Only the engine-flagged rows are read; a file that fails to open leaves the sliders as they are.
void CloudsGUI::readEngineSettings()
{
    SettingsFile file;
    if (!file.open(PageFrame::filePath(landscapePath + "/engine/clouds.txt"),
                   SettingsFile::ModeRead))
        return;
    for (const SliderEntry& entry : sliderTable)
        if (entry.engine)
            PageFrame::readSlider(file, entry.key, *(this->*entry.slider));
}

// Fills only the cumulus density and speed, from keys named differently from those in clouds.txt.
void CloudsGUI::readEnvironmentFallback()
{
    SettingsFile file;
    if (!file.open(PageFrame::filePath(landscapePath + "/enviroment.txt"), SettingsFile::ModeRead))
        return;
    PageFrame::readSlider(file, "cloudsDensity", *cumulusDensitySlider);
    PageFrame::readSlider(file, "cloudsSpeed", *cumulusSpeedSlider);
    file.close();
}

void CloudsGUI::hideEvent(QHideEvent* event)
{
    CloudsGUIBase::hideEvent(event);
    const PageFrame::Hide hide = frame.beginHide(*event);
    if (hide == PageFrame::Hide::NothingLoaded)
        return;
    // Leaving the page ends every pass; a minimisation leaves them running.
    if (hide == PageFrame::Hide::Leaving) {
        // cancelClicked returns at once when no generation runs.
        cancelClicked();
        // The worker is stopped and joined before endPreview shows its picture, so the picture is
        // read only after the worker has finished with it.
        if (preview.isRunning()) {
            PageFrame::stopAndWait(cloudLayerGenerator);
            endPreview();
        }
    }
    // A minimisation also writes both files, so the values on disk follow the sliders.
    SaveReport report;
    writeSettings(report);
    writeEngineSettings(report);
    frame.endHide(report, hide);
}

void CloudsGUI::writeSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/clouds.txt"))
        return;
    // With five cumulus rows, the first five keys are written and then, before the sixth row
    // (cirrusCoverage), cirrusResolution. The file therefore holds five cumulus keys, the
    // resolution and then the eight cirrus keys.
    int index = 0;
    for (const SliderEntry& entry : sliderTable) {
        if (index++ == cumulusEntries)
            file.writeInt("cirrusResolution", resolutionOfItem(cirrusResolution->currentIndex()));
        file.writeInt(entry.key, (this->*entry.slider)->value(0));
    }
    report.close(file);
}

// Writes the ten engine-flagged rows: all five cumulus values plus frames, mutation speed, moving
// speed, repetitions and height. Coverage, size, smoothness and the resolution are left out.
void CloudsGUI::writeEngineSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/engine/clouds.txt"))
        return;
    for (const SliderEntry& entry : sliderTable)
        if (entry.engine)
            file.writeInt(entry.key, (this->*entry.slider)->value(0));
    report.close(file);
}

void CloudsGUI::valuesChanged()
{
    if (loading)
        return;
    startPreview();
}

// The preview takes only coverage, size and smoothness, and draws into generatorImage.
void CloudsGUI::startPreview()
{
    cloudLayerGenerator.startPreview(&generatorImage, cirrusCoverageSlider->value(0),
                                     cirrusSizeSlider->value(0), cirrusSmoothnessSlider->value(0));
    preview.start(previewInterval);
}

void CloudsGUI::endPreview()
{
    showGeneratorPicture();
    preview.end();
}

void CloudsGUI::showGeneratorPicture()
{
    PageFrame::showPicture(*bitmapNavContainer, generatorImage, cloudLayerGenerator);
}

void CloudsGUI::generateClicked()
{
    const int resolution = resolutionOfItem(cirrusResolution->currentIndex());
    // The worker writes progress through the pointer passed below and the timer reads it, so it is
    // zeroed before the start.
    progress = 0;
    progressBar->reset();
    // The start ends a preview pass that still runs; its timer ends once the generation has.
    cloudLayerGenerator.startGenerate(&progress, &generatorImage, landscapePath + "/engine/",
                                      resolution, cirrusCoverageSlider->value(0),
                                      cirrusSizeSlider->value(0), cirrusSmoothnessSlider->value(0),
                                      cirrusFramesSlider->value(0));
    generation.start(generateInterval);
    // The inputs stay disabled until cancelClicked, which the timer also calls when the generation
    // ends by itself.
    setInputsEnabled(false);
}

// The cumulus sliders are covered through cumulusGroup, because disabling a parent widget disables
// its children. The buttons and the preview are left out.
void CloudsGUI::setInputsEnabled(bool on)
{
    for (QWidget* input : std::initializer_list<QWidget*>{
             cumulusGroup, cirrusResolutionLabel, cirrusResolution, cirrusCoverageSlider,
             cirrusSizeSlider, cirrusSmoothnessSlider, cirrusFramesSlider,
             cirrusMutationSpeedSlider, cirrusMovingSpeedSlider, cirrusRepetitionSlider,
             cirrusHeightSlider})
        input->setEnabled(on);
}

void CloudsGUI::timerEvent(QTimerEvent* event)
{
    // Each poll tells whether the timer event is its own. The preview poll is checked first.
    if (preview.polls(*event)) {
        if (!cloudLayerGenerator.isRunning())
            endPreview();
    } else if (generation.polls(*event)) {
        // During a generation the picture and the bar are refreshed once per poll.
        showGeneratorPicture();
        progressBar->setValue(progress);
        // A generation that ends by itself goes through cancelClicked, so both endings share one
        // path: join the worker, show the last picture and progress, re-enable the inputs and
        // finish the run.
        if (!cloudLayerGenerator.isRunning())
            cancelClicked();
    }
}

void CloudsGUI::cancelClicked()
{
    // Also reached from hideEvent and the timer; without a running generation nothing is done.
    if (!isGenerating())
        return;
    // A stopped generation ends before its next frame; the frames written so far stay.
    PageFrame::stopAndWait(cloudLayerGenerator);
    showGeneratorPicture();
    progressBar->setValue(progress);
    setInputsEnabled(true);
    generation.finish(cloudLayerGenerator);
}
