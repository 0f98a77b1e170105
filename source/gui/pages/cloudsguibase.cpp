/*
 * Builds the clouds page's form at fixed pixel positions and sizes. It fills in every user-visible
 * text in languageChange, then connects the resolution list, the three cirrus sliders that shape
 * the preview and the two buttons to the virtual slots. The slots here only log a warning, and a
 * subclass overrides them to do the work.
 */
#include "gui/pages/cloudsguibase.h"

#include "gui/formplacement.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtDebug>

CloudsGUIBase::CloudsGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Without a name the widget is named after its class.
    setObjectName(name ? name : "CloudsGUIBase");
    // A fixed form size; every child below is placed by pixel rectangles inside it, with no
    // layout.
    resize(585, 523);

    // The cumulus group fills the top-left corner, 201 x 260, and its five sliders are placed in
    // its coordinates: density across the full width, then two rows of two.
    cumulusGroup = placeWidget<QGroupBox>(this, "cumulusGroup", 0, 0, 201, 260);
    cumulusDensitySlider =
        placeNamedWidget<CoolSlider>(cumulusGroup, "cumulusDensitySlider", 10, 20, 180, 70);
    cumulusLengthSlider =
        placeNamedWidget<CoolSlider>(cumulusGroup, "cumulusLengthSlider", 10, 100, 85, 70);
    cumulusSpeedSlider =
        placeNamedWidget<CoolSlider>(cumulusGroup, "cumulusSpeedSlider", 105, 100, 85, 70);
    cumulusHeightSlider =
        placeNamedWidget<CoolSlider>(cumulusGroup, "cumulusHeightSlider", 10, 180, 85, 70);
    cumulusWidthSlider =
        placeNamedWidget<CoolSlider>(cumulusGroup, "cumulusWidthSlider", 105, 180, 85, 70);
    // The map preview sits to the right of the cumulus group, at the same height.
    bitmapNavContainer = placeNamedWidget<BitmapNav>(this, "bitmapNavContainer", 210, 0, 290, 260);

    // The cirrus group starts at y 266, six pixels below the 260-pixel-high top row, and spans the
    // width of both.
    cirrusGroup = placeWidget<QGroupBox>(this, "cirrusGroup", 0, 266, 501, 190);
    cirrusResolutionLabel =
        placeWidget<QLabel>(cirrusGroup, "cirrusResolutionLabel", 10, 20, 60, 20);
    cirrusResolution = placeWidget<QComboBox>(cirrusGroup, "cirrusResolution", 80, 20, 85, 21);
    // The list offers only its own items.
    cirrusResolution->setEditable(false);
    // Three empty items, whose texts languageChange sets. The order 256, 512, 1024 is the one the
    // page's item-to-resolution mapping expects.
    cirrusResolution->addItems({"", "", ""});
    cirrusHeightSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusHeightSlider", 10, 50, 155, 45);
    cirrusSizeSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusSizeSlider", 10, 100, 155, 45);
    cirrusCoverageSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusCoverageSlider", 175, 15, 90, 60);
    cirrusFramesSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusFramesSlider", 175, 85, 90, 60);
    cirrusSmoothnessSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusSmoothnessSlider", 275, 15, 90, 60);
    cirrusRepetitionSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusRepetitionSlider", 275, 85, 90, 60);
    cirrusMutationSpeedSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusMutationSpeedSlider", 375, 15, 115, 60);
    cirrusMovingSpeedSlider =
        placeNamedWidget<CoolSlider>(cirrusGroup, "cirrusMovingSpeedSlider", 375, 85, 115, 60);
    generateButton = placeWidget<QPushButton>(cirrusGroup, "generateButton", 10, 155, 93, 23);
    cancelButton = placeWidget<QPushButton>(cirrusGroup, "cancelButton", 10, 155, 93, 23);
    progressBar = placeWidget<QProgressBar>(cirrusGroup, "progressBar", 110, 155, 380, 21);
    progressBar->setAlignment(Qt::AlignCenter);
    // Called only once every widget exists, since it sets a text on each of them.
    languageChange();

    // activated is emitted only for a choice the user makes, so setting the current index from
    // code does not call the slot.
    connect(cirrusResolution, &QComboBox::activated, this, &CloudsGUIBase::valuesChanged);
    // Only these three sliders restart the preview. CoolSlider emits valuesChanged from setValue,
    // and from moveMarker only when not silent, so a drag triggers this once, on release.
    for (CoolSlider* slider : {cirrusSizeSlider, cirrusCoverageSlider, cirrusSmoothnessSlider})
        connect(slider, &CoolSlider::valuesChanged, this, &CloudsGUIBase::valuesChanged);
    connect(generateButton, &QPushButton::clicked, this, &CloudsGUIBase::generateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &CloudsGUIBase::cancelClicked);
}

