/*
 * Runs the water page. On show it loads the landscape's uncarved heightmap, reads "water.txt" or
 * the engine's water and sea files, and rebuilds the list of river sources. The user places
 * sources with the pen and removes them with the rubber. A sea-depth thread and a river generator
 * each fill a transparent overlay picture. Timer runs poll them, and updateMapImage blends sea and
 * rivers over the map. A river simulation carves the shared heightmap and, when stopped, saves it
 * next to "rivers.txt". While it runs, previews and source edits are refused. On hide the settings
 * are written, and leaving ends every pass.
 */
#include "gui/pages/watergui.h"

#include "data/riverelements.h"
#include "data/settingsfile.h"
#include "gui/guihelpers.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/pageheightmap.h"
#include "gui/pages/previewblend.h"
#include "gui/pages/savereport.h"

#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Poll interval given to both preview runs; the simulation run polls with the longer
// simulationInterval.
constexpr int previewInterval = 100;
constexpr int simulationInterval = 500;
// Size of the string buffers read from settings files and the byte bound of a source name, so a
// usable name has at most 255 UTF-8 bytes.
constexpr int nameLimit = 256;
// Used for each colour component in applyDefaults and for each component a file does not give.
constexpr int defaultGrey = 100;
// Values for a source placed with the pen; sources read from a file without these keys get 5, 5
// and 50 instead.
constexpr int newSourceAmountBegin = 40;
constexpr int newSourceAmountEnd = 20;
constexpr int newSourceStreamSpeed = 50;
// Measured in samples. A rubber click farther than this from every source removes nothing.
constexpr float removeDistance = 10.0f;

// The value starts at defaultGrey before the read, and the result is clamped, so 300 gives 255 and
// -4 gives 0.
int colourComponent(SettingsFile& file, const char* key)
{
    int value = defaultGrey;
    file.readInt(key, &value);
    return std::clamp(value, 0, 255);
}

} // namespace

WaterGUI::WaterGUI(PageHost& host, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : WaterGUIBase(parent, name, flags), frame(*this, host),
      generation(*this, frame, *generateButton, *cancelButton), seaPreview(*this, frame),
      riverPreview(*this, frame)
{
    // Pen clicks on the map place a source and rubber clicks remove the nearest one; both arrive
    // as picture pixels and are turned into samples by sampleOf.
    connect(bitmapNavContainer, &BitmapNav::positionWithPenClicked, this, &WaterGUI::newSource);
    connect(bitmapNavContainer, &BitmapNav::positionWithRubberClicked, this,
            &WaterGUI::deleteSource);
    frame.watchEdits(loading);
}

WaterGUI::~WaterGUI()
{
    // The main dialog may already be gone: only the workers and the files are touched here. A
    // simulation still runs when the page was last hidden while the window was minimised.
    if (isSimulating()) {
        SaveReport logOnly;
        stopSimulation(logOnly);
    }
    // Both workers were given pointers to this page's heightmap and overlay pictures, so they are
    // stopped and waited for before those members go.
    PageFrame::stopAndWait(riverGenerator);
    PageFrame::stopAndWait(seaDepthThread);
}

// For example, 255 ASCII characters pass, but 128 two-byte characters make 256 bytes and fail. Any
// "<", ">" or control character fails too.
bool WaterGUI::isUsableSourceName(const QString& name)
{
    if (name.isEmpty() || name.toUtf8().size() >= nameLimit)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == '<' || c == '>' || c.category() == QChar::Other_Control;
    });
}

// Ranges and units of each slider. Only waterAmountSlider uses two values: index 0 is the end
// amount and index 1 the begin amount.
void WaterGUI::setupSliders()
{
    heightSlider->setup(0, tr("Height"), 0, 3000, "m", 1);
    speedSlider->setup(0, tr("Speed"), 0, 100, "m/s", 1);
    reflectionSlider->setup(0, tr("Reflection"), 0, 100, "%", 1);
    transparencySlider->setup(0, tr("Transparency"), 5, 95, "%", 1);
    waterAmountSlider->setup(0, tr("Water amount"), 0, 100, "", 2);
    streamSpeedSlider->setup(0, tr("Stream speed"), 0, 100, "", 1);
}

