// The texture page: the landscape's ground textures with their height, slope and mask rules, a
// red preview of where the selected one lies, the generation of the terrain texture tiles with
// the minimap, and the detail map. It writes "texture.txt" when hidden and its pictures when
// they change. The main dialog owns the page; the page owns its records, pictures, heightmap and
// generator, and stops the generator before it changes or frees anything a pass reads.
#pragma once

#include "data/heightmap.h"
#include "data/image.h"
#include "generators/texturegenerator.h"
#include "generators/texturerecord.h"
#include "gui/pages/generationrun.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/previewpoll.h"
#include "gui/pages/textureguibase.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class PageHost;
class SaveReport;
class SettingsFile;

class TextureGUI : public TextureGUIBase
{
    Q_OBJECT

public:
    TextureGUI(PageHost& host, QWidget* parent = nullptr, const char* name = nullptr,
               Qt::WindowFlags flags = {});
    // Stops a running pass; the tiles written so far stay.
    ~TextureGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path) { landscapePath = path; }
    bool isGenerating() const { return generation.isRunning(); }
    bool isPreviewing() const { return preview.isRunning(); }

    // Inserts a copy of the record at the front or the end of the list; returns its index. The
    // caller stops a running preview first.
    int addTexture(const TextureRecord& record, bool atFront);
    // Shows the rule sliders and the texture group (the mask group only in expert mode) and
    // enables Generate, or hides them and disables Generate.
    void setTextureControlsEnabled(bool enabled);
    // Lays the last preview pass's weights in red over the map and shows it.
    void updatePreview();
    void readExpertMode();

    // Texels per tile side of a resolution item, and the item of a stored texel count (the
    // 256 item for any count the list does not offer).
    static int resolutionOfItem(int item);
    static int itemOfResolution(int resolution);
    // The brightness shift that brings a detail map of this mean grey value near 127.
    static int detailBrightness(float mean);

public slots:
    void addClicked() override;
    void cancelClicked() override;
    void downClicked() override;
    void exportClicked() override;
    void generateClicked() override;
    void importDetailClicked() override;
    void importMaskClicked() override;
    void importTextureClicked() override;
    void resetDetailClicked() override;
    void removeClicked() override;
    void renameClicked() override;
    void resetMaskClicked() override;
    void textureSelected() override;
    void upClicked() override;
    void valuesChanged() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QString landscapePath;
    std::vector<TextureRecord> textures;
    int selectedTexture = -1;
    int tilesPerSide = 0;
    Image heightmapImage;
    Image previewImage;
    Image overviewImage;
    // Null while the landscape's heightmap picture is unusable: no pass starts then.
    std::unique_ptr<Heightmap> heightmap;
    std::atomic<int> progress = 0;
    bool loading = false;
    bool expert = false;
    // Declared after everything a pass reads or writes, so it is destroyed first.
    TextureGenerator textureGenerator;

private:
    void setupSliders();
    void clearTextures();
    void readSettings();
    void readTexture(SettingsFile& file, QString& name);
    void writeSettings(SaveReport& report) const;
    void loadHeightmap();
    void showDetailMap();
    // The selected row of the list, -1 when no row is selected.
    int selectedRow() const;
    // Selects the row without the list's signal and then shows its record, once.
    void selectRow(int row);
    // Tells the user to select a texture when no row is selected; the selected row otherwise.
    int requireSelectedRow();
    // The name is typed in for the record at index (-1 for a new one); false, after telling the
    // user why, when it cannot be used.
    bool acceptName(const QString& name, int index, const QString& emptyMessage);
    void moveTexture(int from, int to);
    bool renameFiles(const TextureRecord& record, const QString& newName, bool keepOldFiles);
    void startPreview();
    // Stops a running preview pass and waits for its end; its picture is not shown.
    void stopPreview();
    void setInputsEnabled(bool on);
    void showOverview();
    // The overview of a generation that wrote all its tiles becomes the landscape's minimap.
    void saveMinimap();
    QString texturePath(const QString& name) const;
    QString maskPath(const QString& name) const;
    void information(const QString& text);

    PageFrame frame;
    GenerationRun generation;
    PreviewPoll preview;
};
