/*
 * Runs the texture page: a list of texture records, each with a picture, a mask and height, slope
 * and smoothness rules, stored in the landscape's texture.txt, with each picture and mask kept in
 * files named after its record. Selecting a record or moving a slider starts a preview pass on the
 * worker; a timer polls it and then blends the result over the heightmap. Generate hands the whole
 * list to the worker, which writes tiles into engine/textures while the inputs are locked, and the
 * page then saves the overview as the minimap. The page frame decides what each show or hide means
 * and whether files are written.
 */
#include "gui/pages/texturegui.h"

#include "data/settingsfile.h"
#include "gui/guihelpers.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/namecheck.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/defaultmask.h"
#include "gui/pages/maskimportgui.h"
#include "gui/pages/pageheightmap.h"
#include "gui/pages/previewblend.h"
#include "gui/pages/recordnames.h"
#include "gui/pages/savereport.h"
#include "gui/pages/textureexportgui.h"
#include "gui/windowflags.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// Both the preview timer and the generation timer fire at this interval, in milliseconds.
constexpr int pollInterval = 100;
constexpr int missingTextureSide = 256;
constexpr int nameLimit = 512;
// The resolution box's choices in item order; item 2, 256, stands in for any index or stored value
// outside the list.
constexpr int resolutions[] = {64, 128, 256, 512, 1024};
constexpr int defaultResolutionItem = 2;

// A new record covers the full slider ranges set in setupSliders: heights 0 to 3000, slopes 0 to
// 90.
TextureRecord newRecord()
{
    TextureRecord record;
    record.lowestHeight = 0;
    record.highestHeight = 3000;
    record.flattestSlope = 0;
    record.steepestSlope = 90;
    record.smoothness = 50;
    return record;
}

// The five rule numbers of a record with their keys in "texture.txt", in the file's order.
struct RuleKey
{
    const char* key;
    int TextureRecord::*value;
};

const RuleKey ruleKeys[] = {
    {"lowestHeight", &TextureRecord::lowestHeight},
    {"highestHeight", &TextureRecord::highestHeight},
    {"flattestSlope", &TextureRecord::flattestSlope},
    {"steepestSlope", &TextureRecord::steepestSlope},
    {"smoothness", &TextureRecord::smoothness},
};

void showInLabel(QLabel& label, const Image& picture)
{
    label.setPixmap(QPixmap::fromImage(GUIHelpers::toQImage(picture)));
}

bool isFileOrLink(const QString& path)
{
    const QFileInfo info(path);
    // isSymLink also counts a link whose target is gone, which exists() reports as false, so such
    // a name is treated as taken.
    return info.exists() || info.isSymLink();
}

// Moves the file to a name that is still free, or copies it there when the source must stay.
bool transferFile(const QString& from, const QString& to, bool keepSource)
{
    // Returning false here leaves both names untouched.
    if (isFileOrLink(to))
        return false;
    return keepSource ? GUIHelpers::copyFile(from, to) : QFile::rename(from, to);
}

} // namespace

