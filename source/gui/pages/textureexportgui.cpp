/*
 * Builds the exported terrain picture. It first refuses sizes that the tiles cannot fill, then
 * loads each tile from the folder, scales it to its share of the side and copies its rows into
 * place, advancing the progress bar tile by tile. The finished picture goes to the image save
 * helper. A failed allocation or resize shows a memory message instead.
 */
#include "gui/pages/textureexportgui.h"

#include "gui/guihelpers.h"
#include "gui/helperdialogs.h"
#include "gui/pages/defaultmask.h"
#include "gui/waitcursor.h"

#include <QComboBox>
#include <QFile>
#include <QProgressBar>

#include <cstring>
#include <new>

namespace {

constexpr int smallestSide = 256;

} // namespace

TextureExportGUI::TextureExportGUI(QWidget* parent, const char* name, bool modal,
                                   Qt::WindowFlags flags, QString folder, int tilesPerSide,
                                   int type)
    : TextureExportGUIBase(parent, name, modal, flags), folder(std::move(folder)),
      tilesPerSide(tilesPerSide)
{
    this->type->setCurrentIndex(type);
    progressBar->setValue(0);
}

QString TextureExportGUI::tilePath(int column, int row) const
{
    const QString pattern =
        type->currentIndex() == 0 ? "terrain_tmp_%1_%2.jpg" : "terrain_%1_%2.jpg";
    return folder + "/" + pattern.arg(column).arg(row);
}

void TextureExportGUI::exportClicked()
{
    // Item 0 gives 256, and each further item doubles the side: item 3 gives 2048.
    const int side = smallestSide << resolution->currentIndex();
    if (refused(side))
        return;
    progressBar->reset();
    Image output;
    bool assembled = false;
    {
        WaitCursor waitCursor;
        try {
            assembled = assemble(output, side);
        } catch (const std::bad_alloc&) {
            assembled = false;
        }
    }
    if (!assembled) {
        HelperDialogs::current().information(
            this, tr("Not enough memory for a picture of %1 x %1 pixels!").arg(side));
        return;
    }
    GUIHelpers::saveImage("terraintexture", output, this);
}

bool TextureExportGUI::refused(int side)
{
    if (tilesPerSide < 1) {
        HelperDialogs::current().information(this, tr("The landscape has no texture tiles!"));
        return true;
    }
    // Each tile needs at least one pixel: 300 tiles per side in 256 pixels give 0, and the export
    // is refused.
    if (side / tilesPerSide < 1) {
        HelperDialogs::current().information(
            this,
            tr("%1 tiles per side don't fit into %2 x %2 pixels!").arg(tilesPerSide).arg(side));
        return true;
    }
    return false;
}

bool TextureExportGUI::assemble(Image& output, int side)
{
    if (!output.create(side, side, 24))
        return false;
    const int tileSide = side / tilesPerSide;
    // Each tile adds an equal share of 100; with 3 tiles per side each adds about 11.1. The final
    // setValue(100) covers a float sum that falls short.
    const float step = 100.0f / float(tilesPerSide * tilesPerSide);
    float sum = 0.0f;
    for (int row = 0; row < tilesPerSide; ++row) {
        for (int column = 0; column < tilesPerSide; ++column) {
            Image tile;
            // An unreadable tile file is replaced by defaultMask's picture rather than ending the
            // export.
            if (!tile.load(QFile::encodeName(tilePath(column, row)).toStdString(),
                           Image::Format::Jpeg))
                tile = defaultMask();
            if (!tile.resample(tileSide, tileSide, Image::ResampleMode::Bicubic) ||
                !tile.increaseBpp(24))
                return false;
            // One tile row at 3 bytes per pixel. When side is not a multiple of tilesPerSide (1024
            // over 3 gives 341), the rightmost and bottom pixels of output lie outside every tile.
            const size_t rowBytes = size_t(tileSide) * 3;
            for (int y = 0; y < tileSide; ++y)
                std::memcpy(output.row(row * tileSide + y) + size_t(column) * rowBytes, tile.row(y),
                            rowBytes);
            sum += step;
            progressBar->setValue(int(sum));
        }
    }
    progressBar->setValue(100);
    return true;
}
