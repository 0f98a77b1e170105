/*
 * Builds the key-help dialog in code: a fixed 250 by 210 window with two top-aligned multi-line
 * labels side by side and a centred hint line below. languageChange() sets their texts once the
 * labels exist.
 */
#include "gui/keys3dmode.h"

#include "gui/formplacement.h"

#include <QLabel>

Keys3DMode::Keys3DMode(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "Keys3DMode");
    setModal(modal);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(250, 210);
    resize(250, 210);

    TextLabel1 = placeWidget<QLabel>(this, "TextLabel1", 5, 5, 95, 170);
    TextLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextLabel2 = placeWidget<QLabel>(this, "TextLabel2", 110, 5, 135, 170);
    TextLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextLabel3 = placeWidget<QLabel>(this, "TextLabel3", 0, 185, 245, 16);
    TextLabel3->setAlignment(Qt::AlignCenter);
    languageChange();
}

void Keys3DMode::languageChange()
{
    setWindowTitle(tr("Keys in 3d mode"));
    // Line n of this text is the key for line n of TextLabel2's text; both hold thirteen lines, so
    // an edit or translation of one needs the same line changed in the other.
    TextLabel1->setText(
        tr("ESC\n^\nC\nO\nA or LEFT\nD or RIGHT\nW or UP\nS or DOWN\nR\nF\nM\nN\nB"));
    TextLabel2->setText(tr("Exit 3d mode\nOpen console\nMake screenshot\nToggle walk mode\nStrafe "
                           "left\nStrafe right\nMove forward\nMove backward\nMove up\nMove "
                           "down\nShow minimap\nShow debug output\nSwitch debug output"));
    TextLabel3->setText(tr("Press mouse button to look around"));
}