// showEvent calls this before readSettings, so the files' values are read over these. Here the
// water amount is 40 at the begin and 20 at the end, like a pen-placed source.
void WaterGUI::applyDefaults()
{
    heightSlider->setValue(0, 0);
    speedSlider->setValue(0, 20);
    reflectionSlider->setValue(0, 50);
    transparencySlider->setValue(0, 50);
    waterAmountSlider->setValue(0, 20);
    waterAmountSlider->setValue(1, 40);
    streamSpeedSlider->setValue(0, 50);
    waterColor.setRgb(defaultGrey, defaultGrey, defaultGrey);
}

void WaterGUI::showEvent(QShowEvent* event)
{
    WaterGUIBase::showEvent(event);
    // A restore from the minimised state keeps what the user set.
    if (!frame.beginShow(*event))
        return;
    // A show with no hide before it ends the passes on the map it replaces.
    endPasses();
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    // readExpertMode sets these again at the end of the show and hides them outside expert mode.
    bitmapNavContainer->setPenButtonVisible(true);
    bitmapNavContainer->setRubberButtonVisible(true);
    penHelpLabel->show();
    generateHelpLabel->hide();
    setupSliders();
    // While set, seaValuesChanged starts no sea pass and sourceSelected no river pass, so filling
    // the sliders from defaults and files triggers no work.
    loading = true;
    applyDefaults();
    sources.clear();
    // Must run before readSettings, because addSource checks each source read from the file
    // against this map's size.
    const bool usable = loadHeightmap();
    readSettings();
    paintColorButton();
    fillSourceList();
    // With no row to select, sourceSelected is called directly so that the source sliders hide.
    if (!sources.empty())
        sourceList->setCurrentRow(0);
    else
        sourceSelected();
    // Both overlays start empty, and the sea-blended map starts as the plain heightmap.
    seaImage = Image();
    riversImage = Image();
    seaMapImage = heightmapImage;
    if (usable) {
        // Each overlay matches the map's size with 24-bit colour plus an alpha channel, so it can
        // be blended over the map.
        for (Image* overlay : {&seaImage, &riversImage}) {
            overlay->create(heightmapImage.width(), heightmapImage.height(), 24);
            overlay->alphaCreate();
        }
        bitmapNavContainer->setBitmap(GUIHelpers::toQImage(heightmapImage));
    } else {
        bitmapNavContainer->setBitmap(QImage());
    }
    readExpertMode();
    // Both passes are started once here; each returns at once when no heightmap was loaded.
    startSeaPreview();
    loading = false;
    startRiverPreview();
}

bool WaterGUI::loadHeightmap()
{
    heightmap.reset();
    // The page works on the map before any river beds were carved into it. When that copy is
    // missing or broken, the carved map stands in and becomes the copy.
    const QString uncarved = "engine/heightmap_tmp.png";
    // Usable only if the file exists and the load reports no error text.
    const bool uncarvedUsable =
        QFileInfo::exists(landscapePath + "/" + uncarved) &&
        PageHeightmap::load(landscapePath, uncarved, heightmapImage).isEmpty();
    if (uncarvedUsable) {
        generateButton->setEnabled(true);
    } else {
        // On failure the page keeps no Heightmap, so previews, the simulation and the mask export
        // all refuse to run.
        if (!frame.loadHeightmap(landscapePath, "engine/heightmap.png", heightmapImage,
                                 *generateButton))
            return false;
        // A failed write is only logged; the page goes on with the loaded map.
        if (!heightmapImage.save(PageFrame::filePath(landscapePath + "/" + uncarved),
                                 Image::Format::Png))
            LOG_GUI_WARNING("Can't write the heightmap " + landscapePath + "/" + uncarved);
    }
    // The simulation carves this object, and stopSimulation saves it as "heightmap.png", so
    // "heightmap_tmp.png" keeps the uncarved heights for the next show.
    heightmap = std::make_unique<Heightmap>(PageFrame::filePath(landscapePath + "/engine/"),
                                            "heightmap_tmp.png");
    return true;
}

