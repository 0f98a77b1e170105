/*
 * Runs the configuration dialog for adapter 0. Each non-spontaneous show queries Direct3D for the
 * display modes, the antialiasing types and three feature flags, then reads both config files and
 * selects the closest matching widgets. The combo boxes and the vectors displayModes and
 * multisampleTypes are filled together, so a combo index is also an index into its vector. OK
 * writes both files in full from the widgets and sets the cancelled and restartNeeded flags for
 * the caller.
 */
#include "gui/configgui.h"

#include "data/settingsfile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QShowEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Both paths are relative to the working directory; the engine file is read at show and written on
// OK, and the GUI file likewise.
const char* const engineConfigPath = "./enginefiles/config.txt";
const char* const guiConfigPath = "./guifiles/config.txt";

// The order of this list sets the order of the resolution list: both 16-bit formats come first,
// then the 32-bit format.
constexpr D3DFORMAT modeFormats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};

// Takes the major number from bits 8 to 15 of a Direct3D shader version; for 0xFFFE0101 that is
// (0x0101 >> 8) & 0xFF = 1.
int majorVersion(DWORD shaderVersion)
{
    return int((shaderVersion >> 8) & 0xFF);
}

long distance(long a, long b)
{
    return std::labs(a - b);
}

} // namespace

ConfigGUI::ConfigGUI(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : ConfigGUIBase(parent, name, modal, flags)
{
}

int ConfigGUI::closestDisplayMode(const std::vector<D3DDISPLAYMODE>& modes,
                                  const D3DDISPLAYMODE& wanted)
{
    int best = -1;
    long bestSize = 0;
    long bestFormat = 0;
    long bestRefresh = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        const D3DDISPLAYMODE& mode = modes[i];
        // Resolution is compared by the sum of width and height only. Wanting 1024x768 (sum 1792),
        // 1280x720 scores 208 and 800x600 scores 392, so 1280x720 wins.
        const long size = distance(long(mode.Width) + long(mode.Height),
                                   long(wanted.Width) + long(wanted.Height));
        // The distance is taken between the numeric values of the two D3DFORMAT entries.
        const long format = distance(long(mode.Format), long(wanted.Format));
        const long refresh = distance(long(mode.RefreshRate), long(wanted.RefreshRate));
        // The first mode is always taken. After that only a strictly smaller score replaces the
        // best one, so the earlier of two equal modes stays.
        const bool better = best < 0 || size < bestSize ||
                            (size == bestSize && format < bestFormat) ||
                            (size == bestSize && format == bestFormat && refresh < bestRefresh);
        if (better) {
            best = int(i);
            bestSize = size;
            bestFormat = format;
            bestRefresh = refresh;
        }
    }
    return best;
}

void ConfigGUI::showEvent(QShowEvent* event)
{
    ConfigGUIBase::showEvent(event);
    // The window system showing the dialog again must not refill it over the user's choices.
    if (event->spontaneous())
        return;
    // Reset on every show, so any close other than through okClicked leaves cancelled set and
    // restartNeeded clear.
    cancelled = true;
    restartNeeded = false;

    // queryAdapter must run first because it fills displayModes, which closestDisplayMode
    // searches. readGuiValues must run before showValues, which reads initialLanguage.
    const Features features = queryAdapter();
    const EngineValues values = readEngineValues();
    readGuiValues();

    const int modeIndex = closestDisplayMode(displayModes, values.mode);
    // An empty mode list, for example when Direct3D could not be created, ends up here.
    if (modeIndex < 0) {
        QMessageBox::information(this, tr("Quorvant"), tr("Can't find a display mode!"));
        // Closing from inside the show event would leave a modal loop without its end.
        QMetaObject::invokeMethod(this, &ConfigGUI::reject, Qt::QueuedConnection);
        return;
    }
    showValues(values, features, modeIndex);
}

