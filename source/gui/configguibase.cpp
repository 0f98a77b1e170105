/*
 * Builds the configuration form at fixed pixel positions inside a fixed-size dialog. The
 * construction order matters: the four group builders create every widget, then languageChange
 * assigns all visible texts, and only then are the signals connected. The radio buttons join
 * button groups with numeric ids, and a subclass reads and writes the stored settings through
 * those ids. The three slots are virtual and only log a warning here.
 */
#include "gui/configguibase.h"

#include "gui/formplacement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtDebug>

namespace {

// The buttons reach to the group's right frame, so that the longest German choice shows whole.
QRadioButton* addRadio(QGroupBox* group, QButtonGroup* buttons, const char* name, int id, int y)
{
    // The width of 198 runs up to the right frame of the 210-pixel-wide groups.
    auto* button = placeWidget<QRadioButton>(group, name, 10, y, 198, 20);
    // The id given here is what checkedId returns and what button(id) looks up, so it doubles as
    // the stored setting value.
    buttons->addButton(button, id);
    return button;
}

} // namespace

ConfigGUIBase::ConfigGUIBase(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "ConfigGUIBase");
    setModal(modal);
    resize(490, 330);
    // The minimum size equals the starting size, and together with the fixed size policy the
    // dialog keeps 490 by 330.
    setMinimumSize(490, 330);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowIcon(QIcon(":/pictures/quorvant.png"));

    buildPerformanceGroup();
    buildHardwareGroup();
    buildUserInterfaceGroup();
    buildInformationGroup();
    cancelButton = placeWidget<QPushButton>(this, "cancelButton", 310, 295, 81, 25);
    okButton = placeWidget<QPushButton>(this, "okButton", 400, 295, 81, 25);
    okButton->setDefault(true);
    // languageChange dereferences every widget pointer, so it must run after all the build
    // functions.
    languageChange();

    // This keeps the reflection choices enabled only while water reflection is checked; the
    // subclass sets the starting state itself.
    connect(waterReflection, &QCheckBox::toggled, seaReflectionGroup, &QWidget::setEnabled);
    // activated fires only on user selection, so filling or selecting items in code doesn't call
    // resolutionChanged.
    connect(resolution, &QComboBox::activated, this, &ConfigGUIBase::resolutionChanged);
    connect(cancelButton, &QPushButton::clicked, this, &ConfigGUIBase::cancelClicked);
    connect(okButton, &QPushButton::clicked, this, &ConfigGUIBase::okClicked);
}

void ConfigGUIBase::buildPerformanceGroup()
{
    performanceGroup = placeWidget<QGroupBox>(this, "performanceGroup", 10, 10, 230, 315);
    detailTexture = placeWidget<QCheckBox>(performanceGroup, "detailTexture", 10, 20, 210, 20);

    terrainLODGroup = placeWidget<QGroupBox>(performanceGroup, "terrainLODGroup", 10, 45, 210, 105);
    terrainLODButtons = new QButtonGroup(terrainLODGroup);
    // Ids 0 to 3 are the terrainLOD values read and written by the subclass.
    terrainLODLow = addRadio(terrainLODGroup, terrainLODButtons, "terrainLODLow", 0, 20);
    terrainLODMiddle = addRadio(terrainLODGroup, terrainLODButtons, "terrainLODMiddle", 1, 40);
    terrainLODHigh = addRadio(terrainLODGroup, terrainLODButtons, "terrainLODHigh", 2, 60);
    terrainLODFull = addRadio(terrainLODGroup, terrainLODButtons, "terrainLODFull", 3, 80);

    fog = placeWidget<QCheckBox>(performanceGroup, "fog", 10, 155, 210, 20);
    cloudShading = placeWidget<QCheckBox>(performanceGroup, "cloudShading", 10, 178, 210, 20);
    waterReflection = placeWidget<QCheckBox>(performanceGroup, "waterReflection", 10, 201, 210, 20);

    seaReflectionGroup =
        placeWidget<QGroupBox>(performanceGroup, "seaReflectionGroup", 10, 226, 210, 80);
    seaReflectionButtons = new QButtonGroup(seaReflectionGroup);
    // Ids 0 to 2 are the reflection choice; each one adds elements to the one before.
    reflectionSky = addRadio(seaReflectionGroup, seaReflectionButtons, "reflectionSky", 0, 18);
    reflectionSkyTerrain =
        addRadio(seaReflectionGroup, seaReflectionButtons, "reflectionSkyTerrain", 1, 36);
    reflectionSkyTerrainSubMeshes =
        addRadio(seaReflectionGroup, seaReflectionButtons, "reflectionSkyTerrainSubMeshes", 2, 54);
}

void ConfigGUIBase::buildHardwareGroup()
{
    hardwareGroup = placeWidget<QGroupBox>(this, "hardwareGroup", 250, 10, 231, 100);
    typeLabel = placeWidget<QLabel>(hardwareGroup, "typeLabel", 10, 20, 75, 20);
    type = placeWidget<QLabel>(hardwareGroup, "type", 85, 20, 136, 20);
    resolutionLabel = placeWidget<QLabel>(hardwareGroup, "resolutionLabel", 10, 45, 75, 22);
    // The items are added by the subclass once it has listed the adapter's modes; the form leaves
    // this list empty.
    resolution = placeWidget<QComboBox>(hardwareGroup, "resolution", 85, 45, 136, 22);
    antialiasingLabel = placeWidget<QLabel>(hardwareGroup, "antialiasingLabel", 10, 72, 75, 22);
    antialiasing = placeWidget<QComboBox>(hardwareGroup, "antialiasing", 85, 72, 136, 22);
}

