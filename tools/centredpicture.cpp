/*
 * Paints square pictures from centred coordinates one pixel at a time; the puff divides each
 * pixel's distance from the centre by the rim radius at its angle and turns that ratio into white
 * alpha.
 */
#include "centredpicture.h"

#include <cmath>

QImage paintCentred(int side, const std::function<QRgb(double dx, double dy)>& paint)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    // For side 128 the centre is 63.5, so pixel 0 gives -1 and pixel 127 gives 1.
    const double centre = (side - 1) * 0.5;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, paint((x - centre) / centre, (y - centre) / centre));
    return picture;
}

QImage drawSoftPuff(int side, const std::function<double(double angle)>& rim, double falloff,
                    int opacity)
{
    return paintCentred(side, [&](double dx, double dy) {
        const double r = std::sqrt(dx * dx + dy * dy) / rim(std::atan2(dy, dx));
        const double alpha = r >= 1 ? 0 : std::pow(1 - r * r, falloff);
        return qRgba(255, 255, 255, int(std::lround(opacity * alpha)));
    });
}
