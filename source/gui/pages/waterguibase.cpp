/*
 * Builds the water page's form by hand: each widget sits at fixed pixel coordinates inside the
 * page or inside one of its three group boxes, so each group must exist before its children are
 * placed in it. Once every widget exists, one pass sets all the translated texts. The constructor
 * then connects the buttons, sliders and source list to virtual slots. A subclass gets the clicks
 * by overriding those slots; the base versions only log a warning.
 */
#include "gui/pages/waterguibase.h"

#include "gui/formplacement.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtDebug>

namespace {

// Labels are left-aligned and vertically centred. Only the two help texts in the rivers group pass
// wrapped as true, and they are given a 31-pixel height so that a wrapped text fits on two lines.
QLabel* placeLabel(QWidget* parent, const char* name, int x, int y, int width, int height,
                   bool wrapped = false)
{
    auto* label = placeWidget<QLabel>(parent, name, x, y, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(wrapped);
    return label;
}

} // namespace

WaterGUIBase::WaterGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null name falls back to the class name, so the object name is never empty.
    setObjectName(name ? name : "WaterGUIBase");
    resize(484, 477);

    colorLabel = placeLabel(this, "colorLabel", 5, 10, 35, 16);
    // Flat, so the button draws no raised frame around its face.
    colorButton = placeWidget<QPushButton>(this, "colorButton", 40, 5, 60, 25);
    colorButton->setFlat(true);
    exportButton = placeWidget<QPushButton>(this, "exportButton", 105, 5, 95, 23);
    transparencySlider = placeNamedWidget<CoolSlider>(this, "transparencySlider", 5, 35, 195, 70);
    reflectionSlider = placeNamedWidget<CoolSlider>(this, "reflectionSlider", 5, 110, 195, 70);

    wavesGroup = placeWidget<QGroupBox>(this, "wavesGroup", 0, 185, 200, 75);
    wavesTextureLabel = placeLabel(wavesGroup, "wavesTextureLabel", 10, 20, 90, 16);
    wavesTextureLabel->setScaledContents(false);
    importButton = placeWidget<QPushButton>(wavesGroup, "importButton", 110, 15, 80, 23);
    resetButton = placeWidget<QPushButton>(wavesGroup, "resetButton", 110, 40, 80, 23);

    seaGroup = placeWidget<QGroupBox>(this, "seaGroup", 0, 265, 200, 190);
    speedSlider = placeNamedWidget<CoolSlider>(seaGroup, "speedSlider", 10, 15, 180, 80);
    heightSlider = placeNamedWidget<CoolSlider>(seaGroup, "heightSlider", 10, 100, 180, 80);

    // The map preview sits to the right of the 200-pixel-wide left column, from x 210.
    bitmapNavContainer = placeNamedWidget<BitmapNav>(this, "bitmapNavContainer", 210, 0, 290, 260);

    riversGroup = placeWidget<QGroupBox>(this, "riversGroup", 210, 265, 281, 190);
    sourceList = placeWidget<QListWidget>(riversGroup, "sourceList", 10, 20, 80, 130);
    // Must follow the creation of riversGroup, because placeToolButton puts its button inside that
    // group.
    removeButton = placeToolButton("removeButton", ":/guipictures/listremove.png", 20);
    renameButton = placeToolButton("renameButton", ":/guipictures/listrename.png", 45);
    waterAmountSlider =
        placeNamedWidget<CoolSlider>(riversGroup, "waterAmountSlider", 125, 15, 150, 65);
    streamSpeedSlider =
        placeNamedWidget<CoolSlider>(riversGroup, "streamSpeedSlider", 125, 85, 150, 65);
    generateButton = placeWidget<QPushButton>(riversGroup, "generateButton", 10, 160, 80, 23);
    // Takes exactly the rectangle of generateButton, so the two buttons cover each other wherever
    // both are visible.
    cancelButton = placeWidget<QPushButton>(riversGroup, "cancelButton", 10, 160, 80, 23);
    penHelpLabel = placeLabel(riversGroup, "penHelpLabel", 101, 155, 175, 31, true);
    // Lies almost on top of penHelpLabel, one pixel further left and at the same y and size.
    generateHelpLabel = placeLabel(riversGroup, "generateHelpLabel", 100, 155, 175, 31, true);
    // Runs only after every widget pointer is set, because it dereferences each of them; called
    // earlier, it would touch uninitialised pointers.
    languageChange();

    // The connections name the virtual slots through member pointers, so calls dispatch virtually
    // and a subclass's overrides receive the signals.
    connect(colorButton, &QPushButton::clicked, this, &WaterGUIBase::colorClicked);
    connect(importButton, &QPushButton::clicked, this, &WaterGUIBase::importClicked);
    connect(resetButton, &QPushButton::clicked, this, &WaterGUIBase::resetClicked);
    connect(generateButton, &QPushButton::clicked, this, &WaterGUIBase::generateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &WaterGUIBase::cancelClicked);
    connect(removeButton, &QToolButton::clicked, this, &WaterGUIBase::removeClicked);
    connect(renameButton, &QToolButton::clicked, this, &WaterGUIBase::renameClicked);
    connect(exportButton, &QPushButton::clicked, this, &WaterGUIBase::exportMaskClicked);
    // Transparency, wave speed and sea height all report to one slot, which must itself read
    // whichever slider changed.
    for (CoolSlider* slider : {transparencySlider, speedSlider, heightSlider})
        connect(slider, &CoolSlider::valuesChanged, this, &WaterGUIBase::seaValuesChanged);
    // The two per-source sliders share one slot in the same way.
    for (CoolSlider* slider : {waterAmountSlider, streamSpeedSlider})
        connect(slider, &CoolSlider::valuesChanged, this, &WaterGUIBase::riversValuesChanged);
    // Fires on every selection change, including when the selection is cleared, so the slot can be
    // called with no item selected.
    connect(sourceList, &QListWidget::itemSelectionChanged, this, &WaterGUIBase::sourceSelected);
}

