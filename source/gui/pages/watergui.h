// The water page: the sea level, the waves' speed, the water's colour, reflection and
// transparency, the waves normal map, the river sources with their preview and the river
// simulation, and the water mask. A sea-depth preview and the sources' crosses lie over the map.
// It writes "water.txt", "engine/water.txt" and "engine/sea.txt" when hidden. The main dialog
// owns the page; the page owns its heightmap, sources, pictures and both workers, and stops a
// worker before it changes or frees anything the worker's pass reads.
#pragma once

#include "data/heightmap.h"
#include "data/image.h"
#include "engine/water/seadepththread.h"
#include "generators/rivergenerator.h"
#include "generators/sourcerecord.h"
#include "gui/pages/generationrun.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/previewpoll.h"
#include "gui/pages/waterguibase.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class PageHost;
class SaveReport;
class SettingsFile;

class WaterGUI : public WaterGUIBase
{
    Q_OBJECT

public:
    WaterGUI(PageHost& host, QWidget* parent = nullptr, const char* name = nullptr,
             Qt::WindowFlags flags = {});
    // Stops both workers; a running simulation still writes its river file and the carved
    // heightmap.
    ~WaterGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path) { landscapePath = path; }
    bool isSimulating() const { return generation.isRunning(); }
    bool isSeaPreviewing() const { return seaPreview.isRunning(); }
    bool isRiverPreviewing() const { return riverPreview.isRunning(); }

    // Appends a source; a position outside the map or in its last column or row adds nothing.
    void addSource(const QString& name, int x, int y, int waterAmountBegin, int waterAmountEnd,
                   int streamSpeed);
    // Shows the map with the sea and the rivers laid over it.
    void updateMapImage();
    void readExpertMode();

    // A source name that "water.txt" can hold: not empty, no '<', '>' or control character and
    // at most 255 bytes.
    static bool isUsableSourceName(const QString& name);

public slots:
    void cancelClicked() override;
    void colorClicked() override;
    void generateClicked() override;
    void importClicked() override;
    void exportMaskClicked() override;
    void removeClicked() override;
    void renameClicked() override;
    void resetClicked() override;
    void riversValuesChanged() override;
    void seaValuesChanged() override;
    void sourceSelected() override;
    void newSource(QPoint position);
    void deleteSource(QPoint position);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QString landscapePath;
    Image heightmapImage;
    Image seaImage;
    Image riversImage;
    // The map with the last finished sea-depth pass over it, the base the rivers are laid on.
    Image seaMapImage;
    bool loading = false;
    // Null while the landscape's heightmap picture is unusable: no pass starts then.
    std::unique_ptr<Heightmap> heightmap;
    std::vector<SourceRecord> sources;
    QColor waterColor;
    // Declared after everything their passes read or write, so they are destroyed first.
    SeaDepthThread seaDepthThread;
    RiverGenerator riverGenerator;

private:
    void setupSliders();
    void applyDefaults();
    bool loadHeightmap();
    void readSettings();
    void readColor(SettingsFile& file);
    // The values "water.txt" shares with the engine files, for a "water.txt" that gives none of
    // the page's values.
    void readEngineSettings();
    void readSources(SettingsFile& file);
    void writeSettings(SaveReport& report) const;
    void writeEngineSettings(SaveReport& report) const;
    void paintColorButton();
    void fillSourceList();
    void startSeaPreview();
    void endSeaPreview();
    void startRiverPreview();
    // Stops a running river preview pass and waits for its end.
    void stopRiverPreview();
    void endRiverPreview();
    // Ends the simulation and both previews; the sea preview's map is still shown.
    void endPasses();
    void setInputsEnabled(bool on);
    // Ends the simulation and writes the carved heightmap when its river file was written.
    // A carved heightmap that cannot be written goes to the report.
    void stopSimulation(SaveReport& report);
    void writeEmptyRivers() const;
    // The map sample of a picture pixel of the preview, and back.
    QPoint sampleOf(QPoint pixel) const;
    int currentSource() const;
    int requireCurrentSource();

    PageFrame frame;
    GenerationRun generation;
    PreviewPoll seaPreview;
    PreviewPoll riverPreview;
};
