// Presents frames by painting them in a child widget that fills the device window. The child
// belongs to the window; the presenter only keeps a guarded pointer to it.
#pragma once

#include "presenter.h"

#include <QPointer>

class QWidget;
class PresenterWidget;

class WidgetPresenter final : public Presenter
{
public:
    explicit WidgetPresenter(QWidget* window);
    ~WidgetPresenter() override;

    void show(const QImage& frame) override;
    int clientWidth() const override;
    int clientHeight() const override;
    int desktopX() const override;
    int desktopY() const override;
    QImage screenContents(int width, int height) const override;

private:
    QPointer<QWidget> window;
    QPointer<PresenterWidget> view;
};
