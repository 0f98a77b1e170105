#include "gui/keys3dmode.h"

#include <QLabel>

namespace {

QLabel* addLabel(QWidget* parent, const char* name, QRect geometry, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

} // namespace

Keys3DMode::Keys3DMode(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "Keys3DMode");
    setModal(modal);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(250, 210);
    resize(250, 210);

    const Qt::Alignment leftTop = Qt::AlignLeft | Qt::AlignTop;
    TextLabel1 = addLabel(this, "TextLabel1", QRect(5, 5, 95, 170), leftTop);
    TextLabel2 = addLabel(this, "TextLabel2", QRect(110, 5, 135, 170), leftTop);
    TextLabel3 = addLabel(this, "TextLabel3", QRect(0, 185, 245, 16), Qt::AlignCenter);
    languageChange();
}

void Keys3DMode::languageChange()
{
    setWindowTitle(tr("Keys in 3d mode"));
    TextLabel1->setText(
        tr("ESC\n^\nC\nO\nA or LEFT\nD or RIGHT\nW or UP\nS or DOWN\nR\nF\nM\nN\nB"));
    TextLabel2->setText(tr("Exit 3d mode\nOpen console\nMake screenshot\nToggle walk mode\nStrafe "
                           "left\nStrafe right\nMove forward\nMove backward\nMove up\nMove "
                           "down\nShow minimap\nShow debug output\nSwitch debug output"));
    TextLabel3->setText(tr("Press mouse button to look around"));
}
