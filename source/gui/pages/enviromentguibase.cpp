/*
 * Builds the environment page's widgets at fixed positions inside their groups, gives them their
 * texts and connects their signals to virtual slots. The constructor places the widgets before it
 * sets the texts or connects anything, because both of those steps use the widget pointers. Each
 * slot defined here only logs a warning. The connections take pointers to these virtual members,
 * so the calls reach EnviromentGUI's overrides, which replace every one of them.
 */
#include "gui/pages/enviromentguibase.h"

#include "gui/formplacement.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtDebug>

namespace {

// Flat button of 61 x 25 that shows a colour as its icon.
QPushButton* placeColorButton(QWidget* parent, const char* name, int x, int y)
{
    auto* button = placeWidget<QPushButton>(parent, name, x, y, 61, 25);
    button->setFlat(true);
    return button;
}

} // namespace

EnviromentGUIBase::EnviromentGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Falls back to the class's name when no name is given.
    setObjectName(name ? name : "EnviromentGUIBase");
    resize(511, 501);
    placeWidgets();
    languageChange();
    connectSignals();
}

void EnviromentGUIBase::placeWidgets()
{
    // Positions are relative to the parent each widget is placed in, so the sliders sit inside
    // their groups.
    heightBasedGroup = placeWidget<QGroupBox>(this, "heightBasedGroup", 0, 0, 205, 155);
    fogSlider = placeNamedWidget<CoolSlider>(heightBasedGroup, "fogSlider", 10, 20, 185, 55);
    fogDensitySlider =
        placeNamedWidget<CoolSlider>(heightBasedGroup, "fogDensitySlider", 10, 85, 185, 60);
    dustGroup = placeWidget<QGroupBox>(this, "dustGroup", 0, 160, 205, 100);
    dustSlider = placeNamedWidget<CoolSlider>(dustGroup, "dustSlider", 10, 20, 185, 70);
    bitmapNavContainer = placeNamedWidget<BitmapNav>(this, "bitmapNavContainer", 210, 0, 290, 260);

    shadowGroup = placeWidget<QGroupBox>(this, "shadowGroup", 0, 265, 500, 190);
    timeSlider = placeNamedWidget<CoolSlider>(shadowGroup, "timeSlider", 10, 20, 150, 65);
    colorFromButton = placeColorButton(shadowGroup, "colorFromButton", 10, 95);
    TextLabel1 = placeWidget<QLabel>(shadowGroup, "TextLabel1", 80, 95, 20, 25);
    colorToButton = placeColorButton(shadowGroup, "colorToButton", 100, 95);
    colorAmbientButton = placeColorButton(shadowGroup, "colorAmbientButton", 10, 125);
    colorDiffuseButton = placeColorButton(shadowGroup, "colorDiffuseButton", 100, 125);
    sunDirectionSlider =
        placeNamedWidget<CoolSlider>(shadowGroup, "sunDirectionSlider", 170, 20, 165, 130);

    optionsGroup = placeWidget<QGroupBox>(shadowGroup, "optionsGroup", 345, 15, 145, 135);
    ignoreObjects = placeWidget<QCheckBox>(optionsGroup, "ignoreObjects", 10, 15, 125, 20);
    fastShadow = placeWidget<QCheckBox>(optionsGroup, "fastShadow", 10, 35, 125, 20);
    calcSegment = placeWidget<QCheckBox>(optionsGroup, "calcSegment", 10, 55, 125, 20);
    segmentBegin = placeWidget<QSpinBox>(optionsGroup, "segmentBegin", 10, 80, 50, 20);
    // The segment inputs start disabled to match the unchecked calcSegment. Only its toggled
    // signal enables them, and that signal fires on a change of state.
    segmentBegin->setEnabled(false);
    segmentArrow = placeWidget<QLabel>(optionsGroup, "segmentArrow", 65, 80, 16, 16);
    segmentArrow->setAlignment(Qt::AlignCenter);
    segmentArrow->setEnabled(false);
    segmentEnd = placeWidget<QSpinBox>(optionsGroup, "segmentEnd", 85, 80, 50, 20);
    segmentEnd->setEnabled(false);
    exportButton = placeWidget<QPushButton>(optionsGroup, "exportButton", 10, 105, 95, 23);

    // Generate and cancel share one position. GenerationRun is given both buttons.
    generateButton = placeWidget<QPushButton>(shadowGroup, "generateButton", 8, 160, 95, 23);
    cancelButton = placeWidget<QPushButton>(shadowGroup, "cancelButton", 8, 160, 95, 23);
    progressBar = placeWidget<QProgressBar>(shadowGroup, "progressBar", 110, 160, 380, 21);
    progressBar->setAlignment(Qt::AlignCenter);
}

