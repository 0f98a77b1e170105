/*
 * Runs the objects page: a list of a landscape's objects, each an ObjectEntry with height, slope,
 * smoothness, density and scale rules, a mask, and either manual places (distribution 0) or places
 * computed by the worker. Showing the page reads the heightmap and "objects.txt" into entries and
 * the list. Every hide writes "objects.txt"; leaving the page also writes each object's placement
 * files and drops everything. The worker runs a preview pass into overlay or a generation pass
 * into view, and the page's timer polls both. Adding, renaming and removing keep each object's
 * folder and mask file in step with the list.
 */
#include "gui/pages/objectsgui.h"

#include "data/settingsfile.h"
#include "gui/guihelpers.h"
#include "gui/guilog.h"
#include "gui/helperdialogs.h"
#include "gui/namecheck.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/defaultmask.h"
#include "gui/pages/maskimportgui.h"
#include "gui/pages/objectfolders.h"
#include "gui/pages/pageheightmap.h"
#include "gui/pages/previewblend.h"
#include "gui/pages/recordnames.h"
#include "gui/pages/savereport.h"
#include "win32.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimerEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds between the timer's checks on a running preview or generation pass.
constexpr int pollInterval = 100;
// 2 pi / 32767: a random number as an angle.
constexpr float radiansPerStep = 0.00019175345f;
// Largest distance, in heightmap pixels, at which the rubber still removes the nearest place.
constexpr float rubberReach = 10;
// Buffer size, in bytes, for one text value read from "objects.txt".
constexpr int textLimit = 512;
// Type value of a dynamic object in its "settings.txt"; 0 is static.
constexpr int dynamicType = 1;

// The keys of "objects.txt" after the two names, in the order they are written.
struct NumberKey
{
    const char* key;
    // Pointer to the int member this key reads and writes, so one table serves reading, writing
    // and copying the numbers.
    int ObjectEntry::*field;
};

const NumberKey numberKeys[] = {
    {"lowestHeight", &ObjectEntry::lowestHeight},
    {"highestHeight", &ObjectEntry::highestHeight},
    {"flattestSlope", &ObjectEntry::flattestSlope},
    {"steepestSlope", &ObjectEntry::steepestSlope},
    {"smoothness", &ObjectEntry::smoothness},
    {"density", &ObjectEntry::density},
    {"minimalScale", &ObjectEntry::minimalScale},
    {"maximalScale", &ObjectEntry::maximalScale},
    {"count", &ObjectEntry::count},
    {"distributionType", &ObjectEntry::distributionType},
};

bool readText(SettingsFile& file, const char* key, QString& text)
{
    char buffer[textLimit] = {};
    if (!file.readString(key, buffer, textLimit))
        return false;
    // The text is taken as UTF-8, matching writeObjectsFile, which writes the names with
    // toStdString.
    text = QString::fromUtf8(buffer);
    return true;
}

} // namespace

// The base form is built before these members, so generateButton and cancelButton already point at
// widgets when generation takes them.
ObjectsGUI::ObjectsGUI(PageHost& host, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : ObjectsGUIBase(parent, name, flags), frame(*this, host),
      generation(*this, frame, *generateButton, *cancelButton), preview(*this, frame)
{
    random.seedFromTime();
    // Pen and rubber follow the manual radio button, so they are usable only while manual
    // distribution is chosen.
    connect(manualDistribution, &QRadioButton::toggled, bitmapNavContainer,
            &BitmapNav::setPenButtonEnable);
    connect(manualDistribution, &QRadioButton::toggled, bitmapNavContainer,
            &BitmapNav::setRubberButtonEnable);
    connect(bitmapNavContainer, &BitmapNav::positionWithPenClicked, this,
            &ObjectsGUI::newManualPosition);
    connect(bitmapNavContainer, &BitmapNav::positionWithRubberClicked, this,
            &ObjectsGUI::deleteManualPosition);
    // The frame is handed loading, the flag that objectSelected raises while it fills the controls
    // from an entry.
    frame.watchEdits(loading);
}

void ObjectsGUI::setFixedSeed(std::optional<uint32_t> seed)
{
    generator.setFixedSeed(seed);
    // The same seed goes to the worker and to the page's own random numbers for manual places, so
    // a fixed seed fixes both.
    random.seedForRun(seed);
}

ObjectsGUI::~ObjectsGUI()
{
    // The main dialog may already be gone: only the worker and the files are touched here. A page
    // last hidden while minimised still holds its objects, whose places must not be lost.
    PageFrame::stopAndWait(generator);
    // Entries are dropped when the page is left, so after a normal leave, or when the page was
    // never shown, nothing is written here.
    if (!entries.empty()) {
        // Failures are only logged: there is no window left to tell.
        SaveReport report;
        writeObjectsFile(report);
        writePlacementFiles(report);
    }
}

QString ObjectsGUI::typeName(int type)
{
    // Type 0 is static; writePlacementFiles writes a list of places only for static objects.
    if (type == 0)
        return tr("static");
    if (type == dynamicType)
        return tr("dynamic");
    return tr("unknown");
}

bool ObjectsGUI::isValidObject(const QString& path)
{
    SettingsFile file;
    if (!file.open(PageFrame::filePath(path), SettingsFile::ModeRead))
        return true;
    int type = 0;
    // A settings file that opens but has no type key does not count as an object.
    const bool hasType = file.readInt("type", &type);
    file.close();
    return hasType;
}

QString ObjectsGUI::objectFolder(const QString& name) const
{
    return landscapePath + "/engine/objects/" + name;
}

QString ObjectsGUI::maskPath(const QString& name) const
{
    return landscapePath + "/objects/" + name + "_mask.png";
}

void ObjectsGUI::setupSliders()
{
    // Height, slope and scale get 2 as their last argument; these are the sliders whose second
    // value, value(1), the page reads and sets.
    heightSlider->setup(0, tr("Height"), 0, 3000, "m", 2);
    slopeSlider->setup(1, tr("Slope"), 0, 90, QString(QChar(0xB0)), 2);
    smoothnessSlider->setup(0, tr("Smoothness"), 0, 100, "", 1);
    densitySlider->setup(0, tr("Density"), 1, 100, "", 1);
    scaleSlider->setup(0, tr("Scaling"), 1, 200, "%", 2);
}

// Sets every field a new or read entry needs before its own values. The mask starts valid through
// defaultMask, and the distribution starts as random (1), not manual (0).
void ObjectsGUI::initEntry(ObjectEntry& entry)
{
    entry.orgName.clear();
    entry.mask = defaultMask();
    entry.type = 0;
    entry.setDefaultRules();
    entry.distributionType = 1;
    entry.positions.clear();
    entry.count = 0;
    entry.modified = false;
}

// ---- Show and hide ----

void ObjectsGUI::showEvent(QShowEvent* event)
{
    ObjectsGUIBase::showEvent(event);
    // A restore from the minimised state goes on with the objects in memory.
    if (!frame.beginShow(*event))
        return;
    GUIHelpers::createLandscapeFolders(this, landscapePath, false);
    setupSliders();
    // Entries from an earlier showing are dropped before the read, so one list is never read twice
    // into the page.
    dropEntries();
    loadMap();
    readObjectsFile();
    // The navigator shows the bare heightmap until the first preview draws over it.
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(heightmapImage));
    readExpertMode();
    // The controls follow the list on every showing, also after one with an empty list.
    setObjectControlsHidden(entries.empty());
    if (!entries.empty()) {
        selectRow(0);
        return;
    }
    bitmapNavContainer->setPenButtonEnable(false);
    bitmapNavContainer->setRubberButtonEnable(false);
}

