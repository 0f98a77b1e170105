// The environment page: the time of day, the sun's direction, the sky and light colours with
// their hourly table, the height-based fog and the dust, written to "enviroment.txt" and the
// engine's "sky.txt", "heightbasedfog.txt" and "dust.txt" when the page is hidden; and the
// shadows: a preview of the shadows for the sun's position, and the generation of the
// landscape's light files by the lightmap worker. The main dialog owns the page; the page owns
// its worker, the preview terrain and the pictures, and stops the worker before either goes.
#pragma once

#include "data/image.h"
#include "data/vec3.h"
#include "gui/pages/enviromentguibase.h"
#include "gui/pages/generationrun.h"
#include "gui/pages/lightmapworker.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/previewpoll.h"
#include "gui/pages/skycolortable.h"

#include <QString>

#include <atomic>
#include <memory>

class PageHost;
class SaveReport;
class QPushButton;
class Terrain;

class EnviromentGUI : public EnviromentGUIBase
{
    Q_OBJECT

public:
    EnviromentGUI(PageHost& host, QWidget* parent = nullptr, const char* name = nullptr,
                  Qt::WindowFlags flags = {});
    // With another worker than the lightmap generator.
    EnviromentGUI(PageHost& host, std::unique_ptr<LightmapWorker> worker, QWidget* parent = nullptr,
                  const char* name = nullptr, Qt::WindowFlags flags = {});
    // Stops a running pass; the light files it has written stay.
    ~EnviromentGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path) { landscapePath = path; }
    // Writes "enviroment.txt" and the three engine files; each that fails goes to the report.
    void save(SaveReport& report) const;
    bool isGenerating() const { return generation.isRunning(); }
    bool isPreviewing() const { return preview.isRunning(); }

    // The sun at the whole hour for the sunrise direction in degrees, 10000 units from the
    // centre of a map of width x height cells.
    static Vec3 sunPosition(int direction, int hour, int width, int height);

public slots:
    void cancelClicked() override;
    void colorAmbientClicked() override;
    void colorDiffuseClicked() override;
    void colorFromClicked() override;
    void colorToClicked() override;
    void exportClicked() override;
    void generateClicked() override;
    void segmentBeginChanged(int value) override;
    void segmentEndChanged(int value) override;
    void shadowValuesChanged() override;
    void timeValueChanged() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QString landscapePath;
    Image heightmapImage;
    Image shadowImage;
    Image resultImage;
    int tilesPerSide = 0;
    bool loading = false;
    std::unique_ptr<Terrain> previewTerrain;
    std::atomic<int> progress = 0;
    std::atomic<int> currentTile = 0;
    SkyColorSet colors;
    std::unique_ptr<SkyColorTable> skyColors;
    bool heightBasedFogEnabled = true;
    // Declared last: destroyed first, so no pass outlives what it reads.
    std::unique_ptr<LightmapWorker> lightmapWorker;

private:
    void setupSliders();
    void applyDefaults();
    void readSettings();
    // The values "enviroment.txt" shares with the engine files, for an "enviroment.txt" that
    // gives none of the page's values.
    void readEngineSettings();
    void writeSettings(SaveReport& report) const;
    void writeEngineSettings(SaveReport& report) const;
    void paintColorButtons();
    static void paintColorButton(QPushButton& button, const QColor& color);
    void chooseColor(QPushButton& button, QColor& color);
    void loadLandscapeHeightmap();
    void releasePreviewTerrain();
    void readFogSwitch();
    void readExpertMode();
    void startPreview();
    void stopPreview();
    void endPreview();
    void updateShadowPreview();
    void stopWork();
    void setInputsEnabled(bool on);

    PageFrame frame;
    GenerationRun generation;
    PreviewPoll preview;
};
