// The window the engine renders into in full screen: a dialog without widgets. The 3D page owns
// the one instance; it has no parent.
#pragma once

#include <QDialog>

class PreviewFullscreenBase : public QDialog
{
    Q_OBJECT

public:
    PreviewFullscreenBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = {});
};
