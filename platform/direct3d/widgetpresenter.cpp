/*
 * Shows frames through a PresenterWidget made as a child of the device window. Without a live
 * window, sizes and positions report 0 and screenContents returns an empty image. Because both
 * pointers are guarded, they read as null once Qt destroys the widgets.
 */
#include "widgetpresenter.h"

#include "presenterwidget.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

WidgetPresenter::WidgetPresenter(QWidget* window) : window(window)
{
    if (window)
        view = new PresenterWidget(window);
}

WidgetPresenter::~WidgetPresenter()
{
    // If the window already destroyed the child, view is null and nothing is deleted.
    delete view.data();
}

void WidgetPresenter::show(const QImage& frame)
{
    if (view)
        view->setFrame(frame);
}

int WidgetPresenter::clientWidth() const
{
    return window ? window->width() : 0;
}

int WidgetPresenter::clientHeight() const
{
    return window ? window->height() : 0;
}

int WidgetPresenter::desktopX() const
{
    return window ? window->mapToGlobal(QPoint(0, 0)).x() : 0;
}

int WidgetPresenter::desktopY() const
{
    return window ? window->mapToGlobal(QPoint(0, 0)).y() : 0;
}

QImage WidgetPresenter::screenContents(int width, int height) const
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return {};
    // Window id 0 grabs from the screen itself, taking the width by height area from its top-left
    // corner.
    return screen->grabWindow(0, 0, 0, width, height).toImage();
}
