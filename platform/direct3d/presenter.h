// Where a device's presented frames go. The widget presenter paints them inside the device
// window; other paths (a direct OpenGL window) can implement the same interface.
#pragma once

class QImage;

class Presenter
{
public:
    virtual ~Presenter() = default;
    // Shows the frame; nothing happens once the window is gone.
    virtual void show(const QImage& frame) = 0;
    // The client size of the device window in pixels; 0x0 when the window is gone.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    // The window's top-left corner on the desktop.
    virtual int desktopX() const = 0;
    virtual int desktopY() const = 0;
    // What the screen of the window shows in the width x height pixels at the desktop's
    // origin; a null image where the window system lets no program read the screen.
    virtual QImage screenContents(int width, int height) const = 0;
};
