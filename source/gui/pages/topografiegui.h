// The topography page: generates the landscape's heightmap by drop erosion (from white or from
// the current map), imports and exports it, and keeps its heights and tileable flag. It writes
// "topografie.txt" and "engine/heightmap.txt" when hidden, and the heightmap pictures after a
// generation or an import. The main dialog owns the page; the page owns its generator and
// picture and stops the generator before either goes.
#pragma once

#include "data/image.h"
#include "generators/heightmapgenerator.h"
#include "gui/pages/generationrun.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/topografieguibase.h"

#include <QString>

#include <atomic>
#include <optional>

class PageHost;
class SaveReport;
class SettingsFile;

class TopografieGUI : public TopografieGUIBase
{
    Q_OBJECT

public:
    TopografieGUI(PageHost& host, QWidget* parent = nullptr, const char* name = nullptr,
                  Qt::WindowFlags flags = {});
    // Stops a running generation and saves its map, as Cancel does; a failure is only logged.
    ~TopografieGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path) { landscapePath = path; }
    bool isGenerating() const { return generation.isRunning(); }
    // Fixes the seed of the generations started from now on, so that tests see one landscape;
    // nullopt seeds them from the time again.
    void setFixedSeed(std::optional<uint32_t> seed) { heightmapGenerator.setFixedSeed(seed); }

    // The side of an imported map for a picture of width x height pixels.
    static int importSide(int width, int height);

public slots:
    void cancelClicked() override;
    void exportClicked() override;
    void generateClicked() override;
    void importClicked() override;
    void resetValues() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QString landscapePath;
    std::atomic<int> progress = 0;
    bool tileable = true;
    bool loading = false;
    // Declared before the generator, which is destroyed first and never outlives it.
    Image heightmapImage;
    HeightmapGenerator heightmapGenerator;

private:
    void setupSliders();
    void readSettings();
    void readSettingsFrom(SettingsFile& file);
    // The values "topografie.txt" shares with "engine/heightmap.txt", for a "topografie.txt" that
    // gives none of the page's values.
    void readHeightmapSettings();
    void writeSettings(SaveReport& report) const;
    void writeHeightmapSettings(SaveReport& report) const;
    void loadHeightmap();
    void showHeightmap();
    void saveHeightmap(SaveReport& report) const;
    void stopGeneration(SaveReport& report);
    void setInputsEnabled(bool on);
    // "Is the heightmap tileable?" with Yes and No; true only for Yes.
    bool askTileable();
    int chosenSide() const;

    PageFrame frame;
    GenerationRun generation;
};