// Sets every title, label, item text, tool tip and What's This text through tr(), in this class's
// translation context.
void CloudsGUIBase::languageChange()
{
    setWindowTitle(tr("CloudsGUI"));
    setWhatsThis(tr("Here, different types of clouds can be defined."));
    cumulusGroup->setTitle(tr("Cumulus clouds"));
    cumulusDensitySlider->setWhatsThis(tr(
        "Sets the density of the cumulus clouds. If its 0, there are no cumulus clouds at all."));
    cumulusLengthSlider->setWhatsThis(
        tr("Defines the length of a cumulus cloud in the direction of its movement."));
    cumulusSpeedSlider->setWhatsThis(
        tr("Sets the speed for movement and changing of chape for the cumulus clouds."));
    cumulusHeightSlider->setWhatsThis(tr("Defines the height of the cumulus clouds."));
    cumulusWidthSlider->setWhatsThis(tr("Sets the width of the cumulus clouds."));
    bitmapNavContainer->setWhatsThis(tr("Shows a preview of the distribution of the "
                                        "cirrus-clouds."));
    cirrusGroup->setTitle(tr("Cirrus clouds"));
    cirrusResolutionLabel->setText(tr("Resolution:"));
    // The item texts, in the same order as the items added in the constructor.
    cirrusResolution->setItemText(0, tr("256x256"));
    cirrusResolution->setItemText(1, tr("512x512"));
    cirrusResolution->setItemText(2, tr("1024x1024"));
    cirrusResolution->setWhatsThis(
        tr("The resolution of the cirrus clouds. A higher resolution shows more detail, but "
           "takes longer to generate and needs more resources in the 3D mode."));
    cirrusHeightSlider->setWhatsThis(tr("Defines the height of the cirrus clouds. Too low a "
                                        "value lets them touch the cumulus clouds."));
    cirrusSizeSlider->setWhatsThis(
        tr("The size of the cirrus clouds: big values give a few big clouds."));
    cirrusCoverageSlider->setWhatsThis(
        tr("How much of the sky the cirrus clouds cover, in percent: 100% is overcast, 0% a "
           "clear sky."));
    cirrusFramesSlider->setWhatsThis(
        tr("The number of animation frames. More frames change more smoothly but need more "
           "resources; 1 means no animation."));
    cirrusSmoothnessSlider->setWhatsThis(
        tr("Small values give the cirrus clouds sharp edges, big values soft ones."));
    cirrusRepetitionSlider->setWhatsThis(
        tr("How often the cirrus texture repeats over the sky: more repetitions show more "
           "detail, but the repetition becomes visible."));
    cirrusMutationSpeedSlider->setWhatsThis(tr("Defines how quickly cirrus clouds change shape."));
    cirrusMovingSpeedSlider->setWhatsThis(tr("Sets the movement speed for the cirrus clouds."));
    generateButton->setText(tr("Generate"));
    generateButton->setToolTip(tr("Start generating clouds"));
    generateButton->setWhatsThis(tr("Generates the cirrus clouds."));
    cancelButton->setText(tr("Cancel"));
    cancelButton->setToolTip(tr("Cancel generating clouds"));
}

// The base slots only report that they are not implemented; a subclass gives them their behaviour.
void CloudsGUIBase::cancelClicked()
{
    qWarning("CloudsGUIBase::cancelClicked(): Not implemented yet!");
}

void CloudsGUIBase::generateClicked()
{
    qWarning("CloudsGUIBase::generateClicked(): Not implemented yet!");
}

void CloudsGUIBase::valuesChanged()
{
    qWarning("CloudsGUIBase::valuesChanged(): Not implemented yet!");
}
