/*
 * Builds the texture page's form by placing every widget at fixed pixel coordinates, gives the
 * widgets their translated texts, and connects each button, the list's selection change and the
 * three sliders' value changes to virtual slots. Each widget is created with the page or one of
 * its group boxes as its parent, so the toolkit frees it along with the page. The base slots only
 * log a warning. TextureGUI overrides all fifteen of them, and because the connections name the
 * virtual members, a click reaches its override.
 */
#include "gui/pages/textureguibase.h"

#include "gui/formplacement.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtDebug>

TextureGUIBase::TextureGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null name falls back to the class name, so the form always has an object name.
    setObjectName(name ? name : "TextureGUIBase");
    resize(497, 467);

    // The resolution row sits at the top left, with the label and the combo box on one line at y
    // 10.
    resolutionLabel = placeWidget<QLabel>(this, "resolutionLabel", 10, 10, 60, 20);
    resolution = placeWidget<QComboBox>(this, "resolution", 80, 10, 100, 21);
    // Five empty items are added first because languageChange sets the item texts by index 0 to 4,
    // and a text set on an index that does not exist would be lost.
    resolution->addItems({"", "", "", "", ""});
    // The detail group's children use coordinates relative to the group: the 70x70 view on the
    // left, with Import and Reset stacked to its right.
    detailGroup = placeWidget<QGroupBox>(this, "detailGroup", 5, 35, 195, 100);
    detailView = placeWidget<QLabel>(detailGroup, "detailView", 15, 20, 70, 70);
    // The label stretches whatever picture the page sets into its 70x70 box, whatever the
    // picture's own size.
    detailView->setScaledContents(true);
    importDetailButton =
        placeWidget<QPushButton>(detailGroup, "importDetailButton", 110, 15, 75, 23);
    resetDetailButton = placeWidget<QPushButton>(detailGroup, "resetDetailButton", 110, 40, 75, 23);

    // The list spans y 145 to 265, and the five tool buttons are stacked 25 pixels apart in a
    // column beside it.
    textureList = placeWidget<QListWidget>(this, "textureList", 5, 145, 170, 120);
    addButton = placeToolButton("addButton", ":/guipictures/listadd.png", 145);
    removeButton = placeToolButton("removeButton", ":/guipictures/listremove.png", 170);
    renameButton = placeToolButton("renameButton", ":/guipictures/listrename.png", 195);
    upButton = placeToolButton("upButton", ":/guipictures/listup.png", 220);
    downButton = placeToolButton("downButton", ":/guipictures/listdown.png", 245);

    // The texture and mask groups are the same 95x150 size and sit side by side under the list.
    // TextureGUI's setTextureControlsEnabled shows the mask group only in expert mode.
    textureGroup = placeWidget<QGroupBox>(this, "textureGroup", 5, 270, 95, 150);
    textureView = placeWidget<QLabel>(textureGroup, "textureView", 15, 20, 65, 65);
    textureView->setScaledContents(true);
    importTextureButton =
        placeWidget<QPushButton>(textureGroup, "importTextureButton", 10, 95, 75, 23);
    maskGroup = placeWidget<QGroupBox>(this, "maskGroup", 105, 270, 95, 150);
    maskView = placeWidget<QLabel>(maskGroup, "maskView", 15, 20, 65, 65);
    maskView->setScaledContents(true);
    importMaskButton = placeWidget<QPushButton>(maskGroup, "importMaskButton", 10, 95, 75, 23);
    resetMaskButton = placeWidget<QPushButton>(maskGroup, "resetMaskButton", 10, 120, 75, 23);

    // Cancel takes exactly the same rectangle as Generate, so the two share one spot on the form.
    // Which of the two shows is left to the page.
    generateButton = placeWidget<QPushButton>(this, "generateButton", 5, 430, 93, 23);
    cancelButton = placeWidget<QPushButton>(this, "cancelButton", 5, 430, 93, 23);
    // The progress bar fills the rest of the bottom row, to the right of the Generate/Cancel spot.
    progressBar = placeWidget<QProgressBar>(this, "progressBar", 105, 430, 395, 21);
    progressBar->setAlignment(Qt::AlignCenter);

    // The map preview and the three rule sliders are the project's own widgets. TextureGUI gives
    // the sliders their ranges and labels in setupSliders, not here.
    bitmapNavContainer = placeNamedWidget<BitmapNav>(this, "bitmapNavContainer", 210, 0, 290, 260);
    smoothnessSlider = placeNamedWidget<CoolSlider>(this, "smoothnessSlider", 210, 270, 140, 70);
    heightSlider = placeNamedWidget<CoolSlider>(this, "heightSlider", 210, 350, 140, 70);
    // The slope slider is taller than the other two and stands beside them, under the export
    // button.
    slopeSlider = placeNamedWidget<CoolSlider>(this, "slopeSlider", 360, 295, 140, 125);
    exportButton = placeWidget<QPushButton>(this, "exportButton", 400, 265, 95, 23);
    // This runs only after every widget exists, because languageChange dereferences each pointer.
    languageChange();

    connect(importDetailButton, &QPushButton::clicked, this, &TextureGUIBase::importDetailClicked);
    connect(resetDetailButton, &QPushButton::clicked, this, &TextureGUIBase::resetDetailClicked);
    // The list emits this signal for selection changes made in code as well. TextureGUI's
    // selectRow avoids it so that a record is shown only once.
    connect(textureList, &QListWidget::itemSelectionChanged, this,
            &TextureGUIBase::textureSelected);
    connect(addButton, &QToolButton::clicked, this, &TextureGUIBase::addClicked);
    connect(removeButton, &QToolButton::clicked, this, &TextureGUIBase::removeClicked);
    connect(renameButton, &QToolButton::clicked, this, &TextureGUIBase::renameClicked);
    connect(upButton, &QToolButton::clicked, this, &TextureGUIBase::upClicked);
    connect(downButton, &QToolButton::clicked, this, &TextureGUIBase::downClicked);
    connect(importTextureButton, &QPushButton::clicked, this,
            &TextureGUIBase::importTextureClicked);
    connect(importMaskButton, &QPushButton::clicked, this, &TextureGUIBase::importMaskClicked);
    connect(resetMaskButton, &QPushButton::clicked, this, &TextureGUIBase::resetMaskClicked);
    connect(generateButton, &QPushButton::clicked, this, &TextureGUIBase::generateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TextureGUIBase::cancelClicked);
    // All three sliders share one slot, so any marker move on any of them reaches the same
    // handler.
    for (CoolSlider* slider : {smoothnessSlider, heightSlider, slopeSlider})
        connect(slider, &CoolSlider::valuesChanged, this, &TextureGUIBase::valuesChanged);
    connect(exportButton, &QPushButton::clicked, this, &TextureGUIBase::exportClicked);
}

