// The 3D page's form: the render target the engine draws into in window mode and the Fullscreen
// and Window buttons. All widgets are owned through the toolkit's parent chain; the slots only
// warn until a subclass implements them.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class PreviewGUIBase : public QWidget
{
    Q_OBJECT

public:
    PreviewGUIBase(QWidget* parent = nullptr, const char* name = nullptr,
                   Qt::WindowFlags flags = {});

    QLabel* renderTarget;
    QPushButton* fullscreen;
    QPushButton* window;

public slots:
    virtual void fullscreenClicked();
    virtual void windowClicked();

private:
    void languageChange();
};