TextureGUI::TextureGUI(PageHost& host, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : TextureGUIBase(parent, name, flags), frame(*this, host),
      generation(*this, frame, *generateButton, *cancelButton), preview(*this, frame)
{
    frame.watchEdits(loading);
}

TextureGUI::~TextureGUI()
{
    // The main dialog may already be gone: only the worker is touched here.
    PageFrame::stopAndWait(textureGenerator);
}

int TextureGUI::resolutionOfItem(int item)
{
    // Index -1, as an empty box reports, and any index past the list give 256.
    return item >= 0 && item < int(std::size(resolutions)) ? resolutions[item]
                                                           : resolutions[defaultResolutionItem];
}

int TextureGUI::itemOfResolution(int resolution)
{
    const auto* found = std::find(std::begin(resolutions), std::end(resolutions), resolution);
    // A value not in the list, such as 300 from a hand-edited file, selects item 2.
    return found != std::end(resolutions) ? int(found - std::begin(resolutions))
                                          : defaultResolutionItem;
}

int TextureGUI::detailBrightness(float mean)
{
    // The offset is 127 minus the mean, cut toward zero: a mean of 100.6 gives 26, a mean of 200
    // gives -73.
    return int(127.0f - mean);
}

QString TextureGUI::texturePath(const QString& name) const
{
    return landscapePath + "/textures/" + name + ".jpg";
}

QString TextureGUI::maskPath(const QString& name) const
{
    return landscapePath + "/textures/" + name + "_mask.png";
}

void TextureGUI::information(const QString& text)
{
    HelperDialogs::current().information(this, text);
}

void TextureGUI::setupSliders()
{
    // textureSelected and valuesChanged use handles 0 and 1 of the height and slope sliders, and
    // only handle 0 of smoothness.
    heightSlider->setup(0, tr("Height"), 0, 3000, "m", 2);
    slopeSlider->setup(1, tr("Slope"), 0, 90, "°", 2);
    smoothnessSlider->setup(0, tr("Smoothness"), 0, 100, "", 1);
}

void TextureGUI::showEvent(QShowEvent* event)
{
    TextureGUIBase::showEvent(event);
    // A restore from the minimised state keeps what the user set.
    if (!frame.beginShow(*event))
        return;
    // A show with no hide before it ends the passes of the list it replaces.
    stopPreview();
    // Like stopPreview, cancelClicked returns at once when nothing runs, so a first show passes
    // through both.
    cancelClicked();
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    bitmapNavContainer->setPenButtonVisible(false);
    bitmapNavContainer->setRubberButtonVisible(false);
    setupSliders();
    // The list must be empty before readSettings, which appends each record it reads.
    clearTextures();
    readSettings();
    // Loaded before setTextureControlsEnabled below, which needs the heightmap to enable generate.
    loadHeightmap();
    showDetailMap();
    readExpertMode();
    setTextureControlsEnabled(!textures.empty());
    if (!textures.empty())
        selectRow(0);
}

void TextureGUI::clearTextures()
{
    const QSignalBlocker blocker(textureList);
    textureList->clear();
    textures.clear();
    // Reset together with the list, so that no later handler indexes a record that was dropped.
    selectedTexture = -1;
}

void TextureGUI::readSettings()
{
    SettingsFile file;
    const QString path = landscapePath + "/texture.txt";
    // 256 remains when the file or its key is missing.
    int stored = resolutions[defaultResolutionItem];
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeRead)) {
        file.readInt("resolution", &stored);
        if (file.readGroupBegin("textures")) {
            // An element without a name takes the name of the one before it.
            QString name;
            // Elements are read from 0 upward until the first index the file lacks, so a gap ends
            // the list.
            for (int i = 0; file.readElementBegin(i); ++i) {
                readTexture(file, name);
                file.readElementEnd();
            }
            file.readGroupEnd();
        }
    }
    resolution->setCurrentIndex(itemOfResolution(stored));
    // Nothing derives from a missing "texture.txt": a landscape without one gets the defaults.
    frame.holdFilesUnlessRead(path, file.anyRead(), false, false);
}

void TextureGUI::readTexture(SettingsFile& file, QString& name)
{
    TextureRecord record = newRecord();
    char buffer[nameLimit] = {};
    if (file.readString("name", buffer, nameLimit))
        name = QString::fromUtf8(buffer);
    for (const RuleKey& rule : ruleKeys)
        file.readInt(rule.key, &(record.*rule.value));
    PageFrame::orderRange(record.lowestHeight, record.highestHeight);
    PageFrame::orderRange(record.flattestSlope, record.steepestSlope);
    // The check runs on the inherited name too. An element without its own name after an
    // acceptable one therefore loads under that name and shares its files.
    if (!NameCheck::isAcceptable(name)) {
        LOG_GUI_WARNING("Skipped the texture with the unusable name \"" + name + "\" in " +
                        landscapePath + "/texture.txt");
        return;
    }
    record.name = name;
    // A missing picture becomes a blank 256 x 256 24-bit picture, so the record still loads; no
    // file is written for it here.
    if (!record.texture.load(PageFrame::filePath(texturePath(name))))
        record.texture.create(missingTextureSide, missingTextureSide, 24);
    if (!record.mask.load(PageFrame::filePath(maskPath(name))))
        record.mask = defaultMask();
    addTexture(record, false);
}

