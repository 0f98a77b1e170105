// The configuration dialog: offers the display modes, antialiasing types and features adapter 0
// reports, shows the stored configuration and writes "./enginefiles/config.txt" and
// "./guifiles/config.txt" whole on OK. Its creator makes it a local object and reads its flags.
#pragma once

#include "gui/configguibase.h"

#include "d3d9.h"

#include <vector>

class ConfigGUI : public ConfigGUIBase
{
    Q_OBJECT

public:
    ConfigGUI(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
              Qt::WindowFlags flags = {});

    // The index of the mode nearest to the wanted one: by the sums of width and height, then
    // format number, then refresh rate; the earlier entry wins a tie. -1 for an empty list.
    static int closestDisplayMode(const std::vector<D3DDISPLAYMODE>& modes,
                                  const D3DDISPLAYMODE& wanted);

    std::vector<D3DDISPLAYMODE> displayModes;
    std::vector<int> multisampleTypes;
    int initialLanguage = 0;
    bool initialExpert = false;
    bool cancelled = true;
    bool restartNeeded = false;

public slots:
    void cancelClicked() override;
    void resolutionChanged(int index) override;
    void okClicked() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Features
    {
        bool heightBasedFog = false;
        bool waterReflection = false;
        bool unshadedClouds = false;
    };

    // The values the dialog starts with, replaced by what the engine's file holds.
    struct EngineValues
    {
        D3DDISPLAYMODE mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        int antialiasing = 0;
        bool detailTexture = true;
        int terrainLOD = 2;
        bool heightBasedFog = true;
        bool cloudShading = false;
        bool waterReflection = true;
        int reflection = 1;
    };

    Features queryAdapter();
    void fillDisplayModes(IDirect3D9* direct3D);
    void fillMultisampleTypes(IDirect3D9* direct3D);
    static Features readFeatures(IDirect3D9* direct3D, bool has32BitModes);
    EngineValues readEngineValues();
    void readGuiValues();
    void showValues(const EngineValues& values, const Features& features, int modeIndex);
    void writeEngineConfig();
    void writeGuiConfig();
};