void EnviromentGUIBase::connectSignals()
{
    // Changes to direction or time restart the shadow preview in the derived page.
    connect(sunDirectionSlider, &CoolSlider::valuesChanged, this,
            &EnviromentGUIBase::shadowValuesChanged);
    connect(timeSlider, &CoolSlider::valuesChanged, this, &EnviromentGUIBase::shadowValuesChanged);
    // The time slider drives two slots. Qt calls them in connection order, so the preview restarts
    // before the colours are replaced.
    connect(timeSlider, &CoolSlider::valuesChanged, this, &EnviromentGUIBase::timeValueChanged);
    connect(generateButton, &QPushButton::clicked, this, &EnviromentGUIBase::generateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &EnviromentGUIBase::cancelClicked);
    connect(colorFromButton, &QPushButton::clicked, this, &EnviromentGUIBase::colorFromClicked);
    connect(colorToButton, &QPushButton::clicked, this, &EnviromentGUIBase::colorToClicked);
    connect(colorAmbientButton, &QPushButton::clicked, this,
            &EnviromentGUIBase::colorAmbientClicked);
    connect(colorDiffuseButton, &QPushButton::clicked, this,
            &EnviromentGUIBase::colorDiffuseClicked);
    connect(exportButton, &QPushButton::clicked, this, &EnviromentGUIBase::exportClicked);
    // The begin box, arrow and end box follow the checkbox's state.
    for (QWidget* segmentWidget :
         {static_cast<QWidget*>(segmentBegin), static_cast<QWidget*>(segmentArrow),
          static_cast<QWidget*>(segmentEnd)})
        connect(calcSegment, &QCheckBox::toggled, segmentWidget, &QWidget::setEnabled);
    // Each box keeps the other consistent whenever its value changes, including changes made from
    // code.
    connect(segmentBegin, &QSpinBox::valueChanged, this, &EnviromentGUIBase::segmentBeginChanged);
    connect(segmentEnd, &QSpinBox::valueChanged, this, &EnviromentGUIBase::segmentEndChanged);
}

