// The clouds page: the cumulus settings the engine reads, and the cirrus layer whose frames the
// cloud layer generator computes into the engine folder, with a 256 x 256 preview of the cirrus
// distribution whenever the page is shown or a setting that shapes it changes. It writes
// "clouds.txt" and "engine/clouds.txt" when hidden. The main dialog owns the page; the page owns
// its generator and pictures and stops the generator before either goes.
#pragma once

#include "data/image.h"
#include "generators/cloudlayergenerator.h"
#include "gui/pages/cloudsguibase.h"
#include "gui/pages/generationrun.h"
#include "gui/pages/pageframe.h"
#include "gui/pages/previewpoll.h"

#include <QString>

#include <atomic>
#include <optional>

class PageHost;
class SaveReport;

class CloudsGUI : public CloudsGUIBase
{
    Q_OBJECT

public:
    CloudsGUI(PageHost& host, QWidget* parent = nullptr, const char* name = nullptr,
              Qt::WindowFlags flags = {});
    // Stops a running pass; the frames written so far stay.
    ~CloudsGUI() override;

    // Takes effect at the next show event.
    void setLandscapePath(const QString& path) { landscapePath = path; }
    bool isGenerating() const { return generation.isRunning(); }
    bool isPreviewing() const { return preview.isRunning(); }
    // Fixes the seed of the generations started from now on, so that tests see one cloud layer;
    // nullopt seeds them from the time again.
    void setFixedSeed(std::optional<uint32_t> seed) { cloudLayerGenerator.setFixedSeed(seed); }

    // The pixel count of a resolution item, and the item of a stored pixel count (0 for any
    // count the list does not offer).
    static int resolutionOfItem(int item);
    static int itemOfResolution(int resolution);

public slots:
    void valuesChanged() override;
    void generateClicked() override;
    void cancelClicked() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    QString landscapePath;
    std::atomic<int> progress = 0;
    bool loading = false;
    // Declared before the generator, which is destroyed first and never outlives them.
    Image blankImage;
    Image generatorImage;
    CloudLayerGenerator cloudLayerGenerator;

private:
    void setupSliders();
    void applyDefaults();
    void readSettings();
    // The values "clouds.txt" shares with "engine/clouds.txt", for a "clouds.txt" that gives none
    // of the page's values.
    void readEngineSettings();
    void readEnvironmentFallback();
    void writeSettings(SaveReport& report) const;
    void writeEngineSettings(SaveReport& report) const;
    void startPreview();
    void endPreview();
    void showGeneratorPicture();
    void setInputsEnabled(bool on);

    PageFrame frame;
    GenerationRun generation;
    PreviewPoll preview;
};
