/*
 * Lays out the export dialog's fixed-size form by absolute positions: two labelled combo boxes for
 * resolution and tile type, the export button and a centred progress bar. The combo items are
 * added empty and get their texts in languageChange, which sets every visible string through tr.
 * The button's clicked signal goes to the virtual exportClicked slot, whose base version only
 * prints a warning.
 */
#include "gui/pages/textureexportguibase.h"

#include "gui/formplacement.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtDebug>

TextureExportGUIBase::TextureExportGUIBase(QWidget* parent, const char* name, bool modal,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "TextureExportGUIBase");
    setModal(modal);
    resize(295, 97);
    setMaximumSize(300, 100);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowIcon(QIcon(":/guipictures/textureexport.png"));

    resolutionLabel = placeWidget<QLabel>(this, "resolutionLabel", 5, 10, 85, 16);
    resolution = placeWidget<QComboBox>(this, "resolution", 90, 5, 200, 20);
    // Six items, named 256 to 8192 pixels in languageChange. The export derives the side from the
    // item index, so their order must stay.
    for (int item = 0; item < 6; ++item)
        resolution->addItem(QString());
    typeLabel = placeWidget<QLabel>(this, "typeLabel", 5, 36, 85, 15);
    type = placeWidget<QComboBox>(this, "type", 90, 34, 200, 20);
    // Item 0 is the plain texture and item 1 the one with shadows, as languageChange names them.
    type->addItem(QString());
    type->addItem(QString());
    exportButton = placeWidget<QPushButton>(this, "exportButton", 5, 65, 93, 23);
    progressBar = placeWidget<QProgressBar>(this, "progressBar", 105, 65, 185, 21);
    progressBar->setAlignment(Qt::AlignCenter);
    languageChange();

    // Connecting to the virtual slot lets a subclass's override receive the click.
    connect(exportButton, &QPushButton::clicked, this, &TextureExportGUIBase::exportClicked);
}

void TextureExportGUIBase::languageChange()
{
    setWindowTitle(tr("Quorvant - Texture export"));
    resolutionLabel->setText(tr("Resolution:"));
    // The bracketed sizes are side x side x 3 bytes in millions: 1024 x 1024 x 3 = 3145728, shown
    // as 3.1MB.
    resolution->setItemText(0, tr("256x256 (0.2MB)"));
    resolution->setItemText(1, tr("512x512 (0.8MB)"));
    resolution->setItemText(2, tr("1024x1024 (3.1MB)"));
    resolution->setItemText(3, tr("2048x2048 (12.5MB)"));
    resolution->setItemText(4, tr("4096x4096 (50.3MB)"));
    resolution->setItemText(5, tr("8192x8192 (201.3MB)"));
    resolution->setWhatsThis(
        tr("Sets the resolution for the image file. High resolutions only contain more detail "
           "given that the textures were generated in a high resolution as well."));
    typeLabel->setText(tr("Type:"));
    type->setItemText(0, tr("Plain terrain texture"));
    type->setItemText(1, tr("Terrain texture with shadows"));
    type->setWhatsThis(
        tr("Defines, which texture should be exported. \nPlain terrain texture: The textures "
           "without shadows are exported. \nTerrain texture with shadows: The textures with "
           "generated shadows on them are exported."));
    exportButton->setText(tr("Export"));
    exportButton->setToolTip(tr("Export texture"));
    exportButton->setWhatsThis(tr("Opens a dialog in which the output file can be specified "
                                  "and then exports the texture."));
}

void TextureExportGUIBase::exportClicked()
{
    qWarning("TextureExportGUIBase::exportClicked(): Not implemented yet!");
}