void WaterGUI::readSettings()
{
    SettingsFile file;
    const QString path = landscapePath + "/water.txt";
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeRead)) {
        PageFrame::readSlider(file, "reflection", *reflectionSlider);
        PageFrame::readSlider(file, "transparency", *transparencySlider);
        // Zero-filled so the buffer stays terminated for any string shorter than nameLimit.
        char texture[nameLimit] = {};
        if (file.readString("wavesTexture", texture, nameLimit))
            wavesTextureLabel->setText(QString::fromUtf8(texture));
        readColor(file);
        PageFrame::readSlider(file, "seaHeight", *heightSlider);
        PageFrame::readSlider(file, "seaSpeed", *speedSlider);
        readSources(file);
    }
    const QString engine = landscapePath + "/engine/";
    // The engine files are read only through this check. It gets whether "water.txt" gave any
    // value and whether either engine file exists. While the frame holds the files, writeSettings
    // and writeEngineSettings write nothing.
    if (frame.holdFilesUnlessRead(path, file.anyRead(), true,
                                  PageFrame::anyExists({engine + "water.txt", engine + "sea.txt"})))
        readEngineSettings();
}

void WaterGUI::readColor(SettingsFile& file)
{
    const int red = colourComponent(file, "rColor");
    const int green = colourComponent(file, "gColor");
    const int blue = colourComponent(file, "bColor");
    waterColor.setRgb(red, green, blue);
}

void WaterGUI::readEngineSettings()
{
    SettingsFile file;
    if (file.open(PageFrame::filePath(landscapePath + "/engine/water.txt"),
                  SettingsFile::ModeRead)) {
        PageFrame::readSlider(file, "reflection", *reflectionSlider);
        PageFrame::readSlider(file, "transparency", *transparencySlider);
        readColor(file);
    }
    // The same file object is reused for the second engine file.
    if (file.open(PageFrame::filePath(landscapePath + "/engine/sea.txt"), SettingsFile::ModeRead)) {
        PageFrame::readSlider(file, "height", *heightSlider);
        PageFrame::readSlider(file, "speed", *speedSlider);
    }
}

void WaterGUI::readSources(SettingsFile& file)
{
    if (!file.readGroupBegin("sources"))
        return;
    // Elements are read by index, from 0 upward, until one cannot be opened.
    for (int i = 0; file.readElementBegin(i); ++i) {
        char name[nameLimit] = {};
        const QString sourceName =
            file.readString("name", name, nameLimit) ? QString::fromUtf8(name) : tr("Source");
        int x = 0, y = 0, begin = 5, end = 5, streamSpeed = 50;
        file.readInt("positionX", &x);
        file.readInt("positionY", &y);
        file.readInt("waterAmountBegin", &begin);
        file.readInt("waterAmountEnd", &end);
        file.readInt("streamSpeed", &streamSpeed);
        // addSource may drop a source that lies outside the loaded map, so the list can end up
        // shorter than the file.
        addSource(sourceName, x, y, begin, end, streamSpeed);
        file.readElementEnd();
    }
    file.readGroupEnd();
}

void WaterGUI::hideEvent(QHideEvent* event)
{
    WaterGUIBase::hideEvent(event);
    const PageFrame::Hide hide = frame.beginHide(*event);
    // Without a loaded page nothing is written or ended.
    if (hide == PageFrame::Hide::NothingLoaded)
        return;
    SaveReport report;
    // Written on every hide, minimisations included.
    writeSettings(report);
    writeEngineSettings(report);
    // A minimisation keeps the map, the sources and every pass.
    if (hide == PageFrame::Hide::Leaving) {
        // The river file and the carved heightmap stay a pair.
        endPasses();
        heightmap.reset();
        sources.clear();
    }
    frame.endHide(report, hide);
}

void WaterGUI::endPasses()
{
    // Stops a running simulation first, which also saves its carved map. The river preview and
    // then the sea pass follow.
    cancelClicked();
    stopRiverPreview();
    if (seaPreview.isRunning()) {
        // The sea pass is stopped before its run ends, so endSeaPreview blends whatever depth it
        // had reached.
        PageFrame::stopAndWait(seaDepthThread);
        endSeaPreview();
    }
}