// All visible texts go through tr, so calling this again applies a new translation.
void EnviromentGUIBase::languageChange()
{
    setWindowTitle(tr("EnviromentGUI"));
    heightBasedGroup->setTitle(tr("Height based fog"));
    fogSlider->setWhatsThis(tr("Sets the height range inside which the fog lies: from the lower "
                               "marker up to the higher one."));
    fogDensitySlider->setWhatsThis(
        tr("Sets the density of the height based fog. If set to 0, no fog appears at all."));
    dustGroup->setTitle(tr("Dust"));
    dustSlider->setWhatsThis(
        tr("The left marker sets where the haze begins and the right one where it ends. The end "
           "also limits the visible distance, so small values speed up the 3D mode."));
    bitmapNavContainer->setWhatsThis(
        tr("Shows a preview of the shadows. Areas that lie in shadow are shown in red."));
    shadowGroup->setTitle(tr("Sky, sun and shadow"));
    timeSlider->setWhatsThis(tr("Sets the time of day (and so the height of the sun). It also "
                                "changes the colors of light and sky."));
    colorFromButton->setToolTip(tr("First color of sky"));
    colorFromButton->setWhatsThis(
        tr("The color of the sky at the horizon. A click changes the color. It is also the "
           "color of the height based fog and of the haze."));
    TextLabel1->setText(tr("-->"));
    colorToButton->setToolTip(tr("Second color of sky"));
    colorToButton->setWhatsThis(tr("The main color of of the sky. A click changes the color."));
    colorAmbientButton->setToolTip(tr("Ambient light color"));
    colorAmbientButton->setWhatsThis(tr("The color of the shadows. A click changes the color."));
    colorDiffuseButton->setToolTip(tr("Diffuse light color"));
    colorDiffuseButton->setWhatsThis(tr("The color of the sunlight. A click changes the color."));
    sunDirectionSlider->setWhatsThis(
        tr("Defines the direction of the sun. That is, where the sun rises and sets."));
    optionsGroup->setTitle(tr("Options"));
    ignoreObjects->setText(tr("Ignore objects"));
    ignoreObjects->setWhatsThis(
        tr("If activated, objects don't cast shadows. Speeds up the generation process."));
    fastShadow->setText(tr("Fast shadow"));
    fastShadow->setWhatsThis(tr("Activates a faster way of calculating shadows, which looks much "
                                "worse than the normal mode."));
    calcSegment->setText(tr("Calculate segment"));
    calcSegment->setWhatsThis(
        tr("If activated, shadows are generated only for the range of tiles set below; "
           "otherwise for the whole landscape."));
    segmentBegin->setWhatsThis(tr("Sets the first tile for which shadows are to be generated."));
    segmentArrow->setText(tr("-->"));
    segmentEnd->setWhatsThis(tr("Sets the last tile for which shadows are to be generated."));
    exportButton->setText(tr("Export texture"));
    exportButton->setToolTip(tr("Export terrain texture"));
    exportButton->setWhatsThis(tr("Opens the texture export dialog, which exports the generated "
                                  "ground textures as one image file."));
    generateButton->setText(tr("Generate"));
    generateButton->setToolTip(tr("Start generating lightmaps"));
    generateButton->setWhatsThis(tr("Generates shadows."));
    cancelButton->setText(tr("Cancel"));
    cancelButton->setToolTip(tr("Cancel generating lightmaps"));
}

// Fallback for a page without an override. It only logs a warning.
void EnviromentGUIBase::cancelClicked()
{
    qWarning("EnviromentGUIBase::cancelClicked(): Not implemented yet!");
}

void EnviromentGUIBase::colorAmbientClicked()
{
    qWarning("EnviromentGUIBase::colorAmbientClicked(): Not implemented yet!");
}

void EnviromentGUIBase::colorDiffuseClicked()
{
    qWarning("EnviromentGUIBase::colorDiffuseClicked(): Not implemented yet!");
}

void EnviromentGUIBase::colorFromClicked()
{
    qWarning("EnviromentGUIBase::colorFromClicked(): Not implemented yet!");
}

void EnviromentGUIBase::colorToClicked()
{
    qWarning("EnviromentGUIBase::colorToClicked(): Not implemented yet!");
}

void EnviromentGUIBase::exportClicked()
{
    qWarning("EnviromentGUIBase::exportClicked(): Not implemented yet!");
}

// Fallback. It logs and starts no generation.
void EnviromentGUIBase::generateClicked()
{
    qWarning("EnviromentGUIBase::generateClicked(): Not implemented yet!");
}

void EnviromentGUIBase::segmentBeginChanged(int)
{
    qWarning("EnviromentGUIBase::segmentBeginChanged(int): Not implemented yet!");
}

void EnviromentGUIBase::segmentEndChanged(int)
{
    qWarning("EnviromentGUIBase::segmentEndChanged(int): Not implemented yet!");
}

// Fallback. It logs and starts no preview.
void EnviromentGUIBase::shadowValuesChanged()
{
    qWarning("EnviromentGUIBase::shadowValuesChanged(): Not implemented yet!");
}

// Fallback. It logs and leaves the colours unchanged.
void EnviromentGUIBase::timeValueChanged()
{
    qWarning("EnviromentGUIBase::timeValueChanged(): Not implemented yet!");
}