void ConfigGUI::hideEvent(QHideEvent* event)
{
    // A minimise hides the dialog spontaneously; its lists must still match the combo boxes when
    // it comes back, or OK would write nothing.
    if (event->spontaneous()) {
        ConfigGUIBase::hideEvent(event);
        return;
    }
    // Emptied when the dialog is really hidden; the next non-spontaneous show fills both lists
    // again.
    displayModes.clear();
    multisampleTypes.clear();
    ConfigGUIBase::hideEvent(event);
}

ConfigGUI::Features ConfigGUI::queryAdapter()
{
    // Clearing first keeps repeated shows from appending duplicates and keeps each combo box
    // aligned with its vector.
    resolution->clear();
    antialiasing->clear();
    displayModes.clear();
    multisampleTypes.clear();
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    // Without Direct3D, all three features stay false and both lists stay empty, so showEvent
    // finds no mode and closes the dialog.
    if (!direct3D)
        return {};
    D3DADAPTER_IDENTIFIER9 identifier{};
    if (SUCCEEDED(direct3D->GetAdapterIdentifier(0, 0, &identifier)))
        type->setText(QString::fromLocal8Bit(identifier.Description));
    fillDisplayModes(direct3D);
    fillMultisampleTypes(direct3D);
    const bool has32BitModes =
        std::any_of(displayModes.begin(), displayModes.end(),
                    [](const D3DDISPLAYMODE& mode) { return mode.Format == D3DFMT_X8R8G8B8; });
    // readFeatures still uses the interface, so Release must come after it.
    const Features features = readFeatures(direct3D, has32BitModes);
    direct3D->Release();
    return features;
}

void ConfigGUI::fillDisplayModes(IDirect3D9* direct3D)
{
    for (D3DFORMAT format : modeFormats) {
        const UINT count = direct3D->GetAdapterModeCount(0, format);
        const int bits = format == D3DFMT_X8R8G8B8 ? 32 : 16;
        for (UINT index = 0; index < count; ++index) {
            D3DDISPLAYMODE mode{};
            // A mode that can't be listed is skipped both in the combo box and in the vector, so
            // the two stay index-aligned.
            if (FAILED(direct3D->EnumAdapterModes(0, format, index, &mode)))
                continue;
            resolution->addItem(QString("%1x%2px %3bit %4hz")
                                    .arg(mode.Width)
                                    .arg(mode.Height)
                                    .arg(bits)
                                    .arg(mode.RefreshRate));
            displayModes.push_back(mode);
        }
    }
}

void ConfigGUI::fillMultisampleTypes(IDirect3D9* direct3D)
{
    // Formats without any mode are left out of the multisample check.
    std::vector<D3DFORMAT> formatsWithModes;
    for (D3DFORMAT format : modeFormats) {
        if (direct3D->GetAdapterModeCount(0, format) > 0)
            formatsWithModes.push_back(format);
    }
    antialiasing->addItem(tr("disabled"));
    // Index 0 always means antialiasing off and is stored as type 0.
    multisampleTypes.push_back(0);
    for (int type = 2; type <= 15; ++type) {
        // A type is offered only if every listed format supports it. If no format has modes, the
        // list is empty, all_of yields true, and every type from 2 to 15 is offered.
        const bool everyFormat =
            std::all_of(formatsWithModes.begin(), formatsWithModes.end(), [&](D3DFORMAT format) {
                return SUCCEEDED(direct3D->CheckDeviceMultiSampleType(
                    0, D3DDEVTYPE_HAL, format, FALSE, D3DMULTISAMPLE_TYPE(type), nullptr));
            });
        if (!everyFormat)
            continue;
        antialiasing->addItem(QString("%1x").arg(type));
        multisampleTypes.push_back(type);
    }
}