void ObjectsGUI::loadMap()
{
    // loadHeightmap also gets the Generate button. heightmapUsable guards generateClicked, and
    // objectSelected uses it when enabling Generate.
    heightmapUsable =
        frame.loadHeightmap(landscapePath, "engine/heightmap.png", heightmapImage, *generateButton);
    // An unusable map stays untouched on disk; the page then works on a blank one and generates
    // nothing.
    if (!heightmapUsable)
        PageHeightmap::makeFallback(heightmapImage);
    // The overlay matches the map's size, so preview and manual places draw at heightmap pixels;
    // its alpha starts at 0 everywhere.
    overlay.create(heightmapImage.width(), heightmapImage.height(), 24);
    overlay.alphaCreate();
    overlay.clearAlpha(0);
    // The worker's heightmap is loaded from the engine folder, whichever picture the page itself
    // fell back to.
    heightmap = std::make_unique<Heightmap>(PageFrame::filePath(landscapePath + "/engine/"),
                                            "heightmap.png");
}

void ObjectsGUI::readObjectsFile()
{
    SettingsFile file;
    const QString path = landscapePath + "/objects.txt";
    // A missing file, or one without the objects group, reads nothing, and the page starts with an
    // empty list.
    if (file.open(PageFrame::filePath(path), SettingsFile::ModeRead) &&
        file.readGroupBegin("objects"))
        readObjects(file);
    // The object folders are what the landscape derived from the list.
    frame.holdFilesUnlessRead(path, file.anyRead(), false,
                              !QDir(landscapePath + "/engine/objects").isEmpty());
}

void ObjectsGUI::readObjects(SettingsFile& file)
{
    QString name;
    // Elements are read from index 0 upward, up to the first index that is missing.
    for (int element = 0; file.readElementBegin(element); ++element) {
        ObjectEntry entry;
        initEntry(entry);
        readText(file, "name", name);
        readText(file, "orgName", entry.orgName);
        for (const NumberKey& key : numberKeys)
            file.readInt(key.key, &(entry.*key.field));
        PageFrame::orderRange(entry.lowestHeight, entry.highestHeight);
        PageFrame::orderRange(entry.flattestSlope, entry.steepestSlope);
        PageFrame::orderRange(entry.minimalScale, entry.maximalScale);
        // The element is closed before the name check, so a skipped object still leaves the file
        // ready for the next element.
        file.readElementEnd();
        if (!NameCheck::isAcceptable(name)) {
            LOG_GUI_WARNING("objects.txt: skipped the object of the unusable name \"" + name +
                            "\"");
            continue;
        }
        entry.name = name;
        Image mask;
        // A missing or unreadable mask file keeps the default mask from initEntry.
        if (mask.load(PageFrame::filePath(maskPath(name))))
            entry.mask = std::move(mask);
        // addEntry reads a manual entry's places and drops those outside the map, so loadMap must
        // already have run.
        const int index = addEntry(std::move(entry));
        loadType(index);
        // Only dynamic objects carry a probability picture, stored as positions.jpg in their
        // folder.
        if (entries[size_t(index)].type == dynamicType)
            entries[size_t(index)].probability.load(
                PageFrame::filePath(objectFolder(name) + "/positions.jpg"), Image::Format::Jpeg);
    }
    file.readGroupEnd();
}

