// The child widget that shows a device's last presented frame, scaled to its own size; while it
// lives, presses in its window count for the DirectInput devices. Owned by the device window (Qt
// parent).
#pragma once

#include "inputwindow.h"

#include <QImage>
#include <QWidget>

class PresenterWidget final : public QWidget
{
public:
    explicit PresenterWidget(QWidget* parent);

    void setFrame(const QImage& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage shown;
    InputWindow inputWindow;
};