void TextureGUI::loadHeightmap()
{
    // Everything derived from the previous heightmap is dropped first. A failed load thus leaves
    // no heightmap, zero tiles and an empty preview.
    heightmap.reset();
    tilesPerSide = 0;
    previewImage = Image();
    if (!frame.loadHeightmap(landscapePath, "engine/heightmap.png", heightmapImage,
                             *generateButton)) {
        bitmapNavContainer->setBitmap(QImage());
        return;
    }
    // The width divided by PageHeightmap::tileSide, remainder dropped; the export dialog receives
    // this count.
    tilesPerSide = heightmapImage.width() / PageHeightmap::tileSide;
    previewImage.create(heightmapImage.width(), heightmapImage.height(), 24);
    // The alpha channel is what PreviewBlend reads as each pixel's weight over the heightmap.
    previewImage.alphaCreate();
    heightmap = std::make_unique<Heightmap>(PageFrame::filePath(landscapePath + "/engine/"),
                                            "heightmap.png");
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(heightmapImage));
}

void TextureGUI::showDetailMap()
{
    Image detail;
    if (!detail.load(PageFrame::filePath(landscapePath + "/engine/detailmap.jpg"),
                     Image::Format::Jpeg))
        detail.load("./detailmaps/default.jpg", Image::Format::Jpeg);
    showInLabel(*detailView, detail);
}

void TextureGUI::readExpertMode()
{
    expert = PageFrame::readExpertSwitch();
    for (QWidget* widget : std::initializer_list<QWidget*>{detailGroup, maskGroup, exportButton})
        widget->setVisible(expert);
}

void TextureGUI::setTextureControlsEnabled(bool enabled)
{
    for (QWidget* widget :
         std::initializer_list<QWidget*>{heightSlider, slopeSlider, smoothnessSlider, textureGroup})
        widget->setVisible(enabled);
    // The mask group needs both a record and expert mode; generate needs a record and a loaded
    // heightmap.
    maskGroup->setVisible(enabled && expert);
    generateButton->setEnabled(enabled && heightmap != nullptr);
}

void TextureGUI::hideEvent(QHideEvent* event)
{
    TextureGUIBase::hideEvent(event);
    const PageFrame::Hide hide = frame.beginHide(*event);
    // A hide before anything was loaded writes nothing and stops nothing.
    if (hide == PageFrame::Hide::NothingLoaded)
        return;
    stopPreview();
    // Leaving the page ends the generation and frees the heightmap; a minimisation keeps both.
    if (hide == PageFrame::Hide::Leaving) {
        cancelClicked();
        heightmap.reset();
    }
    // Failures are gathered here and handed to the frame together with the kind of hide.
    SaveReport report;
    writeSettings(report);
    frame.endHide(report, hide);
}

void TextureGUI::writeSettings(SaveReport& report) const
{
    // Nothing is written while the frame holds the files, a state that holdFilesUnlessRead in
    // readSettings may have set.
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/texture.txt"))
        return;
    file.writeInt("resolution", resolutionOfItem(resolution->currentIndex()));
    if (file.writeGroupBegin("textures")) {
        // Records are written under indexes 0 upward in list order, the order readSettings reads
        // back.
        for (int j = 0; j < int(textures.size()); ++j) {
            if (!file.writeElementBegin(j))
                continue;
            file.writeString("name", textures[size_t(j)].name.toUtf8().toStdString());
            for (const RuleKey& rule : ruleKeys)
                file.writeInt(rule.key, textures[size_t(j)].*rule.value);
            file.writeElementEnd();
        }
        file.writeGroupEnd();
    }
    report.close(file);
}

