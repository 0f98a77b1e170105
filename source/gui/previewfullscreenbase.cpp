/*
 * A bare dialog that takes its object name, modality, size and title from the constructor and has
 * no widgets of its own.
 */
#include "gui/previewfullscreenbase.h"

PreviewFullscreenBase::PreviewFullscreenBase(QWidget* parent, const char* name, bool modal,
                                             Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? name : "PreviewFullscreenBase");
    setModal(modal);
    resize(193, 134);
    setWindowTitle(tr("Fullscreen Preview"));
}
