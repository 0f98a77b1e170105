/*
 * Builds the 3D page's form. The constructor sizes the page, places the render target label and
 * two fixed-size buttons, and sets their texts. It then connects the buttons' clicks to the two
 * virtual slots, which only log a warning at this level.
 */
#include "gui/previewguibase.h"

#include "gui/formplacement.h"

#include <QLabel>
#include <QPushButton>
#include <QtDebug>

PreviewGUIBase::PreviewGUIBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null name falls back to the class name, so the object always has a name.
    setObjectName(name ? name : "PreviewGUIBase");
    resize(501, 479);

    renderTarget = placeWidget<QLabel>(this, "renderTarget", 0, 0, 500, 420);
    renderTarget->setAlignment(Qt::AlignCenter);
    renderTarget->setScaledContents(false);

    fullscreen = placeWidget<QPushButton>(this, "fullscreen", 0, 430, 80, 25);
    fullscreen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    window = placeWidget<QPushButton>(this, "window", 85, 430, 80, 25);
    window->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    window->setDefault(false);
    languageChange();

    // The connections use pointers to virtual members, so a click calls through the virtual table
    // and reaches a subclass override such as PreviewGUI's.
    connect(fullscreen, &QPushButton::clicked, this, &PreviewGUIBase::fullscreenClicked);
    connect(window, &QPushButton::clicked, this, &PreviewGUIBase::windowClicked);
}

void PreviewGUIBase::languageChange()
{
    setWindowTitle(tr("PreviewGUI"));
    setWhatsThis(tr("The 3D-Mode displays the landscape in 3d and allows the user to move around "
                    "freely in it."));
    renderTarget->setText(tr("Choose your render target..."));
    fullscreen->setText(tr("Fullscreen"));
    fullscreen->setWhatsThis(tr("Shows the 3d scene in fullscreen."));
    window->setText(tr("Window"));
    window->setWhatsThis(tr("Shows the 3d scene in this window."));
}

void PreviewGUIBase::fullscreenClicked()
{
    qWarning("PreviewGUIBase::fullscreenClicked(): Not implemented yet!");
}

void PreviewGUIBase::windowClicked()
{
    qWarning("PreviewGUIBase::windowClicked(): Not implemented yet!");
}
