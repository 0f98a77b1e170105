/*
 * Drives the topography page. When shown, it sets up the sliders, reads topografie.txt and the
 * engine's heightmap.txt, and loads or creates the heightmap picture. Generate hands pointers to
 * that picture and to progress to the heightmap generator, and a timer then redraws the map and
 * the progress bar from them on each poll. Cancel, the end of a pass, leaving the page and
 * destruction all stop the generator, wait for it, and save the picture as both heightmap.png and
 * heightmap_tmp.png. Hiding also writes both settings files unless the frame holds the files.
 */
#include "gui/pages/topografiegui.h"

#include "data/settingsfile.h"
#include "gui/guihelpers.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/savereport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimerEvent>

#include <algorithm>

namespace {

// This is passed to generation.start as the polling interval each time a pass starts.
constexpr int pollInterval = 100;

} // namespace

TopografieGUI::TopografieGUI(PageHost& host, QWidget* parent, const char* name,
                             Qt::WindowFlags flags)
    : TopografieGUIBase(parent, name, flags), frame(*this, host),
      generation(*this, frame, *generateButton, *cancelButton)
{
    // The frame gets the loading flag, which showEvent keeps true while it fills the controls from
    // defaults and files.
    frame.watchEdits(loading);
}

TopografieGUI::~TopografieGUI()
{
    // The main dialog may already be gone: only the worker and the files are touched here, and a
    // map that cannot be written is only logged.
    if (isGenerating()) {
        // stopGeneration is used here rather than cancelClicked, which would also redraw the map,
        // set the progress bar, re-enable the inputs and report through the frame.
        SaveReport logged;
        stopGeneration(logged);
    }
}

// Picks the largest of 256, 512 and 1024 that both sides reach. For example, 800x1200 gives 512,
// 2000x600 gives 512 and 300x5000 gives 256.
int TopografieGUI::importSide(int width, int height)
{
    if (width < 512 || height < 512)
        return 256;
    if (width < 1024 || height < 1024)
        return 512;
    return 1024;
}

// Shifts 256 left by the item index, so items 0, 1 and 2 give 256, 512 and 1024. Any other index,
// including -1 for an empty combo, is clamped, so the result is always one of those three.
int TopografieGUI::chosenSide() const
{
    return 256 << std::clamp(size->currentIndex(), 0, 2);
}

// borderSlider and heightSlider are set up with 2 as their last argument where the others get 1.
// They are also the only sliders whose marker 1 is set, read and written.
void TopografieGUI::setupSliders()
{
    dropsSlider->setup(0, tr("Drops"), 100, 10000, "", 1);
    roughnessSlider->setup(0, tr("Roughness"), 1, 10, "", 1);
    smoothnessSlider->setup(0, tr("Smoothness"), 0, 20, "", 1);
    borderSlider->setup(0, tr("Middle layer height"), 0, 100, "%", 2);
    bottomSlider->setup(0, tr("Bottom"), 1, 10, "", 1);
    middleSlider->setup(0, tr("Middle"), 1, 10, "", 1);
    topSlider->setup(0, tr("Top"), 1, 10, "", 1);
    heightSlider->setup(0, tr("Height"), 0, 3000, "m", 2);
}

// The defaults are applied before readSettings, so any key missing from the files keeps its value
// from here.
void TopografieGUI::resetValues()
{
    size->setCurrentIndex(0);
    improveTerrain->setChecked(false);
    dropsSlider->setValue(0, 3000);
    borderSlider->setValue(0, 33);
    borderSlider->setValue(1, 66);
    bottomSlider->setValue(0, 5);
    middleSlider->setValue(0, 6);
    topSlider->setValue(0, 5);
    roughnessSlider->setValue(0, 5);
    smoothnessSlider->setValue(0, 2);
    heightSlider->setValue(0, 0);
    heightSlider->setValue(1, 1000);
}

void TopografieGUI::showEvent(QShowEvent* event)
{
    TopografieGUIBase::showEvent(event);
    // A restore from the minimised state keeps what the user set.
    if (!frame.beginShow(*event))
        return;
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    bitmapNavContainer->setPenButtonVisible(false);
    bitmapNavContainer->setRubberButtonVisible(false);
    setupSliders();
    loading = true;
    resetValues();
    // tileable is reset before the files are read, so a file without the key leaves the map
    // tileable.
    tileable = true;
    readSettings();
    loading = false;
    // The picture is loaded only after the settings are read, because when no file exists the new
    // square's side comes from the size item just read. Item 1, for example, gives 512x512.
    loadHeightmap();
    showHeightmap();
    PageFrame::readExpertMode({improveTerrain, firmnessGroup, importButton, exportButton});
}