ConfigGUI::Features ConfigGUI::readFeatures(IDirect3D9* direct3D, bool has32BitModes)
{
    Features features;
    D3DCAPS9 caps{};
    if (SUCCEEDED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) {
        const int pixelShader = majorVersion(caps.PixelShaderVersion);
        const int vertexShader = majorVersion(caps.VertexShaderVersion);
        // Fog needs major version 2 of both shader kinds plus at least one 32-bit mode.
        features.heightBasedFog = pixelShader >= 2 && vertexShader >= 2 && has32BitModes;
        features.waterReflection = (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) != 0 &&
                                   pixelShader >= 1 && vertexShader >= 1;
    }
    D3DDISPLAYMODE current{};
    // Unshaded clouds need A8 textures in the current desktop format; if the desktop mode can't be
    // read, the flag stays false.
    features.unshadedClouds =
        SUCCEEDED(direct3D->GetAdapterDisplayMode(0, &current)) &&
        SUCCEEDED(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, current.Format, 0,
                                              D3DRTYPE_TEXTURE, D3DFMT_A8));
    return features;
}

ConfigGUI::EngineValues ConfigGUI::readEngineValues()
{
    EngineValues values;
    SettingsFile file;
    if (!file.open(engineConfigPath, SettingsFile::ModeRead))
        return values;
    // The mode fields are not int, so each value passes through this temporary and is assigned
    // only when its key was read.
    int number = 0;
    if (file.readInt("width", &number))
        values.mode.Width = UINT(number);
    if (file.readInt("height", &number))
        values.mode.Height = UINT(number);
    if (file.readInt("format", &number))
        values.mode.Format = D3DFORMAT(number);
    if (file.readInt("refreshRate", &number))
        values.mode.RefreshRate = UINT(number);
    file.readInt("antialiasing", &values.antialiasing);
    file.readBool("detailTexture", &values.detailTexture);
    file.readInt("terrainLOD", &values.terrainLOD);
    file.readBool("heightBasedFog", &values.heightBasedFog);
    file.readBool("cloudShading", &values.cloudShading);
    file.readBool("waterReflection", &values.waterReflection);
    // The engine reads three switches; the dialog shows one choice, the last true key winning.
    bool mirrored = false;
    // This reverses the cumulative switches written on OK. For reflection 1, sky and terrain are
    // true and sub meshes false, so the last true key gives 1 again. If no key is true, the
    // default of 1 stays.
    if (file.readBool("skyReflection", &mirrored) && mirrored)
        values.reflection = 0;
    if (file.readBool("terrainReflection", &mirrored) && mirrored)
        values.reflection = 1;
    if (file.readBool("subMeshesReflection", &mirrored) && mirrored)
        values.reflection = 2;
    file.close();
    // showValues picks the button by this id and only ids 0 to 3 exist, so any other value falls
    // back to the default of 2.
    if (values.terrainLOD < 0 || values.terrainLOD > 3)
        values.terrainLOD = EngineValues().terrainLOD;
    return values;
}

void ConfigGUI::readGuiValues()
{
    // Reset first, so a missing GUI file shows English and expert mode off.
    initialLanguage = 0;
    initialExpert = false;
    SettingsFile file;
    if (!file.open(guiConfigPath, SettingsFile::ModeRead))
        return;
    file.readInt("language", &initialLanguage);
    file.readBool("expert", &initialExpert);
    file.close();
}

