/*
 * Builds the topography page's form at fixed positions. On the left is the random terrain group,
 * with the size choice, the improve switch, the erosion and firmness sliders, and the Generate,
 * Cancel and Reset buttons. On the right are the map preview, Import, Export and the height
 * slider. The constructor places every widget, sets all texts through languageChange and then
 * wires each button to one virtual slot. The slots here only log a warning; the page class
 * overrides all five of them.
 */
#include "gui/pages/topografieguibase.h"

#include "gui/formplacement.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtDebug>

TopografieGUIBase::TopografieGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null name falls back to the class name as the object name.
    setObjectName(name ? name : "TopografieGUIBase");
    // Every child below is placed by absolute coordinates inside its own parent, not by a layout.
    resize(479, 472);

    randomTerrainGroup = placeWidget<QGroupBox>(this, "randomTerrainGroup", 0, 0, 201, 461);
    sizeLabel = placeWidget<QLabel>(randomTerrainGroup, "sizeLabel", 10, 20, 53, 20);
    size = placeWidget<QComboBox>(randomTerrainGroup, "size", 91, 20, 100, 21);
    // Three empty entries hold the places that languageChange fills by index: 0 becomes 256x256, 1
    // becomes 512x512 and 2 becomes 1024x1024.
    size->addItems({"", "", ""});
    improveTerrain = placeWidget<QCheckBox>(randomTerrainGroup, "improveTerrain", 10, 45, 170, 20);
    dropsSlider = placeNamedWidget<CoolSlider>(randomTerrainGroup, "dropsSlider", 10, 80, 180, 70);
    smoothnessSlider =
        placeNamedWidget<CoolSlider>(randomTerrainGroup, "smoothnessSlider", 10, 160, 85, 70);
    roughnessSlider =
        placeNamedWidget<CoolSlider>(randomTerrainGroup, "roughnessSlider", 105, 160, 85, 70);
    // The firmness group sits inside the random terrain group, so its sliders' coordinates are
    // relative to it. For example, topSlider at x 120 lies at x 130 in the outer group.
    firmnessGroup = placeWidget<QGroupBox>(randomTerrainGroup, "firmnessGroup", 10, 240, 180, 150);
    borderSlider = placeNamedWidget<CoolSlider>(firmnessGroup, "borderSlider", 10, 20, 160, 55);
    bottomSlider = placeNamedWidget<CoolSlider>(firmnessGroup, "bottomSlider", 10, 80, 50, 60);
    middleSlider = placeNamedWidget<CoolSlider>(firmnessGroup, "middleSlider", 65, 80, 50, 60);
    topSlider = placeNamedWidget<CoolSlider>(firmnessGroup, "topSlider", 120, 80, 50, 60);
    resetButton = placeWidget<QPushButton>(randomTerrainGroup, "resetButton", 100, 400, 93, 23);
    generateButton =
        placeWidget<QPushButton>(randomTerrainGroup, "generateButton", 10, 430, 93, 23);
    generateButton->setFlat(false);
    // Cancel takes exactly the same rectangle as Generate.
    cancelButton = placeWidget<QPushButton>(randomTerrainGroup, "cancelButton", 10, 430, 93, 23);
    cancelButton->setFlat(false);
    progressBar = placeWidget<QProgressBar>(randomTerrainGroup, "progressBar", 110, 430, 80, 21);
    progressBar->setAlignment(Qt::AlignCenter);

    bitmapNavContainer = placeNamedWidget<BitmapNav>(this, "bitmapNavContainer", 210, 0, 290, 260);
    importButton = placeWidget<QPushButton>(this, "importButton", 300, 270, 93, 23);
    exportButton = placeWidget<QPushButton>(this, "exportButton", 400, 270, 93, 23);
    heightSlider = placeNamedWidget<CoolSlider>(this, "heightSlider", 210, 300, 280, 160);
    // Sets text on every widget above, so it must come after all of them exist; it is called from
    // here.
    languageChange();

    // Each button drives a virtual slot, so these connections reach the subclass's overrides.
    connect(generateButton, &QPushButton::clicked, this, &TopografieGUIBase::generateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TopografieGUIBase::cancelClicked);
    connect(resetButton, &QPushButton::clicked, this, &TopografieGUIBase::resetValues);
    connect(exportButton, &QPushButton::clicked, this, &TopografieGUIBase::exportClicked);
    connect(importButton, &QPushButton::clicked, this, &TopografieGUIBase::importClicked);
    // While "Improve current terrain" is checked, the size box is disabled, and unchecking enables
    // it again. Only toggles act on it, so with the box unchecked at start the size box starts
    // enabled.
    connect(improveTerrain, &QCheckBox::toggled, size, &QComboBox::setDisabled);
}