void WaterGUI::writeSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/water.txt"))
        return;
    file.writeInt("reflection", reflectionSlider->value(0));
    file.writeInt("transparency", transparencySlider->value(0));
    file.writeString("wavesTexture", wavesTextureLabel->text().toUtf8().toStdString());
    // An invalid colour is stored as black, matching what paintColorButton shows.
    file.writeInt("rColor", waterColor.isValid() ? waterColor.red() : 0);
    file.writeInt("gColor", waterColor.isValid() ? waterColor.green() : 0);
    file.writeInt("bColor", waterColor.isValid() ? waterColor.blue() : 0);
    file.writeInt("seaHeight", heightSlider->value(0));
    file.writeInt("seaSpeed", speedSlider->value(0));
    if (file.writeGroupBegin("sources")) {
        // Sources are written in list order with their indices, the same order readSources reads
        // them back.
        for (int i = 0; i < int(sources.size()); ++i) {
            if (!file.writeElementBegin(i))
                continue;
            const SourceRecord& source = sources[size_t(i)];
            file.writeString("name", source.name.toUtf8().toStdString());
            file.writeInt("positionX", source.positionX);
            file.writeInt("positionY", source.positionY);
            file.writeInt("waterAmountBegin", source.waterAmountBegin);
            file.writeInt("waterAmountEnd", source.waterAmountEnd);
            file.writeInt("streamSpeed", source.streamSpeed);
            file.writeElementEnd();
        }
        file.writeGroupEnd();
    }
    report.close(file);
}

// The engine files get a subset of "water.txt": the water look in one and the sea height and speed
// in the other.
void WaterGUI::writeEngineSettings(SaveReport& report) const
{
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (report.open(file, landscapePath + "/engine/water.txt")) {
        file.writeInt("reflection", reflectionSlider->value(0));
        file.writeInt("transparency", transparencySlider->value(0));
        file.writeInt("rColor", waterColor.isValid() ? waterColor.red() : 0);
        file.writeInt("gColor", waterColor.isValid() ? waterColor.green() : 0);
        file.writeInt("bColor", waterColor.isValid() ? waterColor.blue() : 0);
        report.close(file);
    }
    if (report.open(file, landscapePath + "/engine/sea.txt")) {
        file.writeInt("height", heightSlider->value(0));
        file.writeInt("speed", speedSlider->value(0));
        report.close(file);
    }
}

void WaterGUI::readExpertMode()
{
    const bool expert = PageFrame::readExpertSwitch();
    // Outside expert mode the export, waves and rivers controls and the pen and rubber are hidden.
    for (QWidget* widget : std::initializer_list<QWidget*>{exportButton, wavesGroup, riversGroup})
        widget->setVisible(expert);
    bitmapNavContainer->setPenButtonVisible(expert);
    bitmapNavContainer->setRubberButtonVisible(expert);
}

void WaterGUI::paintColorButton()
{
    QPixmap field(colorButton->size());
    // Black stands in for an invalid colour, as in the saved settings.
    field.fill(waterColor.isValid() ? waterColor : QColor(0, 0, 0));
    colorButton->setIcon(QIcon(field));
    colorButton->setIconSize(colorButton->size());
}

void WaterGUI::colorClicked()
{
    const QColor chosen = QColorDialog::getColor(waterColor, this, tr("Quorvant"));
    // A cancelled dialog returns an invalid colour, which leaves everything as it was.
    if (!chosen.isValid())
        return;
    waterColor = chosen;
    paintColorButton();
    // The new colour goes into a fresh sea pass through the usual change path.
    seaValuesChanged();
}

void WaterGUI::importClicked()
{
    const QString chosen =
        HelperDialogs::current().openFileName(this, "./wavetextures", tr("Normalmaps (*.dds)"));
    if (chosen.isEmpty())
        return;
    // Choosing the landscape's own copy keeps it: the copy refuses to write a file onto itself.
    GUIHelpers::copyFile(chosen, landscapePath + "/engine/waves.dds");
    // The label shows the name up to its first dot, so "ocean.waves.dds" shows "ocean".
    wavesTextureLabel->setText(QFileInfo(chosen).fileName().section('.', 0, 0));
}

void WaterGUI::resetClicked()
{
    const QString path = landscapePath + "/engine/waves.dds";
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    // writeSettings stores this label text as the waves texture.
    wavesTextureLabel->setText(tr("-default-"));
}

void WaterGUI::seaValuesChanged()
{
    if (loading)
        return;
    startSeaPreview();
}

