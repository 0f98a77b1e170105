// The objects page: the list of objects the landscape uses (copies of library folders in
// "engine/objects"), each distributed by hand with the map's pen and rubber or at random by the
// object generator within its height and slope bands and its mask, with a preview of where it may
// occur. It writes "objects.txt" when hidden and, when the page is left, each object's placement
// files. The main dialog owns the page; the page owns its entries, pictures, heightmap and
// generator, and stops the generator before any of them changes or goes.
#pragma once

#include "data/heightmap.h"
#include "data/image.h"
#include "data/randomgenerator.h"
#include "generators/objectentry.h"
#include "generators/objectgenerator.h"
#include "gui/pages/generationrun.h"
#include "gui/pages/objectsguibase.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/previewpoll.h"

#include <QPoint>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class PageHost;
class SaveReport;
class SettingsFile;

class ObjectsGUI : public ObjectsGUIBase
{
    Q_OBJECT

public:
    ObjectsGUI(PageHost& host, QWidget* parent = nullptr, const char* name = nullptr,
               Qt::WindowFlags flags = {});
    // Stops a running pass; the placement files of a page that was not left are written here.
    ~ObjectsGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path) { landscapePath = path; }
    bool isGenerating() const { return generation.isRunning(); }
    bool isPreviewing() const { return preview.isRunning(); }
    const std::vector<ObjectEntry>& objectEntries() const { return entries; }
    int selectedEntry() const { return selected; }
    // Fixes the seed of the generations started from now on and of the objects placed by hand,
    // so that tests see one placement; nullopt seeds them from the time again.
    void setFixedSeed(std::optional<uint32_t> seed);

    static QString typeName(int type);
    // False only when the file opens and holds no key "type".
    static bool isValidObject(const QString& path);

public slots:
    void addClicked() override;
    void removeClicked() override;
    void renameClicked() override;
    void importObjectClicked() override;
    void importMaskClicked() override;
    void resetMaskClicked() override;
    void generateClicked() override;
    void cancelClicked() override;
    void objectSelected() override;
    void valuesChanged() override;
    void editClicked() override;
    void clearClicked() override;
    void newManualPosition(QPoint position);
    void deleteManualPosition(QPoint position);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QString landscapePath;
    std::atomic<int> progress = 0;
    bool loading = false;
    bool expert = false;
    // Declared before the generator, which is destroyed first and never outlives them.
    std::vector<ObjectEntry> entries;
    int selected = -1;
    Image heightmapImage;
    Image overlay;
    Image view;
    std::unique_ptr<Heightmap> heightmap;
    ObjectGenerator generator;

private:
    QString objectFolder(const QString& name) const;
    QString maskPath(const QString& name) const;
    void setupSliders();
    void loadMap();
    void readObjectsFile();
    // The entries of the group "objects" the file has entered.
    void readObjects(SettingsFile& file);
    void writeObjectsFile(SaveReport& report) const;
    void writePlacementFiles(SaveReport& report) const;
    void dropEntries();
    int addEntry(ObjectEntry entry);
    static void initEntry(ObjectEntry& entry);
    bool loadType(int index);
    void readPositions(ObjectEntry& entry) const;
    void dropPositionsOutsideMap(ObjectEntry& entry) const;
    void setObjectControlsHidden(bool hide);
    void readExpertMode();
    // The chosen library "settings.txt"; empty after a cancel or a refused file.
    QString chooseLibraryObject();
    // Asks for a name; empty when the user cancelled or the name was refused (and said so).
    QString askNewName(const QString& label, const QString& defaultText, const QString& emptyText);
    // The list's current row; -1 after telling the user to select one.
    int currentRowOrHint();
    // Makes the row current and selected, and the page's selected entry.
    void selectRow(int row);
    // Renames the object's folder and mask, or copies them when another entry shares them;
    // false, after telling the user, when that failed and the old name keeps both.
    bool renameObjectFiles(const QString& oldName, const QString& name, bool shared);
    bool replaceObjectFolder(const QString& libraryFolder, const QString& name);
    void setMask(Image mask);
    void updatePreview();
    void startPreviewPass();
    // Ends a running preview pass and its timer without showing its result, so that the entry,
    // its mask and the overlay may change.
    void haltPreview();
    void drawPositions();
    void storeProbabilityImage();
    void showCount();
    void setInputsEnabled(bool on);

    PageFrame frame;
    GenerationRun generation;
    PreviewPoll preview;
    bool heightmapUsable = false;
    RandomGenerator random;
};