int TextureGUI::addTexture(const TextureRecord& record, bool atFront)
{
    // atFront places an added record at row 0; reading appends, which keeps the file's order.
    const int index = atFront ? 0 : int(textures.size());
    textures.insert(textures.begin() + index, record);
    const QSignalBlocker blocker(textureList);
    // Records and list rows share indexes, and every change to one is mirrored in the other.
    textureList->insertItem(index, record.name);
    return index;
}

int TextureGUI::selectedRow() const
{
    const QListWidgetItem* item = textureList->currentItem();
    // The current item counts only while it is selected; a current but deselected row yields -1.
    return item != nullptr && item->isSelected() ? textureList->currentRow() : -1;
}

void TextureGUI::selectRow(int row)
{
    {
        const QSignalBlocker blocker(textureList);
        textureList->setCurrentRow(row);
    }
    // The blocker silences the list's own signal, so textureSelected runs once, here.
    textureSelected();
}

int TextureGUI::requireSelectedRow()
{
    const int row = selectedRow();
    if (row == -1)
        information(tr("Please select a texture in the list first!"));
    return row;
}

void TextureGUI::textureSelected()
{
    // A pass reading the old record is ended before selectedTexture changes.
    stopPreview();
    selectedTexture = selectedRow();
    if (selectedTexture == -1)
        return;
    loading = true;
    // The sliders store into the record as they move: take its numbers first.
    const TextureRecord& record = textures[size_t(selectedTexture)];
    const int lowest = record.lowestHeight, highest = record.highestHeight;
    const int flattest = record.flattestSlope, steepest = record.steepestSlope;
    const int smoothness = record.smoothness;
    // Opening each range fully first means a stored low value is never set while the previous
    // record's high handle sits below it, for example low 2000 against an old high of 1500.
    heightSlider->setValue(0, heightSlider->minimum());
    heightSlider->setValue(1, heightSlider->maximum());
    slopeSlider->setValue(0, slopeSlider->minimum());
    slopeSlider->setValue(1, slopeSlider->maximum());
    smoothnessSlider->setValue(0, smoothnessSlider->minimum());
    heightSlider->setValue(0, lowest);
    heightSlider->setValue(1, highest);
    slopeSlider->setValue(0, flattest);
    slopeSlider->setValue(1, steepest);
    smoothnessSlider->setValue(0, smoothness);
    showInLabel(*textureView, record.texture);
    showInLabel(*maskView, record.mask);
    // While loading was true, valuesChanged stored values but started no pass; this is the single
    // start.
    loading = false;
    startPreview();
}

void TextureGUI::valuesChanged()
{
    if (selectedTexture == -1)
        return;
    stopPreview();
    TextureRecord& record = textures[size_t(selectedTexture)];
    record.lowestHeight = heightSlider->value(0);
    record.highestHeight = heightSlider->value(1);
    record.flattestSlope = slopeSlider->value(0);
    record.steepestSlope = slopeSlider->value(1);
    record.smoothness = smoothnessSlider->value(0);
    if (loading)
        return;
    startPreview();
}

void TextureGUI::startPreview()
{
    stopPreview();
    // No pass runs without a heightmap or a selected record, nor while a generation uses the
    // worker.
    if (heightmap == nullptr || selectedTexture == -1 || isGenerating())
        return;
    // The worker receives pointers to the heightmap, the preview picture and the record itself,
    // valid only while textures keeps its elements in place. That is why every change to the list
    // or to the selected record calls stopPreview first.
    textureGenerator.startPreview(heightmap.get(), &previewImage,
                                  &textures[size_t(selectedTexture)]);
    preview.start(pollInterval);
}