// Sets every translatable text. The size entries are replaced by index, so the three items added
// in the constructor must already exist.
void TopografieGUIBase::languageChange()
{
    setWindowTitle(tr("TopografieGUI"));
    setWhatsThis(tr("Creates the heighmap of the landscape."));
    randomTerrainGroup->setTitle(tr("Random terrain"));
    sizeLabel->setText(tr("Size:"));
    size->setItemText(0, tr("256x256"));
    size->setItemText(1, tr("512x512"));
    size->setItemText(2, tr("1024x1024"));
    size->setWhatsThis(tr("Defines the size of the heightmap."));
    improveTerrain->setText(tr("Improve current terrain"));
    improveTerrain->setWhatsThis(
        tr("Starts the erosion from the current heightmap instead of a new flat one, so the "
           "terrain gets more valleys."));
    dropsSlider->setWhatsThis(tr("The number of water drops that erode the terrain. More drops "
                                 "carve clearer valleys but take longer."));
    smoothnessSlider->setWhatsThis(
        tr("A higher value makes the value smoother, independently from the other values."));
    roughnessSlider->setWhatsThis(tr("How regular the slopes are: low values give even slopes, "
                                     "high values rugged ones."));
    firmnessGroup->setTitle(tr("Firmness of rocks"));
    borderSlider->setWhatsThis(tr("Defines the height of the middle layer."));
    bottomSlider->setWhatsThis(tr("How firm the rock of the bottom layer is: firm rock erodes "
                                  "slowly."));
    middleSlider->setWhatsThis(tr("How firm the rock of the middle layer is: firm rock erodes "
                                  "slowly."));
    topSlider->setWhatsThis(tr("How firm the rock of the top layer is: firm rock erodes "
                               "slowly."));
    resetButton->setText(tr("Reset values"));
    resetButton->setToolTip(tr("Reset all values to default"));
    resetButton->setWhatsThis(tr("Resets all settings to the their standard values."));
    generateButton->setText(tr("Generate"));
    generateButton->setToolTip(tr("Start generating topography"));
    generateButton->setWhatsThis(tr("Generates the heightmap."));
    cancelButton->setText(tr("Cancel"));
    cancelButton->setToolTip(tr("Cancel generating topography"));
    bitmapNavContainer->setWhatsThis(
        tr("The heightmap of the landscape: bright for mountains, dark for valleys."));
    importButton->setText(tr("Import"));
    importButton->setToolTip(tr("Import a heightmap"));
    importButton->setWhatsThis(tr("Imports a picture file as heightmap: it is turned grey and "
                                  "scaled to 256, 512 or 1024 pixels a side."));
    exportButton->setText(tr("Export"));
    exportButton->setToolTip(tr("Export the heightmap"));
    exportButton->setWhatsThis(tr("Exports the heightmap as an image file."));
    heightSlider->setWhatsThis(tr("The left marker is the height of black pixels, the right "
                                  "marker the height of white pixels."));
}

// Default slot bodies: each only logs that it is not implemented.
void TopografieGUIBase::cancelClicked()
{
    qWarning("TopografieGUIBase::cancelClicked(): Not implemented yet!");
}

void TopografieGUIBase::exportClicked()
{
    qWarning("TopografieGUIBase::exportClicked(): Not implemented yet!");
}

void TopografieGUIBase::generateClicked()
{
    qWarning("TopografieGUIBase::generateClicked(): Not implemented yet!");
}

void TopografieGUIBase::importClicked()
{
    qWarning("TopografieGUIBase::importClicked(): Not implemented yet!");
}

void TopografieGUIBase::resetValues()
{
    qWarning("TopografieGUIBase::resetValues(): Not implemented yet!");
}