void ConfigGUI::showValues(const EngineValues& values, const Features& features, int modeIndex)
{
    // A stored type the adapter doesn't offer shows as index 0, so OK then writes 0.
    const auto wantedType =
        std::find(multisampleTypes.begin(), multisampleTypes.end(), values.antialiasing);
    antialiasing->setCurrentIndex(
        wantedType == multisampleTypes.end() ? 0 : int(wantedType - multisampleTypes.begin()));
    resolution->setCurrentIndex(modeIndex);
    detailTexture->setChecked(values.detailTexture);
    terrainLODButtons->button(values.terrainLOD)->setChecked(true);
    // A stored language the combo box does not offer shows English; OK then writes 0.
    const bool knownLanguage = initialLanguage >= 0 && initialLanguage < language->count();
    language->setCurrentIndex(knownLanguage ? initialLanguage : 0);
    expert->setChecked(initialExpert);
    // reflection can only be 0, 1, 2 or the default 1, which are exactly the button ids.
    seaReflectionButtons->button(values.reflection)->setChecked(true);

    fog->setChecked(features.heightBasedFog && values.heightBasedFog);
    fog->setEnabled(features.heightBasedFog);
    // Without unshaded clouds, cloud shading is always on.
    cloudShading->setChecked(!features.unshadedClouds || values.cloudShading);
    cloudShading->setEnabled(features.unshadedClouds);
    waterReflection->setChecked(features.waterReflection && values.waterReflection);
    waterReflection->setEnabled(features.waterReflection);
    // Set here directly because the toggled connection fires only when the check state changes,
    // and setChecked may leave it unchanged.
    seaReflectionGroup->setEnabled(waterReflection->isChecked());
}

void ConfigGUI::okClicked()
{
    writeEngineConfig();
    writeGuiConfig();
    cancelled = false;
    // Compared with the values read at show, so a restart is flagged only when language or expert
    // mode differs from the stored setting.
    restartNeeded =
        language->currentIndex() != initialLanguage || expert->isChecked() != initialExpert;
    accept();
}

void ConfigGUI::writeEngineConfig()
{
    const int modeIndex = resolution->currentIndex();
    const int typeIndex = antialiasing->currentIndex();
    // With no modes or no types there is nothing valid to write, and the engine file keeps its old
    // contents.
    if (modeIndex < 0 || size_t(modeIndex) >= displayModes.size() || typeIndex < 0 ||
        size_t(typeIndex) >= multisampleTypes.size())
        return;
    SettingsFile file;
    if (!file.open(engineConfigPath, SettingsFile::ModeWrite))
        return;
    const D3DDISPLAYMODE& mode = displayModes[size_t(modeIndex)];
    // checkedId is -1 when no button is checked, which writes all three switches as false.
    const int reflection = seaReflectionButtons->checkedId();
    file.writeInt("width", int(mode.Width));
    file.writeInt("height", int(mode.Height));
    file.writeInt("format", int(mode.Format));
    file.writeInt("refreshRate", int(mode.RefreshRate));
    file.writeInt("antialiasing", multisampleTypes[size_t(typeIndex)]);
    file.writeBool("detailTexture", detailTexture->isChecked());
    file.writeInt("terrainLOD", terrainLODButtons->checkedId());
    file.writeBool("heightBasedFog", fog->isChecked());
    file.writeBool("cloudShading", cloudShading->isChecked());
    file.writeBool("waterReflection", waterReflection->isChecked());
    // The switches are cumulative: reflection 2 writes all three as true, reflection 0 only the
    // sky switch.
    file.writeBool("skyReflection", reflection >= 0);
    file.writeBool("terrainReflection", reflection >= 1);
    file.writeBool("subMeshesReflection", reflection >= 2);
    file.close();
}

void ConfigGUI::writeGuiConfig()
{
    SettingsFile file;
    if (!file.open(guiConfigPath, SettingsFile::ModeWrite))
        return;
    file.writeInt("language", language->currentIndex());
    file.writeBool("expert", expert->isChecked());
    file.close();
}

void ConfigGUI::cancelClicked()
{
    reject();
}

void ConfigGUI::resolutionChanged(int index)
{
    if (index < 0 || size_t(index) >= displayModes.size())
        return;
    // This slot is connected to activated, so it runs only for the user's choices, not for
    // setCurrentIndex in showValues.
    if (displayModes[size_t(index)].Format != D3DFMT_X8R8G8B8)
        QMessageBox::information(this, tr("Quorvant"),
                                 tr("Height based fog will only be visible at 32bit color "
                                    "depth."));
}
