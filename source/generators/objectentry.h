// One object of the objects page with the rules of its distribution. The page owns the entry
// and its positions; the object generator reads the rules and replaces the positions.
#pragma once

#include "data/image.h"
#include "generators/objectposition.h"

#include <QString>

#include <vector>

struct ObjectEntry
{
    // The object's name in the landscape (its folder and mask file carry it) and the name of the
    // library folder it was copied from; only the page uses them.
    QString name;
    QString orgName;
    // Grey picture of any size over the landscape: white allows the object, black keeps it away.
    Image mask;
    // Mask pixels per heightmap cell; written when a distribution starts.
    float maskScaleX = 0;
    float maskScaleY = 0;
    // Height band in metres and slope band in degrees.
    int lowestHeight = 0;
    int highestHeight = 0;
    int flattestSlope = 0;
    int steepestSlope = 0;
    // Width of the fading edges of both bands, 0 to 100.
    int smoothness = 0;
    // How often the object occurs, percent.
    int density = 0;
    // Smallest and largest size, percent of the mesh's size.
    int minimalScale = 100;
    int maximalScale = 100;
    // Written from smoothness whenever a pass starts.
    int heightFade = 0;
    int slopeFade = 0;
    // 0 manual, 1 random.
    int distributionType = 1;
    // The places; only the first count are valid.
    std::vector<ObjectPosition> positions;
    // Grey chance of a dynamic object at every heightmap sample.
    Image probability;
    int count = 0;
    // 0 static, 1 dynamic; other values are unknown types.
    int type = 0;
    // The positions or the object's folder changed since the page loaded the entry.
    bool modified = false;

    // The rules a new object of the objects page starts with: everywhere, half as dense as
    // allowed, 80 to 120 % of the mesh's size.
    void setDefaultRules()
    {
        lowestHeight = 0;
        highestHeight = 3000;
        flattestSlope = 0;
        steepestSlope = 90;
        smoothness = 50;
        density = 50;
        minimalScale = 80;
        maximalScale = 120;
    }
};