void ObjectsGUI::hideEvent(QHideEvent* event)
{
    ObjectsGUIBase::hideEvent(event);
    const PageFrame::Hide hide = frame.beginHide(*event);
    if (hide == PageFrame::Hide::NothingLoaded)
        return;
    const bool leaves = hide == PageFrame::Hide::Leaving;
    if (leaves) {
        // A running generation is stopped first, keeping what it placed so far, and then the
        // preview. This way no worker reads the entries while they are written and dropped.
        cancelClicked();
        haltPreview();
    }
    SaveReport report;
    writeObjectsFile(report);
    // A minimised window keeps the objects in memory; the restore does not reload them.
    if (leaves) {
        writePlacementFiles(report);
        dropEntries();
        heightmap.reset();
    }
    frame.endHide(report, hide);
}

void ObjectsGUI::writeObjectsFile(SaveReport& report) const
{
    // While the frame holds the files, "objects.txt" stays as it is on disk.
    if (frame.holdsFiles())
        return;
    SettingsFile file;
    if (!report.open(file, landscapePath + "/objects.txt"))
        return;
    file.writeGroupBegin("objects");
    for (size_t index = 0; index < entries.size(); ++index) {
        const ObjectEntry& entry = entries[index];
        // Elements get indices from 0 upward in list order, which readObjects reads back up to the
        // first gap.
        file.writeElementBegin(int(index));
        file.writeString("name", entry.name.toStdString());
        file.writeString("orgName", entry.orgName.toStdString());
        for (const NumberKey& key : numberKeys)
            file.writeInt(key.key, entry.*key.field);
        file.writeElementEnd();
    }
    file.writeGroupEnd();
    report.close(file);
}

void ObjectsGUI::writePlacementFiles(SaveReport& report) const
{
    for (const ObjectEntry& entry : entries) {
        const QString folder = objectFolder(entry.name);
        // Static objects write their places only when changed; dynamic ones always write their
        // picture, when it exists, and their scale range.
        if (entry.type == 0 && entry.modified) {
            SettingsFile file;
            if (!report.open(file, folder + "/positions.txt"))
                continue;
            file.writeGroupBegin("positions");
            // count may be below the number of stored places after rubber removals, so only the
            // first count places are written.
            const int count = std::min(entry.count, int(entry.positions.size()));
            for (int index = 0; index < count; ++index) {
                const ObjectPosition& position = entry.positions[size_t(index)];
                file.writeElementBegin(index);
                file.writeFloat("positionX", position.x);
                file.writeFloat("positionY", position.y);
                file.writeFloat("rotationY", position.rotationY);
                file.writeFloat("scale", position.scale);
                file.writeElementEnd();
            }
            file.writeGroupEnd();
            report.close(file);
        } else if (entry.type == dynamicType) {
            if (entry.probability.isValid()) {
                Image picture = entry.probability;
                picture.setJpegQuality(100);
                report.savePicture(picture, folder + "/positions.jpg", Image::Format::Jpeg);
            }
            SettingsFile file;
            if (!report.open(file, folder + "/positions.txt"))
                continue;
            // The sliders' percentages become factors: 100 writes 1.0, and 50 writes 0.5.
            file.writeFloat("minimalScale", float(entry.minimalScale) * 0.01f);
            file.writeFloat("maximalScale", float(entry.maximalScale) * 0.01f);
            report.close(file);
        }
    }
}

void ObjectsGUI::dropEntries()
{
    // Clearing the list selects nothing; no entry is read after it.
    selected = -1;
    entries.clear();
    objectList->clear();
    selected = -1;
}

// ---- Entries ----

int ObjectsGUI::addEntry(ObjectEntry entry)
{
    // Manual entries get their places from positions.txt at once; random ones read them in
    // valuesChanged only when switched to manual.
    if (entry.distributionType == 0) {
        readPositions(entry);
        dropPositionsOutsideMap(entry);
    }
    // The name is copied before the entry is moved into the list.
    const QString name = entry.name;
    entries.push_back(std::move(entry));
    objectList->addItem(name);
    return int(entries.size()) - 1;
}

bool ObjectsGUI::loadType(int index)
{
    // -1 stands for the selected entry.
    if (index == -1)
        index = selected;
    if (index < 0 || index >= int(entries.size()))
        return false;
    ObjectEntry& entry = entries[size_t(index)];
    SettingsFile file;
    if (!file.open(PageFrame::filePath(objectFolder(entry.name) + "/settings.txt"),
                   SettingsFile::ModeRead)) {
        HelperDialogs::current().information(
            this, tr("Can't load \"settings.txt\"!\nYou shouldn't ignore this."));
        return false;
    }
    int type = 0;
    file.readInt("type", &type);
    file.close();
    entry.type = type;
    return true;
}

