// The texture export dialog: joins a landscape's terrain texture tiles, plain or with shadows,
// into one square picture of a chosen size and hands it to the image save dialog. The caller
// runs it modally; each export owns its picture until it ends.
#pragma once

#include "data/image.h"
#include "gui/pages/textureexportguibase.h"

class TextureExportGUI : public TextureExportGUIBase
{
    Q_OBJECT

public:
    // type 0 selects the plain tiles, 1 the tiles with shadows.
    TextureExportGUI(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                     QString folder, int tilesPerSide, int type);

public slots:
    void exportClicked() override;

private:
    QString tilePath(int column, int row) const;
    // False when the picture could not be made.
    bool assemble(Image& output, int side);
    bool refused(int side);

    QString folder;
    int tilesPerSide;
};