void TextureGUI::stopPreview()
{
    if (!preview.isRunning())
        return;
    // The worker is stopped and waited for before the timer ends, so the caller can then change
    // the record.
    PageFrame::stopAndWait(textureGenerator);
    preview.end();
}

void TextureGUI::updatePreview()
{
    Image blended;
    {
        // Only the blend runs under the lock; the conversion for display works on the copy.
        const auto lock = textureGenerator.lockPicture();
        blended = PreviewBlend::blend(heightmapImage, previewImage);
    }
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(blended));
}

void TextureGUI::timerEvent(QTimerEvent* event)
{
    if (preview.polls(*event)) {
        // Ticks are ignored while the worker runs; the first tick after it ends draws the preview
        // once and ends the poll.
        if (textureGenerator.isRunning())
            return;
        updatePreview();
        preview.end();
    } else if (generation.polls(*event)) {
        // Every generation tick shows the overview and the progress so far, even before the worker
        // ends.
        showOverview();
        progressBar->setValue(progress);
        if (textureGenerator.isRunning())
            return;
        // cancelClicked also serves as the normal end: it waits for the worker, unlocks the inputs
        // and finishes the generation poll.
        cancelClicked();
        // The minimap is saved only when the worker reports no failed write.
        if (!textureGenerator.failedWrite())
            saveMinimap();
    }
}

void TextureGUI::saveMinimap()
{
    overviewImage.setJpegQuality(100);
    SaveReport report;
    report.savePicture(overviewImage, landscapePath + "/engine/minimap.jpg", Image::Format::Jpeg);
    frame.tell(report);
}

bool TextureGUI::acceptName(const QString& name, int index, const QString& emptyMessage)
{
    if (name.isEmpty()) {
        information(emptyMessage);
        return false;
    }
    if (!NameCheck::isAcceptable(name)) {
        information(NameCheck::refusalText());
        return false;
    }
    // For a new record index is -1, so any record with the name refuses it; a rename passes its
    // own row, so only other records count.
    if (RecordNames::usedElsewhere(textures, name, index)) {
        information(tr("Texture with this name already exists!\nPlease choose another name."));
        return false;
    }
    return true;
}

void TextureGUI::addClicked()
{
    TextureRecord record = newRecord();
    QString path;
    if (!GUIHelpers::openImage("./groundtextures/", record.texture, this, &path))
        return;
    const std::optional<QString> name = HelperDialogs::current().text(
        this, tr("Name of texture?"), QFileInfo(path).fileName().section('.', 0, 0));
    if (!name || !acceptName(*name, -1, tr("You must enter a name")))
        return;
    record.name = *name;
    // Stopped before the insert, which shifts every record and may move the vector's storage.
    stopPreview();
    addTexture(record, true);
    // The first record shows the controls that an empty list had hidden.
    if (textures.size() == 1)
        setTextureControlsEnabled(true);
    // The new record sits at the front; its picture is stored under its name at full JPEG quality.
    textures.front().texture.setJpegQuality(100);
    textures.front().texture.save(PageFrame::filePath(texturePath(record.name)),
                                  Image::Format::Jpeg);
    selectRow(0);
    // selectRow made the new record the selected one, so this writes its default mask file and
    // restarts the preview through valuesChanged.
    resetMaskClicked();
}

void TextureGUI::removeClicked()
{
    const int index = requireSelectedRow();
    if (index == -1)
        return;
    const QString name = textures[size_t(index)].name;
    if (!HelperDialogs::current().confirm(this, tr("Delete texture") + " \"" + name + "\"?"))
        return;
    stopPreview();
    // Records read from a file may share a name, and with it the files.
    if (!RecordNames::usedElsewhere(textures, name, index)) {
        QFile::remove(texturePath(name));
        QFile::remove(maskPath(name));
    }
    textures.erase(textures.begin() + index);
    {
        const QSignalBlocker blocker(textureList);
        delete textureList->takeItem(index);
    }
    if (!textures.empty()) {
        // The row that took the removed one's place is selected, or the new last row when the last
        // one went: removing row 4 of 5 selects row 3.
        selectRow(std::min(index, int(textures.size()) - 1));
        return;
    }
    setTextureControlsEnabled(false);
    selectedTexture = -1;
}