// Places a 20×20 tool button at x 95 in the rivers group, just right of the source list, which
// spans x 10 to 90. The callers pass y 20 and 45, so remove sits above rename with a 5-pixel gap.
// The ":/" prefix loads the icon from the application's compiled-in Qt resources.
QToolButton* WaterGUIBase::placeToolButton(const char* name, const char* icon, int y)
{
    auto* button = placeWidget<QToolButton>(riversGroup, name, 95, y, 20, 20);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(17, 17));
    return button;
}

// Collects every user-visible string of the form, each passed through tr so that the installed
// translation applies.
void WaterGUIBase::languageChange()
{
    setWindowTitle(tr("WaterGUI"));
    setWhatsThis(tr("Here, all settings for the sea are defined."));
    colorLabel->setText(tr("Color:"));
    colorButton->setToolTip(tr("Color of water"));
    colorButton->setWhatsThis(tr("Shows the waters color. Click on the color to change it."));
    exportButton->setText(tr("Export mask"));
    exportButton->setToolTip(tr("Export a mask of water"));
    exportButton->setWhatsThis(tr("Exports a mask of all water elements. Can be used to mask out "
                                  "terrain objects."));
    transparencySlider->setWhatsThis(tr("Sets the transparency of the sea, that is up to which "
                                        "deepness the ground gleams through."));
    reflectionSlider->setWhatsThis(tr("Defines the reflectivity of the water in %."));
    wavesGroup->setTitle(tr("Waves"));
    wavesTextureLabel->setText(tr("-default-"));
    importButton->setText(tr("Import"));
    importButton->setToolTip(tr("Import a waves texture"));
    importButton->setWhatsThis(
        tr("Imports a waves texture. It is no colour texture but a normal map, which describes "
           "the structure of the water's surface."));
    resetButton->setText(tr("Reset"));
    resetButton->setToolTip(tr("Reset to default waves texture"));
    resetButton->setWhatsThis(tr("Sets the default wave texture."));
    seaGroup->setTitle(tr("Sea"));
    speedSlider->setWhatsThis(tr("Defines the speed of the waves."));
    // The help text states that a height of 0 turns the sea off.
    heightSlider->setWhatsThis(tr("Sets the height of the sea level. 0 deactivates the sea."));
    bitmapNavContainer->setWhatsThis(tr("Shows a preview of the distribution of water."));
    riversGroup->setTitle(tr("Rivers"));
    sourceList->setWhatsThis(tr("List of all set sources."));
    removeButton->setToolTip(tr("Remove a source"));
    removeButton->setWhatsThis(tr("Removes the selected source from the list."));
    renameButton->setToolTip(tr("Rename a source"));
    renameButton->setWhatsThis(tr("Sets a new name for the current selected source."));
    waterAmountSlider->setWhatsThis(
        tr("The amount of water the selected source delivers. The right marker is the amount at "
           "the beginning of the generation, which later goes down to the amount of the left "
           "marker."));
    streamSpeedSlider->setWhatsThis(
        tr("Sets the amount of stream for the current selected source. A higher value will create "
           "more steamy and white rivers."));
    generateButton->setText(tr("Generate"));
    generateButton->setToolTip(tr("Generate rivers"));
    generateButton->setWhatsThis(tr("Starts the generation of rivers. This generation has no end, "
                                    "so you'll have to stop it manually."));
    cancelButton->setText(tr("Stop"));
    cancelButton->setToolTip(tr("Stop generating rivers"));
    penHelpLabel->setText(tr("Use pen tool to set new sources."));
    generateHelpLabel->setText(tr("Stop generation, if results suit your imagination."));
}

// Each base slot only logs through qWarning. For a subclass object, the override of the same name
// runs instead, through the connections made in the constructor.
void WaterGUIBase::cancelClicked()
{
    qWarning("WaterGUIBase::cancelClicked(): Not implemented yet!");
}

void WaterGUIBase::colorClicked()
{
    qWarning("WaterGUIBase::colorClicked(): Not implemented yet!");
}

void WaterGUIBase::generateClicked()
{
    qWarning("WaterGUIBase::generateClicked(): Not implemented yet!");
}

void WaterGUIBase::importClicked()
{
    qWarning("WaterGUIBase::importClicked(): Not implemented yet!");
}

void WaterGUIBase::exportMaskClicked()
{
    qWarning("WaterGUIBase::exportMaskClicked(): Not implemented yet!");
}

void WaterGUIBase::removeClicked()
{
    qWarning("WaterGUIBase::removeClicked(): Not implemented yet!");
}

void WaterGUIBase::renameClicked()
{
    qWarning("WaterGUIBase::renameClicked(): Not implemented yet!");
}

void WaterGUIBase::resetClicked()
{
    qWarning("WaterGUIBase::resetClicked(): Not implemented yet!");
}

void WaterGUIBase::riversValuesChanged()
{
    qWarning("WaterGUIBase::riversValuesChanged(): Not implemented yet!");
}

void WaterGUIBase::seaValuesChanged()
{
    qWarning("WaterGUIBase::seaValuesChanged(): Not implemented yet!");
}

void WaterGUIBase::sourceSelected()
{
    qWarning("WaterGUIBase::sourceSelected(): Not implemented yet!");
}