void TopografieGUI::readSettings()
{
    SettingsFile file;
    const QString path = landscapePath + "/topografie.txt";
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeRead))
        readSettingsFrom(file);
    // heightmap.txt is read after topografie.txt, so its height range and tileable flag win. It is
    // read only when holdFilesUnlessRead returns true for what was read and whether that file
    // exists.
    if (frame.holdFilesUnlessRead(path, file.anyRead(), true,
                                  PageFrame::anyExists({landscapePath + "/engine/heightmap.txt"})))
        readHeightmapSettings();
}

void TopografieGUI::readSettingsFrom(SettingsFile& file)
{
    // A key without a number reads as found but leaves the variable as it was.
    int item = size->currentIndex();
    // A stored item outside the combo's range is ignored. With three items, a stored 5 leaves the
    // current item as it is.
    if (file.readInt("size", &item) && item >= 0 && item < size->count())
        size->setCurrentIndex(item);
    bool improve = false;
    if (file.readBool("improveTerrain", &improve))
        improveTerrain->setChecked(improve);
    // Each entry ties a key to a slider and to the marker it sets. Both markers of the border and
    // height sliders come from separate keys.
    const struct
    {
        const char* key;
        CoolSlider* slider;
        int marker;
    } keys[] = {
        {"drops", dropsSlider, 0},           {"bottom", bottomSlider, 0},
        {"middle", middleSlider, 0},         {"top", topSlider, 0},
        {"bottomBorder", borderSlider, 0},   {"middleBorder", borderSlider, 1},
        {"smoothness", smoothnessSlider, 0}, {"roughness", roughnessSlider, 0},
        {"lowestHeight", heightSlider, 0},   {"highestHeight", heightSlider, 1},
    };
    for (const auto& key : keys)
        PageFrame::readSlider(file, key.key, *key.slider, key.marker);
    // These calls run only after the whole table has been read, when both markers of each
    // two-marker slider hold their file values.
    PageFrame::orderMarkers(*borderSlider);
    PageFrame::orderMarkers(*heightSlider);
    file.readBool("tileable", &tileable);
}

void TopografieGUI::readHeightmapSettings()
{
    SettingsFile file;
    if (!file.open(PageFrame::filePath(landscapePath + "/engine/heightmap.txt"),
                   SettingsFile::ModeRead))
        return;
    PageFrame::readSlider(file, "lowestHeight", *heightSlider, 0);
    PageFrame::readSlider(file, "highestHeight", *heightSlider, 1);
    PageFrame::orderMarkers(*heightSlider);
    file.readBool("tileable", &tileable);
}

// heightmap_tmp.png is preferred over heightmap.png. When neither loads, a 24-bit square of side
// chosenSide filled by clear(255) takes their place.
void TopografieGUI::loadHeightmap()
{
    const QString engine = landscapePath + "/engine/";
    if (heightmapImage.load(PageFrame::filePath(engine + "heightmap_tmp.png")))
        return;
    if (heightmapImage.load(PageFrame::filePath(engine + "heightmap.png")))
        return;
    heightmapImage.create(chosenSide(), chosenSide(), 24);
    heightmapImage.clear(255);
}

void TopografieGUI::showHeightmap()
{
    PageFrame::showPicture(*bitmapNavContainer, heightmapImage, heightmapGenerator);
}

void TopografieGUI::hideEvent(QHideEvent* event)
{
    TopografieGUIBase::hideEvent(event);
    const PageFrame::Hide hide = frame.beginHide(*event);
    if (hide == PageFrame::Hide::NothingLoaded)
        return;
    // Leaving the page ends the generation and keeps its map; a minimisation leaves it running.
    if (hide == PageFrame::Hide::Leaving)
        cancelClicked();
    // Both files go into one report, which endHide then handles together with the kind of hide.
    SaveReport report;
    writeSettings(report);
    writeHeightmapSettings(report);
    frame.endHide(report, hide);
}

// These are the same keys that readSettingsFrom reads. Nothing is written while the frame holds
// the files.
void TopografieGUI::writeSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/topografie.txt"))
        return;
    file.writeInt("size", size->currentIndex());
    file.writeInt("improveTerrain", improveTerrain->isChecked() ? 1 : 0);
    file.writeInt("drops", dropsSlider->value(0));
    file.writeInt("bottom", bottomSlider->value(0));
    file.writeInt("middle", middleSlider->value(0));
    file.writeInt("top", topSlider->value(0));
    file.writeInt("bottomBorder", borderSlider->value(0));
    file.writeInt("middleBorder", borderSlider->value(1));
    file.writeInt("roughness", roughnessSlider->value(0));
    file.writeInt("smoothness", smoothnessSlider->value(0));
    file.writeInt("lowestHeight", heightSlider->value(0));
    file.writeInt("highestHeight", heightSlider->value(1));
    file.writeBool("tileable", tileable);
    report.close(file);
}

