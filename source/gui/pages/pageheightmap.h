// The landscape's heightmap picture as the water, texture, objects and environment pages load it:
// a missing file gets a black 256 x 256 stand-in, saved under its name; a file that exists but is
// no heightmap the 3D engine can build its terrain from is never overwritten, and the caller
// learns why. GUI thread.
#pragma once

#include <QCoreApplication>
#include <QString>

class Image;

class PageHeightmap
{
    Q_DECLARE_TR_FUNCTIONS(PageHeightmap)

public:
    PageHeightmap() = delete;

    static constexpr int fallbackSide = 256;
    // The smallest side a heightmap cut into tiles of 32 cells may have.
    static constexpr int tileSide = 32;

    // Loads landscapePath + "/" + fileName into picture. Returns an empty text when the picture
    // is usable (terrainProblem); otherwise the reason, logged as a warning, with the picture left
    // empty and the file untouched.
    static QString load(const QString& landscapePath, const QString& fileName, Image& picture);
    // The stand-in: 256 x 256, 24 bits, black, every sample at the lowest height.
    static void makeFallback(Image& picture);
    // Why the 3D engine cannot build its terrain from the picture: not square, smaller than 32
    // or a side that is not a power of two; empty when it can.
    static QString terrainProblem(const Image& picture);
    // The message that tells the user the heightmap file cannot be used, and why.
    static QString unusableMessage(const QString& fileName, const QString& problem);
};