// Places a 20x20 tool button in the column at x 180 beside the list, with its icon drawn at 17x17
// so it fits inside the button. Only the name, the icon and y differ between the five callers.
QToolButton* TextureGUIBase::placeToolButton(const char* name, const char* icon, int y)
{
    auto* button = placeWidget<QToolButton>(this, name, 180, y, 20, 20);
    // The paths start with ":/", so the icons come from the application's compiled-in resources
    // rather than the disk.
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(17, 17));
    return button;
}

// Sets every text the user sees through tr, so each one is looked up in the installed translation.
// It assumes every widget exists and that the resolution combo holds five items.
void TextureGUIBase::languageChange()
{
    setWindowTitle(tr("TextureGUI"));
    setWhatsThis(tr("Here the textures of the landscape are defined and generated."));
    resolutionLabel->setText(tr("Resolution:"));
    // The item order here must match TextureGUI's resolutionOfItem, which turns item 0 into 64
    // texels per side and item 4 into 1024.
    resolution->setItemText(0, tr("64x64"));
    resolution->setItemText(1, tr("128x128"));
    resolution->setItemText(2, tr("256x256"));
    resolution->setItemText(3, tr("512x512"));
    resolution->setItemText(4, tr("1024x1024"));
    // The help texts are set with setWhatsThis, so they appear only in the toolkit's What's This
    // mode, while setToolTip texts show on hover.
    resolution->setWhatsThis(tr("Defines the resolution of the generated texture. Higher values "
                                "result in sharper textures but make for a longer generation "
                                "process."));
    detailGroup->setTitle(tr("Detail Map"));
    detailView->setWhatsThis(tr("Shows a picture of the current detail map. The detail map is "
                                "overlayed on the whole landscape, so try and choose a structure "
                                "which suits all ground types."));
    importDetailButton->setText(tr("Import"));
    importDetailButton->setToolTip(tr("Import a detail mask"));
    importDetailButton->setWhatsThis(tr("Changes the picture of the current detail map. The "
                                        "imported detail map will be converted to grayscale and "
                                        "lightness will be corrected."));
    resetDetailButton->setText(tr("Reset"));
    resetDetailButton->setToolTip(tr("Reset to default detail mask"));
    resetDetailButton->setWhatsThis(tr("Sets the detail map to default."));
    textureList->setWhatsThis(tr("A list of all textures used for this landscape. A click on the "
                                 "name of a texture selects it."));
    addButton->setToolTip(tr("Add texture"));
    addButton->setWhatsThis(
        tr("Adds a new ground texture. A image file must be selected and a name must be "
           "entered."));
    removeButton->setToolTip(tr("Remove texture"));
    removeButton->setWhatsThis(tr("Deletes the selected texture."));
    renameButton->setToolTip(tr("Rename texture"));
    renameButton->setWhatsThis(tr("Allows changing the name of the selected texture."));
    upButton->setToolTip(tr("Move texture up"));
    upButton->setWhatsThis(tr("Moves the selected texture upwards. The texture at the top is "
                              "rendered last, so it can cover other textures."));
    downButton->setToolTip(tr("Move texture down"));
    downButton->setWhatsThis(tr("Moves the selected texture downwards."));
    textureGroup->setTitle(tr("Texture"));
    textureView->setWhatsThis(tr("Shows a picture of the selected texture."));
    importTextureButton->setText(tr("Import"));
    importTextureButton->setToolTip(tr("Import a texture"));
    importTextureButton->setWhatsThis(tr("Changes the picture for the selected texture."));
    maskGroup->setTitle(tr("Mask"));
    maskView->setWhatsThis(
        tr("Shows a picture of the mask used to limit the distribution of the texture."));
    // The mask button is labelled "Change" where the texture and detail buttons read "Import".
    importMaskButton->setText(tr("Change"));
    importMaskButton->setToolTip(tr("Changes a mask"));
    importMaskButton->setWhatsThis(tr("Changes the mask for the selected texture."));
    resetMaskButton->setText(tr("Reset"));
    resetMaskButton->setToolTip(tr("Reset to default mask"));
    resetMaskButton->setWhatsThis(tr("Sets mask for the selected texture to default mask."));
    generateButton->setText(tr("Generate"));
    generateButton->setToolTip(tr("Start generating ground texture"));
    generateButton->setWhatsThis(tr("Generates the texture for the landscape."));
    cancelButton->setText(tr("Cancel"));
    cancelButton->setToolTip(tr("Cancel generating ground texture"));
    // This help text describes the red overlay that TextureGUI's updatePreview draws over the map
    // from the last preview pass.
    bitmapNavContainer->setWhatsThis(
        tr("Red areas show the areas that match the settings for the selected texture."));
    smoothnessSlider->setWhatsThis(tr("Sets the width of the seam of the texture. A higher value "
                                      "results in smoother blendings between two textures."));
    heightSlider->setWhatsThis(tr("Sets the range of height in which the selected texture will "
                                  "occur. For snow a high value would be good, for example."));
    slopeSlider->setWhatsThis(tr("Sets the range of slope in which the selected texture will "
                                 "occur. For snow a low value would be good, for example."));
    exportButton->setText(tr("Export texture"));
    exportButton->setToolTip(tr("Export terrain texture"));
    exportButton->setWhatsThis(tr("Opens the texture export dialog. There the generated ground "
                                  "textures can be exported as a single image file."));
}