void TopografieGUI::writeHeightmapSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/engine/heightmap.txt"))
        return;
    // Only the height range and tileable go to the engine file. These are exactly the keys
    // readHeightmapSettings reads back.
    file.writeInt("lowestHeight", heightSlider->value(0));
    file.writeInt("highestHeight", heightSlider->value(1));
    file.writeBool("tileable", tileable);
    report.close(file);
}

void TopografieGUI::generateClicked()
{
    progress = 0;
    progressBar->reset();
    // Without improve terrain, a fresh square of side chosenSide, filled by clear(255), replaces
    // the picture and tileable becomes true. With it, the pass works on the current picture at
    // whatever size it has.
    if (!improveTerrain->isChecked()) {
        heightmapImage.create(chosenSide(), chosenSide(), 24);
        heightmapImage.clear(255);
        tileable = true;
    }
    // The height slider's range is not passed to the generator, only kept in the settings files.
    heightmapGenerator.startGenerate(
        &progress, &heightmapImage, dropsSlider->value(0), bottomSlider->value(0),
        middleSlider->value(0), topSlider->value(0), borderSlider->value(0), borderSlider->value(1),
        smoothnessSlider->value(0), roughnessSlider->value(0));
    generation.start(pollInterval);
    setInputsEnabled(false);
}

// The size combo stays disabled while improve terrain is checked, because a pass then keeps the
// current picture's size. For example, on true with the box checked still leaves the size
// disabled.
void TopografieGUI::setInputsEnabled(bool on)
{
    size->setEnabled(on && !improveTerrain->isChecked());
    for (QWidget* input : std::initializer_list<QWidget*>{
             improveTerrain, dropsSlider, smoothnessSlider, firmnessGroup, roughnessSlider,
             resetButton, importButton, exportButton, heightSlider})
        input->setEnabled(on);
}

// Each poll redraws the picture the worker is writing, along with its progress. Once the generator
// has stopped by itself, cancelClicked ends the run as a Cancel press would, which includes saving
// the map.
void TopografieGUI::timerEvent(QTimerEvent* event)
{
    if (!generation.polls(*event))
        return;
    showHeightmap();
    progressBar->setValue(progress);
    if (!heightmapGenerator.isRunning())
        cancelClicked();
}

// The wait comes before polling stops and before the save, so the saved picture is the one the
// worker finished writing.
void TopografieGUI::stopGeneration(SaveReport& report)
{
    // After a stop the worker still smooths and writes its map before it ends.
    PageFrame::stopAndWait(heightmapGenerator);
    generation.stopPolling();
    saveHeightmap(report);
}

// The early return lets the hide path and the timer call this whether or not a pass is running.
void TopografieGUI::cancelClicked()
{
    if (!isGenerating())
        return;
    SaveReport report;
    stopGeneration(report);
    showHeightmap();
    progressBar->setValue(progress);
    generation.finish();
    setInputsEnabled(true);
    frame.tell(report);
}

void TopografieGUI::saveHeightmap(SaveReport& report) const
{
    const QString engine = landscapePath + "/engine/";
    // The same picture is written under both names, and loadHeightmap tries the _tmp one first.
    report.savePicture(heightmapImage, engine + "heightmap.png", Image::Format::Png);
    report.savePicture(heightmapImage, engine + "heightmap_tmp.png", Image::Format::Png);
}

void TopografieGUI::importClicked()
{
    if (!GUIHelpers::openImage(QString(), heightmapImage, this))
        return;
    // The picture is made grey and then resampled to a square from importSide, so a 1600x900 file
    // becomes 512x512.
    heightmapImage.grayScale();
    const int side = importSide(heightmapImage.width(), heightmapImage.height());
    heightmapImage.resample(side, side, Image::ResampleMode::Bilinear);
    showHeightmap();
    // The question comes after the map is shown, so the user can look at it before answering.
    tileable = askTileable();
    SaveReport report;
    // The import is saved at once, so it lasts without a Generate.
    saveHeightmap(report);
    frame.tell(report);
}

bool TopografieGUI::askTileable()
{
    QMessageBox box(QMessageBox::Information, tr("Quorvant"),
                    tr("Is the heightmap tileable?\n(If you're not sure, please click 'No')"),
                    QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton("Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("No", QMessageBox::NoRole);
    // No is both the default and the escape button, so Enter or Escape both count as not tileable.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void TopografieGUI::exportClicked()
{
    // setInputsEnabled disables this button while a pass runs, so the exported picture is never
    // one being written.
    GUIHelpers::saveImage("heightmap", heightmapImage, this);
}
