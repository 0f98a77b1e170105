// The child widget that shows a device's last presented frame, scaled to its own size.
// Owned by the device window (Qt parent).
#pragma once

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
};