void ObjectsGUI::readPositions(ObjectEntry& entry) const
{
    // Places read before are dropped, so a second read replaces them instead of adding to them.
    entry.positions.clear();
    entry.count = 0;
    SettingsFile file;
    if (!file.open(PageFrame::filePath(objectFolder(entry.name) + "/positions.txt"),
                   SettingsFile::ModeRead))
        return;
    if (file.readGroupBegin("positions")) {
        for (int index = 0; file.readElementBegin(index); ++index) {
            ObjectPosition position;
            file.readFloat("positionX", &position.x);
            file.readFloat("positionY", &position.y);
            file.readFloat("rotationY", &position.rotationY);
            file.readFloat("scale", &position.scale);
            file.readElementEnd();
            entry.positions.push_back(position);
        }
        file.readGroupEnd();
    }
    file.close();
    // count follows the places read; a file without the positions group gives 0.
    entry.count = int(entry.positions.size());
}

void ObjectsGUI::dropPositionsOutsideMap(ObjectEntry& entry) const
{
    // Places must lie below width - 1 and height - 1. For a 257 by 257 map, x in [0, 256) is kept
    // and x = 256.0 is dropped.
    const float width = float(heightmapImage.width() - 1);
    const float height = float(heightmapImage.height() - 1);
    int index = 0;
    while (index < entry.count) {
        const ObjectPosition& position = entry.positions[size_t(index)];
        if (position.x < 0 || position.x >= width || position.y < 0 || position.y >= height) {
            // An outside place is overwritten by the last counted one, and the same index is
            // checked again, so the order of places is not kept.
            entry.positions[size_t(index)] = entry.positions[size_t(entry.count - 1)];
            --entry.count;
        } else {
            ++index;
        }
    }
    entry.positions.resize(size_t(entry.count));
}

void ObjectsGUI::setObjectControlsHidden(bool hide)
{
    infoGroup->setHidden(hide);
    randomGroup->setHidden(hide);
    // The distribution group shows only in expert mode, so readExpertMode must have run for expert
    // to be current.
    distributionGroup->setHidden(hide || !expert);
}

void ObjectsGUI::readExpertMode()
{
    expert = PageFrame::readExpertSwitch();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{editButton, distributionGroup, scaleSlider, maskGroup})
        widget->setVisible(expert);
    bitmapNavContainer->setPenButtonVisible(expert);
    bitmapNavContainer->setRubberButtonVisible(expert);
}

// ---- The list's actions ----

QString ObjectsGUI::chooseLibraryObject()
{
    // The library object is picked through its settings.txt, starting in ./objects relative to the
    // working folder.
    const QString chosen = HelperDialogs::current().openFileName(this, "./objects", "settings.txt");
    if (chosen.isEmpty())
        return QString();
    if (!isValidObject(chosen)) {
        HelperDialogs::current().information(
            this, tr("This is not a valid object!\nPlease check the \"settings.txt\""));
        return QString();
    }
    return chosen;
}

QString ObjectsGUI::askNewName(const QString& label, const QString& defaultText,
                               const QString& emptyText)
{
    // No answer returns an empty name without a message. Every refusal also returns an empty name,
    // which callers take as a stop.
    const std::optional<QString> answer = HelperDialogs::current().text(this, label, defaultText);
    if (!answer)
        return QString();
    if (answer->isEmpty()) {
        HelperDialogs::current().information(this, emptyText);
        return QString();
    }
    if (!NameCheck::isAcceptableNewName(*answer)) {
        HelperDialogs::current().information(this, NameCheck::refusalText());
        return QString();
    }
    return *answer;
}

void ObjectsGUI::addClicked()
{
    const QString chosen = chooseLibraryObject();
    if (chosen.isEmpty())
        return;
    const QFileInfo chosenInfo(chosen);
    // The library object's folder is the folder of the chosen settings.txt, and that folder's name
    // becomes the suggested object name.
    const QString libraryFolder = chosenInfo.absolutePath();
    const QString libraryName = QFileInfo(libraryFolder).fileName();
    const QString name =
        askNewName(tr("Name of object?"), libraryName, tr("You must enter a name"));
    if (name.isEmpty())
        return;
    // -1 compares the name against every entry, since the new entry is not in the list yet.
    if (RecordNames::usedElsewhere(entries, name, -1)) {
        HelperDialogs::current().information(
            this, tr("Object with this name already exists!\nPlease choose another name."));
        return;
    }
    const QString target = objectFolder(name);
    // A folder that still holds files would mix them with the copied ones, so only an empty or
    // missing folder is accepted.
    if (ObjectFolders::holdsFiles(target)) {
        HelperDialogs::current().information(
            this, tr("The directory \"%1\" already exists!\nPlease delete it and try again, or "
                     "choose another name.")
                      .arg(target));
        return;
    }
    if (!ObjectFolders::mayCopy(libraryFolder, target)) {
        HelperDialogs::current().information(this,
                                             tr("An object can't be copied into its own folder!"));
        return;
    }
    if (!QFileInfo(target).isDir() && !QDir().mkdir(target)) {
        HelperDialogs::current().information(this, tr("Can't create directory!"));
        return;
    }
    // The preview is halted before the copy and the list change, since the worker reads the
    // selected entry.
    haltPreview();
    GUIHelpers::copyDirectory(QDir(libraryFolder), QDir(target));
    ObjectEntry entry;
    initEntry(entry);
    entry.name = name;
    // The new entry's default mask is written to its file at once, so rename and remove find it.
    entry.mask.save(PageFrame::filePath(maskPath(name)), Image::Format::Png);
    const int index = addEntry(std::move(entry));
    // The first entry shows the controls that setObjectControlsHidden hid for an empty list.
    if (entries.size() == 1)
        setObjectControlsHidden(false);
    // When settings.txt cannot be read, the entry stays in the list unselected, and the preview
    // resumes for the entry selected before.
    if (loadType(index)) {
        entries[size_t(index)].orgName = libraryName;
        selectRow(index);
        typeTextLabel->setText(typeName(entries[size_t(index)].type));
        orgNameLabel->setText(libraryName);
    } else {
        updatePreview();
    }
}