void WaterGUI::startSeaPreview()
{
    // A simulation carves the heights the pass would read.
    if (heightmap == nullptr || isSimulating())
        return;
    // The colour goes as 0xRRGGBB with the alpha byte masked off, so grey 100 gives 0x646464.
    seaDepthThread.start(heightmap.get(), &seaImage, float(heightSlider->value(0)),
                         transparencySlider->value(0), int(waterColor.rgb() & 0xffffff));
    seaPreview.start(previewInterval);
}

void WaterGUI::endSeaPreview()
{
    seaDepthThread.synchronisePassEnd();
    // The finished sea overlay is blended over the plain map, and updateMapImage lays the rivers
    // over that.
    seaMapImage = PreviewBlend::blend(heightmapImage, seaImage);
    updateMapImage();
    seaPreview.end();
}

void WaterGUI::updateMapImage()
{
    // Invalid when no map was loaded.
    if (!seaMapImage.isValid())
        return;
    Image blended;
    {
        // The generator writes the rivers picture while it runs, so it is read only under the
        // generator's lock.
        const auto lock = riverGenerator.lockPicture();
        blended = PreviewBlend::blend(seaMapImage, riversImage);
    }
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(blended));
}

void WaterGUI::timerEvent(QTimerEvent* event)
{
    // Each run tells whether the timer event is its own. When its worker has finished, the pass is
    // closed and its result shown.
    if (seaPreview.polls(*event)) {
        if (!seaDepthThread.isRunning())
            endSeaPreview();
    } else if (riverPreview.polls(*event)) {
        if (!riverGenerator.isRunning())
            endRiverPreview();
    } else if (generation.polls(*event)) {
        // The map refreshes on every simulation tick. When the generator stops by itself,
        // cancelClicked saves and re-enables as a user's cancel would.
        updateMapImage();
        if (!riverGenerator.isRunning())
            cancelClicked();
    }
}

QPoint WaterGUI::sampleOf(QPoint pixel) const
{
    // Flips the rows: with a height of 512, picture row 0 is sample row 511 and row 511 is sample
    // row 0. The formula is its own inverse.
    return {pixel.x(), heightmapImage.height() - 1 - pixel.y()};
}

int WaterGUI::currentSource() const
{
    const int row = sourceList->currentRow();
    // Gives -1 when nothing is selected or the row has no source behind it.
    return row >= 0 && row < int(sources.size()) ? row : -1;
}

int WaterGUI::requireCurrentSource()
{
    const int row = currentSource();
    if (row == -1)
        HelperDialogs::current().information(this, tr("Please select a source in the list first!"));
    return row;
}

void WaterGUI::fillSourceList()
{
    // The list's signals are blocked while it is rebuilt, so clearing and refilling emit no
    // selection changes.
    const QSignalBlocker blocker(sourceList);
    sourceList->clear();
    for (const SourceRecord& source : sources)
        sourceList->addItem(source.name);
}

void WaterGUI::addSource(const QString& name, int x, int y, int waterAmountBegin,
                         int waterAmountEnd, int streamSpeed)
{
    // The sources must not change under a simulation. A map that could not be loaded has no
    // bounds to check: its sources are kept as the file holds them.
    if (isSimulating())
        return;
    // Accepts x from 0 to width minus 2 and y likewise; with a width of 512, x 511 is dropped.
    if (heightmapImage.isValid() &&
        (x < 0 || x >= heightmapImage.width() - 1 || y < 0 || y >= heightmapImage.height() - 1))
        return;
    // The preview was given sources.data(), and push_back can move the array, so the preview stops
    // first.
    stopRiverPreview();
    SourceRecord source;
    source.name = name;
    source.positionX = x;
    source.positionY = y;
    source.waterAmountBegin = waterAmountBegin;
    source.waterAmountEnd = waterAmountEnd;
    source.streamSpeed = streamSpeed;
    sources.push_back(source);
}

void WaterGUI::newSource(QPoint position)
{
    // Without a usable map there is no place inside it.
    if (!heightmapImage.isValid())
        return;
    const QPoint sample = sampleOf(position);
    // A click on a sample that already holds a source is ignored.
    const bool taken = std::any_of(sources.begin(), sources.end(), [&](const SourceRecord& s) {
        return s.positionX == sample.x() && s.positionY == sample.y();
    });
    if (taken)
        return;
    addSource(tr("Source"), sample.x(), sample.y(), newSourceAmountBegin, newSourceAmountEnd,
              newSourceStreamSpeed);
    fillSourceList();
    // The new source is selected, which fills the sliders with its values.
    sourceList->setCurrentRow(sourceList->count() - 1);
    startRiverPreview();
}