void ConfigGUIBase::buildUserInterfaceGroup()
{
    GuiGroup = placeWidget<QGroupBox>(this, "GuiGroup", 250, 115, 230, 70);
    languageLabel = placeWidget<QLabel>(GuiGroup, "languageLabel", 10, 20, 75, 22);
    language = placeWidget<QComboBox>(GuiGroup, "language", 85, 20, 135, 22);
    // Two empty items are added so languageChange can name them. Index 0 (English) and 1 (German)
    // are the stored language numbers.
    language->addItem(QString());
    language->addItem(QString());
    language->setCurrentIndex(0);
    expert = placeWidget<QCheckBox>(GuiGroup, "expert", 10, 45, 216, 20);
}

void ConfigGUIBase::buildInformationGroup()
{
    infoGroup = placeWidget<QGroupBox>(this, "infoGroup", 250, 190, 230, 100);
    // The label's height of 78 fits inside the 100-pixel group starting at 18; word wrap keeps the
    // two-line text inside that box.
    infoText = placeWidget<QLabel>(infoGroup, "infoText", 10, 18, 210, 78);
    infoText->setTextFormat(Qt::AutoText);
    infoText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    infoText->setWordWrap(true);
}

void ConfigGUIBase::languageChange()
{
    // Every text goes through tr, so a loaded translation applies when this runs.
    setWindowTitle(tr("Quorvant | Config"));
    performanceGroup->setTitle(tr("Performance"));
    detailTexture->setText(tr("Terrain detail texture"));
    detailTexture->setWhatsThis(
        tr("Lays a fine detail texture over the ground when you come close to it. It makes the "
           "ground look sharper but costs video memory and some speed."));
    terrainLODGroup->setTitle(tr("Terrain geometry"));
    terrainLODGroup->setWhatsThis(
        tr("Sets how many triangles the terrain is drawn with. More detail shows finer hills "
           "and valleys but lowers the frame rate."));
    terrainLODLow->setText(tr("Low detail"));
    terrainLODMiddle->setText(tr("Middle detail"));
    terrainLODHigh->setText(tr("High detail"));
    terrainLODFull->setText(tr("Full detail"));
    fog->setText(tr("Height based fog"));
    fog->setWhatsThis(tr("Fills the valleys with fog. It needs vertex and pixel shaders and is "
                         "not offered on graphic cards without them."));
    cloudShading->setText(tr("Cloud shading"));
    cloudShading->setWhatsThis(
        tr("Shades the clouds by the light of the sun. Unshaded clouds need less memory, but "
           "only better graphic cards offer them."));
    waterReflection->setText(tr("Water reflection"));
    waterReflection->setWhatsThis(
        tr("Mirrors the landscape in the sea. It needs vertex and pixel shaders and is not "
           "offered on graphic cards without them."));
    seaReflectionGroup->setTitle(tr("Sea reflection"));
    seaReflectionGroup->setWhatsThis(tr("Defines the type of reflection. You get better "
                                        "performance if less elements are visible in "
                                        "reflection."));
    reflectionSky->setText(tr("Sky"));
    reflectionSkyTerrain->setText(tr("Sky and terrain"));
    reflectionSkyTerrainSubMeshes->setText(tr("Sky, terrain, clouds and objects"));

    hardwareGroup->setTitle(tr("Hardware"));
    typeLabel->setText(tr("Type:"));
    // A placeholder that stays until the subclass writes the adapter description.
    type->setText(tr("?"));
    resolutionLabel->setText(tr("Resolution:"));
    resolution->setWhatsThis(
        tr("Sets the screen size of the full screen mode. Choose only modes your graphic card "
           "and your monitor can handle. Height based fog shows only at 32 bit."));
    antialiasingLabel->setText(tr("Antialiasing:"));
    antialiasing->setWhatsThis(tr("Sets intensity of antialiasing in fullscreen mode. Switch it "
                                  "off for better performance."));

    GuiGroup->setTitle(tr("User interface"));
    languageLabel->setText(tr("Language:"));
    // setItemText relies on the two items added in buildUserInterfaceGroup; with fewer items these
    // calls would change nothing.
    language->setItemText(0, tr("English"));
    language->setItemText(1, tr("German"));
    language->setWhatsThis(tr("Switches language of gui."));
    expert->setText(tr("Expert mode: Shows all functions"));
    expert->setWhatsThis(tr("Set this flag to unhide all function. If you're a beginner, let "
                            "this option turned off."));

    infoGroup->setTitle(tr("Information"));
    infoText->setText(tr("Height based fog needs vertex- and pixel-shader 2.0 hardware.\nWater "
                         "reflection needs vertex- and pixel-shader 1.1 hardware with "
                         "environment bump mapping support."));
    cancelButton->setText(tr("Cancel"));
    okButton->setText(tr("OK"));
}

void ConfigGUIBase::cancelClicked()
{
    // Reached only if a subclass doesn't override the slot.
    qWarning("ConfigGUIBase::cancelClicked(): Not implemented yet!");
}

void ConfigGUIBase::resolutionChanged(int)
{
    qWarning("ConfigGUIBase::resolutionChanged(int): Not implemented yet!");
}

void ConfigGUIBase::okClicked()
{
    qWarning("ConfigGUIBase::okClicked(): Not implemented yet!");
}