bool ObjectsGUI::replaceObjectFolder(const QString& libraryFolder, const QString& name)
{
    const QString target = objectFolder(name);
    if (!ObjectFolders::mayCopy(libraryFolder, target)) {
        HelperDialogs::current().information(
            this, tr("An object can't be imported from its own folder!"));
        return false;
    }
    // The old folder is removed before the copy; the holdsFiles check that follows tells whether
    // the removal worked.
    ObjectFolders::remove(landscapePath + "/engine/objects", name);
    if (ObjectFolders::holdsFiles(target)) {
        HelperDialogs::current().information(
            this, tr("Can't remove directory \"%1\"!\nYou have to remove the object and to add "
                     "it again to avoid further errors.")
                      .arg(target));
        return false;
    }
    if (!QFileInfo(target).isDir() && !QDir().mkdir(target)) {
        HelperDialogs::current().information(this, tr("Can't create directory!"));
        return false;
    }
    GUIHelpers::copyDirectory(QDir(libraryFolder), QDir(target));
    return true;
}

void ObjectsGUI::importObjectClicked()
{
    if (selected < 0)
        return;
    const QString chosen = chooseLibraryObject();
    if (chosen.isEmpty())
        return;
    haltPreview();
    ObjectEntry& entry = entries[size_t(selected)];
    // The stored places survive the replacement of the folder that holds them.
    if (entry.positions.empty())
        readPositions(entry);
    const QString libraryFolder = QFileInfo(chosen).absolutePath();
    if (!replaceObjectFolder(libraryFolder, entry.name)) {
        updatePreview();
        return;
    }
    // loadType(-1) reads the selected entry's type from the newly copied settings.txt.
    if (loadType(-1)) {
        typeTextLabel->setText(typeName(entry.type));
        entry.orgName = QFileInfo(libraryFolder).fileName();
        orgNameLabel->setText(entry.orgName);
        // modified makes a static entry's places, read before the replacement, be written into the
        // new folder when the page is left.
        entry.modified = true;
    }
    updatePreview();
}

int ObjectsGUI::currentRowOrHint()
{
    // The list's current row is checked against entries, because the list can have no current row.
    const int row = objectList->currentRow();
    if (row >= 0 && row < int(entries.size()))
        return row;
    HelperDialogs::current().information(this, tr("Please select an object in the list first!"));
    return -1;
}

void ObjectsGUI::renameClicked()
{
    const int row = currentRowOrHint();
    if (row < 0)
        return;
    const QString oldName = entries[size_t(row)].name;
    const QString name =
        askNewName(tr("New name of object?"), oldName, tr("You must enter a name!"));
    if (name.isEmpty())
        return;
    if (RecordNames::usedElsewhere(entries, name, row)) {
        HelperDialogs::current().information(
            this, tr("Object with this name already exists!\nPlease choose another name."));
        return;
    }
    // The duplicate check runs before the equality check, so an unchanged name that another entry
    // also uses is still refused.
    if (name == oldName)
        return;
    haltPreview();
    // shared says whether another entry still uses the old name; if so, the files are copied
    // rather than moved, so that entry keeps them.
    if (renameObjectFiles(oldName, name, RecordNames::usedElsewhere(entries, oldName, row))) {
        entries[size_t(row)].name = name;
        objectList->item(row)->setText(name);
    }
    updatePreview();
}

bool ObjectsGUI::renameObjectFiles(const QString& oldName, const QString& name, bool shared)
{
    const QString folder = objectFolder(name);
    QDir objects(landscapePath + "/engine/objects");
    const auto refuse = [this] {
        HelperDialogs::current().information(this, tr("Can't rename object!"));
        return false;
    };
    // An existing target is never merged with or overwritten.
    if (QFileInfo::exists(folder))
        return refuse();
    const bool folderDone =
        shared ? objects.mkdir(name) &&
                     GUIHelpers::copyDirectory(QDir(objectFolder(oldName)), QDir(folder))
               : objects.rename(oldName, name);
    if (!folderDone) {
        // A half-made copy is removed; a failed rename left nothing to undo.
        if (shared)
            ObjectFolders::remove(objects.path(), name);
        return refuse();
    }
    const QString oldMask = maskPath(oldName);
    const QString mask = maskPath(name);
    // An object without a mask file is renamed through its folder alone.
    if (!QFileInfo::exists(oldMask))
        return true;
    // An existing mask under the new name is never overwritten.
    const bool maskDone = !QFileInfo::exists(mask) && (shared ? GUIHelpers::copyFile(oldMask, mask)
                                                              : QFile::rename(oldMask, mask));
    if (maskDone)
        return true;
    // The folder goes back, so entry, folder and mask keep agreeing on the old name.
    if (shared)
        ObjectFolders::remove(objects.path(), name);
    else
        objects.rename(name, oldName);
    HelperDialogs::current().information(this, tr("Can't rename mask of object!"));
    return false;
}