void WaterGUI::deleteSource(QPoint position)
{
    if (sources.empty() || isSimulating())
        return;
    const QPoint sample = sampleOf(position);
    size_t nearest = 0;
    float nearestDistance = 0;
    // Plain distance in samples. The first source always seeds the minimum, and later ones replace
    // it only when strictly nearer, so ties keep the earlier source.
    for (size_t i = 0; i < sources.size(); ++i) {
        const float dx = float(sources[i].positionX - sample.x());
        const float dy = float(sources[i].positionY - sample.y());
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (i == 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // With a click at (10, 10), a source at (13, 14) is 5 away and removed, while one at (20, 20)
    // is about 14.1 away and kept.
    if (nearestDistance > removeDistance)
        return;
    // The preview holds a pointer into the vector, which erase shifts.
    stopRiverPreview();
    sources.erase(sources.begin() + std::ptrdiff_t(nearest));
    fillSourceList();
    if (!sources.empty()) {
        sourceList->setCurrentRow(0);
    } else {
        waterAmountSlider->hide();
        streamSpeedSlider->hide();
        // With no source left, the river file is emptied at once instead of waiting for a
        // simulation.
        writeEmptyRivers();
    }
    startRiverPreview();
}

void WaterGUI::writeEmptyRivers() const
{
    // The engine then shows no river.
    SettingsFile file;
    if (!file.open(PageFrame::filePath(landscapePath + "/engine/rivers.txt"),
                   SettingsFile::ModeWrite))
        return;
    file.writeGroupBegin("rivers");
    file.writeGroupEnd();
    file.close();
}

void WaterGUI::removeClicked()
{
    const int index = requireCurrentSource();
    if (index == -1)
        return;
    const SourceRecord& source = sources[size_t(index)];
    // The sample is turned back into a picture pixel so that deleteSource finds this source at
    // distance 0.
    deleteSource({source.positionX, heightmapImage.height() - 1 - source.positionY});
}

void WaterGUI::renameClicked()
{
    const int index = requireCurrentSource();
    if (index == -1)
        return;
    const std::optional<QString> name = HelperDialogs::current().text(
        this, tr("New name of source?"), sourceList->item(index)->text());
    // nullopt means the dialog was cancelled.
    if (!name)
        return;
    if (name->isEmpty()) {
        HelperDialogs::current().information(this, tr("You must enter a name!"));
        return;
    }
    // "water.txt" could not hold such a name.
    if (!isUsableSourceName(*name)) {
        HelperDialogs::current().information(
            this, tr("A source name must not contain \"<\", \">\" or control characters and "
                     "must not be longer than 255 bytes."));
        return;
    }
    sourceList->item(index)->setText(*name);
    sources[size_t(index)].name = *name;
}

void WaterGUI::sourceSelected()
{
    const int index = currentSource();
    if (index == -1) {
        waterAmountSlider->hide();
        streamSpeedSlider->hide();
    } else {
        // Each slider stores all three values into the record as it is set.
        const SourceRecord source = sources[size_t(index)];
        // Copied, not referenced: the first setValue already stores the sliders' old begin and
        // speed into the record, and those fields are still needed afterwards.
        waterAmountSlider->setValue(0, source.waterAmountEnd);
        waterAmountSlider->setValue(1, source.waterAmountBegin);
        streamSpeedSlider->setValue(0, source.streamSpeed);
        waterAmountSlider->show();
        streamSpeedSlider->show();
    }
    if (!loading)
        startRiverPreview();
}

void WaterGUI::riversValuesChanged()
{
    const int index = currentSource();
    if (index == -1)
        return;
    SourceRecord& source = sources[size_t(index)];
    // Slider value 0 is the end amount and value 1 the begin amount, the reverse of the record's
    // field order.
    source.waterAmountEnd = waterAmountSlider->value(0);
    source.waterAmountBegin = waterAmountSlider->value(1);
    source.streamSpeed = streamSpeedSlider->value(0);
}

void WaterGUI::startRiverPreview()
{
    if (heightmap == nullptr || isSimulating())
        return;
    // With no row selected, the current row of -1 is passed as 0.
    riverGenerator.startPreview(heightmap.get(), &riversImage, sources.data(), int(sources.size()),
                                std::max(sourceList->currentRow(), 0));
    riverPreview.start(previewInterval);
}

void WaterGUI::stopRiverPreview()
{
    // Only an active run has a pass to stop.
    if (!riverPreview.isRunning())
        return;
    PageFrame::stopAndWait(riverGenerator);
    riverPreview.end();
}

void WaterGUI::endRiverPreview()
{
    riverGenerator.synchronisePassEnd();
    updateMapImage();
    riverPreview.end();
    // A repaint, not a hide and show: the list keeps the keyboard focus while the user steps
    // through the sources.
    sourceList->update();
}

void WaterGUI::generateClicked()
{
    if (heightmap == nullptr || isSimulating())
        return;
    // The simulation changes the heights a sea-depth pass reads; that pass ends first.
    seaDepthThread.wait();
    seaDepthThread.synchronisePassEnd();
    stopRiverPreview();
    // The generator gets the sources by pointer and writes into the engine folder; the disabled
    // inputs and the checks in addSource and deleteSource keep the sources unchanged meanwhile.
    riverGenerator.startSimulation(heightmap.get(), &riversImage, landscapePath + "/engine",
                                   sources.data(), int(sources.size()));
    generation.start(simulationInterval);
    setInputsEnabled(false);
    penHelpLabel->hide();
    generateHelpLabel->show();
}

void WaterGUI::setInputsEnabled(bool on)
{
    for (QWidget* input : std::initializer_list<QWidget*>{
             colorLabel, colorButton, exportButton, reflectionSlider, transparencySlider,
             wavesGroup, seaGroup, sourceList, removeButton, renameButton, waterAmountSlider,
             streamSpeedSlider})
        input->setEnabled(on);
    bitmapNavContainer->setPenButtonEnable(on);
    bitmapNavContainer->setRubberButtonEnable(on);
}

void WaterGUI::cancelClicked()
{
    if (!isSimulating())
        return;
    SaveReport report;
    stopSimulation(report);
    updateMapImage();
    setInputsEnabled(true);
    penHelpLabel->show();
    generateHelpLabel->hide();
    // One box at most: the heightmap is written only after the river file.
    generation.finish(riverGenerator);
    frame.tell(report);
}

void WaterGUI::stopSimulation(SaveReport& report)
{
    // The generator ends its step, finishes the rivers and writes "rivers.txt" before it ends;
    // the carved heightmap goes with that file only, so the two always agree.
    PageFrame::stopAndWait(riverGenerator);
    // Nothing is saved when the generator wrote no river file.
    if (heightmap == nullptr || !riverGenerator.riversWritten())
        return;
    const QString path = landscapePath + "/engine/heightmap.png";
    if (std::string reason; !heightmap->save(PageFrame::filePath(path), &reason))
        report.note(path, reason);
}

void WaterGUI::exportMaskClicked()
{
    if (heightmap == nullptr)
        return;
    Image mask;
    {
        // The wait cursor covers only the computation and is gone before the save dialog opens.
        const WaitCursor waiting;
        const int width = heightmapImage.width(), height = heightmapImage.height();
        mask.create(width, height, 24);
        mask.clear(255);
        // A missing river file leaves the grid dry: a mask of the sea alone.
        RiverElements rivers(width);
        rivers.read(PageFrame::filePath(landscapePath + "/engine/rivers.txt"));
        const float seaLevel = float(heightSlider->value(0));
        const ImageColor black{0, 0, 0, 255};
        // A cell turns black when any of its four corners lies below the sea level or holds a
        // river point that is not a border. With a sea level of 100, one corner at 98 is enough.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int cornersX[] = {x, x + 1, x, x + 1};
                const int cornersY[] = {y, y, y + 1, y + 1};
                bool water = false;
                for (int corner = 0; corner < 4 && !water; ++corner)
                    water = heightmap->height(cornersX[corner], cornersY[corner]) < seaLevel;
                for (int corner = 0; corner < 4 && !water; ++corner)
                    water = rivers.present(cornersX[corner], cornersY[corner]) &&
                            !rivers.border(cornersX[corner], cornersY[corner]);
                if (water)
                    mask.setPixelColor(x, y, black);
            }
    }
    GUIHelpers::saveImage("watermask", mask, this);
}
