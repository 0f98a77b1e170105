// Tool helper: pictures drawn around their centre, such as puffs and glares.
#pragma once

#include <QImage>

#include <functional>

// A side x side ARGB picture whose every pixel the paint gives from its place: dx and dy run from
// -1 at the left and top edges to 1 at the right and bottom edges.
QImage paintCentred(int side, const std::function<QRgb(double dx, double dy)>& paint);

// A soft white puff: its alpha, opacity at the centre, falls off as (1 - r^2)^falloff to nothing
// at the rim, whose radius the rim function gives for the angle.
QImage drawSoftPuff(int side, const std::function<double(double angle)>& rim, double falloff,
                    int opacity);