void ObjectsGUI::removeClicked()
{
    const int row = currentRowOrHint();
    if (row < 0)
        return;
    const QString name = entries[size_t(row)].name;
    if (!HelperDialogs::current().confirm(this, tr("Delete object") + " \"" + name + "\"?"))
        return;
    haltPreview();
    // Entries read from a hand-edited file may share a name, and with it the folder and mask.
    if (!RecordNames::usedElsewhere(entries, name, row)) {
        const QString folder = objectFolder(name);
        ObjectFolders::remove(landscapePath + "/engine/objects", name);
        if (QFileInfo(folder).isDir())
            HelperDialogs::current().information(
                this,
                tr("Can't delete directory \"%1\"!\nPlease remove it to avoid further errors.")
                    .arg(folder));
        QFile::remove(maskPath(name));
    }
    // selected is cleared before the erase, so nothing reads an entry by its old index, and the
    // entry at the new row is loaded into the controls afterwards.
    selected = -1;
    entries.erase(entries.begin() + row);
    // takeItem only unlinks the item from the list; deleting it frees it.
    delete objectList->takeItem(row);
    if (entries.empty()) {
        setObjectControlsHidden(true);
        selected = -1;
        return;
    }
    // Removing the last row selects the row before it: with 5 entries, removing row 4 leaves 4 and
    // selects row 3.
    selectRow(std::min(row, int(entries.size()) - 1));
}

void ObjectsGUI::selectRow(int row)
{
    objectList->setCurrentRow(row);
    // The list reports no change when the row was current already, as after a removal.
    if (selected != row)
        objectSelected();
}

void ObjectsGUI::editClicked()
{
    const int row = currentRowOrHint();
    if (row < 0)
        return;
    const QString file = objectFolder(objectList->item(row)->text()) + "/settings.txt";
    // ShellExecuteA opens the file with the program the system links to its kind; a result of 32
    // or less is an error code.
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(
        nullptr, nullptr, QFile::encodeName(file).constData(), nullptr, nullptr, SW_SHOW));
    if (result <= 32)
        HelperDialogs::current().critical(this, tr("Error"),
                                          tr("Unable to open a \"settings.txt\". Ensure that you "
                                             "have a text editor installed."));
}

void ObjectsGUI::objectSelected()
{
    // The worker reads the entry, so it stops before the controls change the entry through
    // valuesChanged.
    haltPreview();
    selected = objectList->currentRow();
    if (selected < 0 || selected >= int(entries.size())) {
        selected = -1;
        return;
    }
    // Only the numbers are copied first. Each setValue below emits a signal whose valuesChanged
    // call writes every slider back into the entry, overwriting values that have not been set yet.
    const ObjectEntry values = [&] {
        ObjectEntry copy;
        const ObjectEntry& entry = entries[size_t(selected)];
        for (const NumberKey& key : numberKeys)
            copy.*key.field = entry.*key.field;
        return copy;
    }();
    loading = true;
    // The button comes first, so the markers' signals never store a distribution the entry
    // does not have.
    if (QAbstractButton* button = distributionButtons->button(values.distributionType))
        button->setChecked(true);
    heightSlider->setValue(0, heightSlider->minimum());
    heightSlider->setValue(1, heightSlider->maximum());
    slopeSlider->setValue(0, slopeSlider->minimum());
    slopeSlider->setValue(1, slopeSlider->maximum());
    densitySlider->setValue(0, densitySlider->minimum());
    smoothnessSlider->setValue(0, smoothnessSlider->minimum());
    scaleSlider->setValue(0, scaleSlider->minimum());
    scaleSlider->setValue(1, scaleSlider->maximum());
    heightSlider->setValue(0, values.lowestHeight);
    heightSlider->setValue(1, values.highestHeight);
    slopeSlider->setValue(0, values.flattestSlope);
    slopeSlider->setValue(1, values.steepestSlope);
    densitySlider->setValue(0, values.density);
    smoothnessSlider->setValue(0, values.smoothness);
    scaleSlider->setValue(0, values.minimalScale);
    scaleSlider->setValue(1, values.maximalScale);
    // The markers' signals stored the values; the distribution button emits none.
    valuesChanged();
    const ObjectEntry& entry = entries[size_t(selected)];
    orgNameLabel->setText(entry.orgName);
    typeTextLabel->setText(typeName(entry.type));
    maskView->setPixmap(QPixmap::fromImage(GUIHelpers::toQImage(entry.mask)));
    bitmapNavContainer->setPenButtonEnable(manualDistribution->isChecked());
    bitmapNavContainer->setRubberButtonEnable(manualDistribution->isChecked());
    const bool dynamic = entry.type == dynamicType;
    // Dynamic objects have no distribution choice and cannot be generated; Generate also needs a
    // usable map.
    distributionGroup->setEnabled(!dynamic);
    generateButton->setEnabled(!dynamic && heightmapUsable);
    showCount();
    // loading drops before updatePreview, so the preview runs once for the new entry instead of
    // once per marker.
    loading = false;
    updatePreview();
}

void ObjectsGUI::showCount()
{
    if (selected < 0)
        return;
    const ObjectEntry& entry = entries[size_t(selected)];
    countTextLabel->setText(entry.type == dynamicType ? QString(QChar(0x221E))
                                                      : QString::number(entry.count));
}

// ---- Distribution ----