void TextureGUI::renameClicked()
{
    const int index = requireSelectedRow();
    if (index == -1)
        return;
    TextureRecord& record = textures[size_t(index)];
    const std::optional<QString> name =
        HelperDialogs::current().text(this, tr("New name of texture?"), record.name);
    // A cancelled dialog or an unchanged name ends here without touching any file.
    if (!name || *name == record.name || !acceptName(*name, index, tr("You must enter a name!")))
        return;
    // The pass is restarted afterwards only if one was running before.
    const bool wasPreviewing = preview.isRunning();
    stopPreview();
    // When another record shares the old name, the files are copied rather than moved, so that
    // record keeps its files.
    if (renameFiles(record, *name, RecordNames::usedElsewhere(textures, record.name, index))) {
        record.name = *name;
        // Record and row change only when both files reached the new name.
        textureList->item(index)->setText(*name);
    }
    if (wasPreviewing)
        startPreview();
}

bool TextureGUI::renameFiles(const TextureRecord& record, const QString& newName, bool keepOldFiles)
{
    const QString oldPicture = texturePath(record.name);
    const QString newPicture = texturePath(newName);
    if (!transferFile(oldPicture, newPicture, keepOldFiles)) {
        information(tr("Can't rename texture!"));
        return false;
    }
    // At this point the picture already carries the new name; a failure with the mask must undo
    // that below.
    const QString oldMask = maskPath(record.name);
    const QString newMask = maskPath(newName);
    // A mask that was never written is written under the new name.
    const bool maskMoved =
        isFileOrLink(oldMask)
            ? transferFile(oldMask, newMask, keepOldFiles)
            : !isFileOrLink(newMask) &&
                  record.mask.save(PageFrame::filePath(newMask), Image::Format::Png);
    if (maskMoved)
        return true;
    // The record keeps its old name and the files it had.
    if (keepOldFiles)
        QFile::remove(newPicture);
    else
        QFile::rename(newPicture, oldPicture);
    information(tr("Can't rename mask of texture!"));
    return false;
}

void TextureGUI::upClicked()
{
    const int index = requireSelectedRow();
    // Row 0 and no selection both fail the test, so nothing moves; requireSelectedRow has told the
    // user in the second case.
    if (index > 0)
        moveTexture(index, index - 1);
}

void TextureGUI::downClicked()
{
    const int index = requireSelectedRow();
    // The last row cannot move down; -1 means no selection and has already been reported.
    if (index != -1 && index < int(textures.size()) - 1)
        moveTexture(index, index + 1);
}

void TextureGUI::moveTexture(int from, int to)
{
    stopPreview();
    // The rows are adjacent, so taking one and inserting it at the other's index swaps them just
    // as std::swap swaps the records.
    std::swap(textures[size_t(from)], textures[size_t(to)]);
    {
        const QSignalBlocker blocker(textureList);
        textureList->insertItem(to, textureList->takeItem(from));
    }
    selectRow(to);
}

void TextureGUI::importTextureClicked()
{
    // Without a selected record the click does nothing.
    if (selectedTexture == -1)
        return;
    Image picture;
    if (!GUIHelpers::openImage("./groundtextures/", picture, this))
        return;
    // The preview pass reads no texture picture, but the record must not change under it.
    const bool wasPreviewing = preview.isRunning();
    stopPreview();
    TextureRecord& record = textures[size_t(selectedTexture)];
    record.texture = std::move(picture);
    record.texture.setJpegQuality(100);
    // The file under the record's name is replaced, and records sharing that name read the new
    // picture on the next show.
    record.texture.save(PageFrame::filePath(texturePath(record.name)), Image::Format::Jpeg);
    showInLabel(*textureView, record.texture);
    if (wasPreviewing)
        startPreview();
}