// Each default slot only logs a warning with its own name and changes nothing. TextureGUI
// overrides every one of them.
void TextureGUIBase::addClicked()
{
    qWarning("TextureGUIBase::addClicked(): Not implemented yet!");
}

void TextureGUIBase::cancelClicked()
{
    qWarning("TextureGUIBase::cancelClicked(): Not implemented yet!");
}

void TextureGUIBase::downClicked()
{
    qWarning("TextureGUIBase::downClicked(): Not implemented yet!");
}

void TextureGUIBase::exportClicked()
{
    qWarning("TextureGUIBase::exportClicked(): Not implemented yet!");
}

void TextureGUIBase::generateClicked()
{
    qWarning("TextureGUIBase::generateClicked(): Not implemented yet!");
}

void TextureGUIBase::importDetailClicked()
{
    qWarning("TextureGUIBase::importDetailClicked(): Not implemented yet!");
}

void TextureGUIBase::importMaskClicked()
{
    qWarning("TextureGUIBase::importMaskClicked(): Not implemented yet!");
}

void TextureGUIBase::importTextureClicked()
{
    qWarning("TextureGUIBase::importTextureClicked(): Not implemented yet!");
}

void TextureGUIBase::resetDetailClicked()
{
    qWarning("TextureGUIBase::resetDetailClicked(): Not implemented yet!");
}

void TextureGUIBase::removeClicked()
{
    qWarning("TextureGUIBase::removeClicked(): Not implemented yet!");
}

void TextureGUIBase::renameClicked()
{
    qWarning("TextureGUIBase::renameClicked(): Not implemented yet!");
}

void TextureGUIBase::resetMaskClicked()
{
    qWarning("TextureGUIBase::resetMaskClicked(): Not implemented yet!");
}

// This is the slot behind the list's itemSelectionChanged, so the override also runs for
// selections made in code.
void TextureGUIBase::textureSelected()
{
    qWarning("TextureGUIBase::textureSelected(): Not implemented yet!");
}

void TextureGUIBase::upClicked()
{
    qWarning("TextureGUIBase::upClicked(): Not implemented yet!");
}

// This is the slot behind the valuesChanged signal of all three rule sliders.
void TextureGUIBase::valuesChanged()
{
    qWarning("TextureGUIBase::valuesChanged(): Not implemented yet!");
}