void ObjectsGUI::valuesChanged()
{
    if (selected < 0)
        return;
    // The worker reads the entry while a pass runs.
    haltPreview();
    ObjectEntry& entry = entries[size_t(selected)];
    entry.lowestHeight = heightSlider->value(0);
    entry.highestHeight = heightSlider->value(1);
    entry.flattestSlope = slopeSlider->value(0);
    entry.steepestSlope = slopeSlider->value(1);
    entry.smoothness = smoothnessSlider->value(0);
    entry.density = densitySlider->value(0);
    entry.minimalScale = scaleSlider->value(0);
    entry.maximalScale = scaleSlider->value(1);
    // With no button checked, the group gives -1, which is stored as 0.
    entry.distributionType = std::max(distributionButtons->checkedId(), 0);
    // A random entry's places are read only when they are needed: switched to manual, it reads
    // them before they are shown or changed.
    if (entry.distributionType == 0 && entry.positions.size() < size_t(entry.count)) {
        readPositions(entry);
        showCount();
    }
    if (!loading)
        updatePreview();
}

void ObjectsGUI::updatePreview()
{
    if (selected < 0)
        return;
    const ObjectEntry& entry = entries[size_t(selected)];
    // Random distributions are computed by the worker; manual ones are drawn here from the stored
    // places.
    if (entry.distributionType != 0) {
        startPreviewPass();
        return;
    }
    haltPreview();
    overlay.clear(0);
    overlay.clearAlpha(0);
    const int count = std::min(entry.count, int(entry.positions.size()));
    for (int index = 0; index < count; ++index) {
        const ObjectPosition& position = entry.positions[size_t(index)];
        // Each place marks the pixel its coordinates truncate to: a place at 12.7, 40.2 marks
        // pixel 12, 40.
        overlay.setPixelColor(int(position.x), int(position.y), ImageColor{255, 0, 0, 255}, true);
    }
    drawPositions();
}

void ObjectsGUI::startPreviewPass()
{
    // The worker gets pointers into the page's heightmap, overlay and entries, which must stay in
    // place until haltPreview or the timer ends the pass.
    generator.startPreview(heightmap.get(), &overlay, &entries[size_t(selected)]);
    preview.start(pollInterval);
}

void ObjectsGUI::haltPreview()
{
    if (!preview.isRunning())
        return;
    PageFrame::stopAndWait(generator);
    preview.end();
}

void ObjectsGUI::drawPositions()
{
    // view becomes the map with the overlay blended onto it; storeProbabilityImage later takes its
    // size.
    view = PreviewBlend::blend(heightmapImage, overlay);
    bitmapNavContainer->setBitmap(GUIHelpers::toQImage(view));
}

void ObjectsGUI::storeProbabilityImage()
{
    ObjectEntry& entry = entries[size_t(selected)];
    // The probability picture holds grey levels taken from the overlay's alpha, one pixel for each
    // map pixel.
    entry.probability.create(view.width(), view.height(), 24);
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            const uint8_t grey = overlay.alpha(x, y);
            entry.probability.setPixelColor(x, y, ImageColor{grey, grey, grey});
        }
}

void ObjectsGUI::timerEvent(QTimerEvent* event)
{
    if (preview.polls(*event)) {
        // The timer keeps ticking until the worker is done; only then is the result drawn and the
        // pass ended.
        if (generator.isRunning())
            return;
        drawPositions();
        if (selected >= 0 && entries[size_t(selected)].type == dynamicType)
            storeProbabilityImage();
        preview.end();
    } else if (generation.polls(*event)) {
        // During generation, the navigator and the progress bar follow the worker on each tick.
        PageFrame::showPicture(*bitmapNavContainer, view, generator);
        progressBar->setValue(progress);
        if (generator.isRunning())
            return;
        // cancelClicked on a finished worker ends the run the same way a user's cancel does, and
        // it enables the inputs again.
        cancelClicked();
        // A finished pass marks the entry as changed, so its places are written when the page is
        // left.
        if (selected >= 0)
            entries[size_t(selected)].modified = true;
    }
}

void ObjectsGUI::newManualPosition(QPoint position)
{
    if (selected < 0)
        return;
    const int size = heightmapImage.height();
    // The navigator's y grows downward and the map's rows grow upward: on a 257-high map, a click
    // at y 10 becomes row 246.
    const int row = size - position.y() - 1;
    // The last column and the last row are refused, since dropPositionsOutsideMap would drop
    // places there on the next load.
    if (position.x() < 0 || position.x() >= heightmapImage.width() - 1 || row < 0 ||
        row >= size - 1)
        return;
    ObjectEntry& entry = entries[size_t(selected)];
    // Places beyond count, left there by the rubber, are cut off, so the new place is appended at
    // index count.
    entry.positions.resize(size_t(std::max(entry.count, 0)));
    ObjectPosition placed;
    // rotationY is a random angle between 0 and 2 pi.
    placed.rotationY = float(random.next()) * radiansPerStep;
    placed.scale = 1.0f;
    // The place lies at a random point inside the clicked pixel.
    placed.x = float(position.x()) + float(random.next()) / float(RandomGenerator::maximum);
    placed.y = float(row) + float(random.next()) / float(RandomGenerator::maximum);
    // Just below the next pixel when the fraction rounds up to 1.
    placed.x = std::min(placed.x, std::nextafter(float(position.x() + 1), 0.0f));
    placed.y = std::min(placed.y, std::nextafter(float(row + 1), 0.0f));
    entry.positions.push_back(placed);
    overlay.setPixelColor(position.x(), row, ImageColor{255, 0, 0, 255}, true);
    ++entry.count;
    entry.modified = true;
    drawPositions();
    showCount();
}