void TextureGUI::importMaskClicked()
{
    if (selectedTexture == -1)
        return;
    // The dialog starts from the record's current mask.
    MaskImportGUI dialog(this, "maskImportGUI", true, windowflags::dialog,
                         textures[size_t(selectedTexture)].mask);
    dialog.exec();
    // A cancelled dialog leaves the mask and its file as they were.
    if (dialog.cancelled)
        return;
    stopPreview();
    TextureRecord& record = textures[size_t(selectedTexture)];
    record.mask = dialog.result;
    record.mask.save(PageFrame::filePath(maskPath(record.name)), Image::Format::Png);
    showInLabel(*maskView, record.mask);
    // valuesChanged stores the sliders again and starts a new pass that uses the new mask.
    valuesChanged();
}

void TextureGUI::resetMaskClicked()
{
    if (selectedTexture == -1)
        return;
    stopPreview();
    TextureRecord& record = textures[size_t(selectedTexture)];
    record.mask = defaultMask();
    record.mask.save(PageFrame::filePath(maskPath(record.name)), Image::Format::Png);
    showInLabel(*maskView, record.mask);
    valuesChanged();
}

void TextureGUI::importDetailClicked()
{
    Image detail;
    if (!GUIHelpers::openImage("./detailmaps/", detail, this))
        return;
    // The picture is shifted by 127 minus its mean and then turned grey before it is stored at
    // full quality.
    detail.light(detailBrightness(detail.mean()));
    detail.grayScale();
    detail.setJpegQuality(100);
    detail.save(PageFrame::filePath(landscapePath + "/engine/detailmap.jpg"), Image::Format::Jpeg);
    showInLabel(*detailView, detail);
}

void TextureGUI::resetDetailClicked()
{
    const QString path = landscapePath + "/engine/detailmap.jpg";
    // Only a plain file is removed; showDetailMap then falls back to the default picture.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    showDetailMap();
}

void TextureGUI::generateClicked()
{
    // Generation needs a heightmap and at least one record, and never starts twice.
    if (heightmap == nullptr || textures.empty() || isGenerating())
        return;
    stopPreview();
    progress = 0;
    progressBar->reset();
    // The overview begins as a 24-bit copy of the heightmap and is handed to the worker, and
    // showOverview displays it.
    overviewImage = heightmapImage;
    overviewImage.increaseBpp(24);
    textureGenerator.startGenerate(
        heightmap.get(), &progress, &overviewImage, landscapePath + "/engine/textures/",
        resolutionOfItem(resolution->currentIndex()), textures.data(), int(textures.size()));
    generation.start(pollInterval);
    setInputsEnabled(false);
}

void TextureGUI::setInputsEnabled(bool on)
{
    for (QWidget* input : std::initializer_list<QWidget*>{
             resolutionLabel, resolution, textureList, addButton, removeButton, renameButton,
             upButton, downButton, heightSlider, slopeSlider, smoothnessSlider, textureGroup,
             maskGroup, exportButton})
        input->setEnabled(on);
}

void TextureGUI::showOverview()
{
    PageFrame::showPicture(*bitmapNavContainer, overviewImage, textureGenerator);
}

void TextureGUI::cancelClicked()
{
    // Returns when no generation runs, which showEvent and hideEvent rely on.
    if (!isGenerating())
        return;
    // A stopped generation writes no further tile; the tiles written so far stay.
    PageFrame::stopAndWait(textureGenerator);
    showOverview();
    progressBar->setValue(progress);
    setInputsEnabled(true);
    generation.finish(textureGenerator);
}

void TextureGUI::exportClicked()
{
    // The export reads the tiles from the folder that generation writes, using the loaded
    // heightmap's tile count; a count of 0 makes the dialog refuse.
    TextureExportGUI dialog(this, "textureExportGUI", true, windowflags::dialog,
                            landscapePath + "/engine/textures/", tilesPerSide, 0);
    dialog.exec();
}