void ObjectsGUI::deleteManualPosition(QPoint position)
{
    if (selected < 0)
        return;
    ObjectEntry& entry = entries[size_t(selected)];
    const int count = std::min(entry.count, int(entry.positions.size()));
    if (count <= 0)
        return;
    // The click becomes a map row as in newManualPosition, and distances are measured in pixels.
    const float row = float(heightmapImage.height() - position.y() - 1);
    const float column = float(position.x());
    int nearest = -1;
    float nearestDistance = 0;
    for (int index = 0; index < count; ++index) {
        const ObjectPosition& place = entry.positions[size_t(index)];
        const float distance = std::hypot(place.x - column, place.y - row);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    if (nearestDistance > rubberReach)
        return;
    const ObjectPosition found = entry.positions[size_t(nearest)];
    // The pixel stays marked while another counted place truncates to the same pixel.
    const bool pixelShared = std::any_of(
        entry.positions.begin(), entry.positions.begin() + count, [&](const ObjectPosition& other) {
            return &other != &entry.positions[size_t(nearest)] && int(other.x) == int(found.x) &&
                   int(other.y) == int(found.y);
        });
    if (!pixelShared)
        overlay.setPixelColor(int(found.x), int(found.y), ImageColor{0, 0, 0, 0}, true);
    // The last counted place moves into the gap; the vector keeps its size, and count marks the
    // end.
    entry.positions[size_t(nearest)] = entry.positions[size_t(count - 1)];
    entry.count = count - 1;
    entry.modified = true;
    drawPositions();
    showCount();
}

void ObjectsGUI::clearClicked()
{
    if (selected < 0)
        return;
    if (!HelperDialogs::current().confirm(
            this, tr("Do you want to clear all positions for this object?")))
        return;
    ObjectEntry& entry = entries[size_t(selected)];
    entry.positions.clear();
    entry.count = 0;
    // updatePreview clears the overlay for a manual entry; a random entry recomputes its preview
    // instead.
    updatePreview();
    showCount();
    entry.modified = true;
}

void ObjectsGUI::setMask(Image mask)
{
    haltPreview();
    ObjectEntry& entry = entries[size_t(selected)];
    // The mask is saved to its file at once, not when the page is left.
    entry.mask = std::move(mask);
    entry.mask.save(PageFrame::filePath(maskPath(entry.name)), Image::Format::Png);
    maskView->setPixmap(QPixmap::fromImage(GUIHelpers::toQImage(entry.mask)));
    // valuesChanged restarts the preview, so the new mask takes effect.
    valuesChanged();
}

void ObjectsGUI::importMaskClicked()
{
    if (selected < 0)
        return;
    // The dialog works on a copy of the mask; the entry changes only through setMask after the
    // dialog is accepted.
    MaskImportGUI dialog(this, "maskImportGUI", true,
                         Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint,
                         entries[size_t(selected)].mask);
    dialog.exec();
    if (!dialog.cancelled)
        setMask(dialog.result);
}

void ObjectsGUI::resetMaskClicked()
{
    if (selected < 0)
        return;
    setMask(defaultMask());
}

void ObjectsGUI::generateClicked()
{
    if (selected < 0 || isGenerating() || !heightmapUsable)
        return;
    haltPreview();
    progress = 0;
    progressBar->reset();
    // Generation draws onto a 24-bit copy of the map, which the timer shows as it fills.
    view = heightmapImage;
    if (view.bitsPerPixel() != 24)
        view.increaseBpp(24);
    // The worker writes progress and view while the timer reads them on each tick.
    generator.startGenerate(heightmap.get(), &progress, &view, &entries[size_t(selected)]);
    generation.start(pollInterval);
    setInputsEnabled(false);
}

void ObjectsGUI::setInputsEnabled(bool on)
{
    // The mask buttons would replace the mask the worker reads.
    for (QWidget* input : std::initializer_list<QWidget*>{
             objectList, addButton, removeButton, renameButton, infoGroup, heightSlider,
             slopeSlider, densitySlider, smoothnessSlider, scaleSlider, importMaskButton,
             resetMaskButton})
        input->setEnabled(on);
    // Dynamic entries keep the distribution group disabled, as objectSelected does.
    const bool dynamic = selected >= 0 && entries[size_t(selected)].type == dynamicType;
    distributionGroup->setEnabled(on && !dynamic);
}

void ObjectsGUI::cancelClicked()
{
    // Only a running generation is cancelled here; a preview pass is ended by haltPreview.
    if (!isGenerating())
        return;
    // A stopped run keeps the places it accepted so far.
    PageFrame::stopAndWait(generator);
    // The last picture and progress are shown before finish hides Cancel.
    PageFrame::showPicture(*bitmapNavContainer, view, generator);
    progressBar->setValue(progress);
    generation.finish();
    setInputsEnabled(true);
    showCount();
    // A dynamic entry's preview is recomputed after the run.
    if (selected >= 0 && entries[size_t(selected)].type == dynamicType)
        updatePreview();
}
