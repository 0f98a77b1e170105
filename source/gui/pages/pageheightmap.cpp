/*
 * Loads, checks or creates the landscape's heightmap. load returns an empty text for a usable
 * picture and a user message otherwise; terrainProblem holds the shape rules.
 */
#include "gui/pages/pageheightmap.h"

#include "data/image.h"
#include "gui/guilog.h"

#include <QFile>
#include <QFileInfo>

void PageHeightmap::makeFallback(Image& picture)
{
    picture.create(fallbackSide, fallbackSide, 24);
}

QString PageHeightmap::load(const QString& landscapePath, const QString& fileName, Image& picture)
{
    const QString path = landscapePath + "/" + fileName;
    if (!QFileInfo::exists(path)) {
        makeFallback(picture);
        if (!picture.save(QFile::encodeName(path).toStdString(), Image::Format::Png))
            LOG_GUI_WARNING("Can't write the heightmap " + path);
        return QString();
    }
    QString problem;
    if (!picture.load(QFile::encodeName(path).toStdString()))
        problem = tr("it cannot be read (%1)").arg(QString::fromStdString(picture.lastError()));
    else
        problem = terrainProblem(picture);
    if (problem.isEmpty())
        return problem;
    // The rejected picture is emptied, so the caller cannot work on it.
    picture = Image();
    LOG_GUI_WARNING("Unusable heightmap " + path + ": " + problem);
    return unusableMessage(fileName, problem);
}

QString PageHeightmap::terrainProblem(const Image& picture)
{
    if (picture.width() != picture.height())
        return tr("it is not square (%1 x %2 pixels)").arg(picture.width()).arg(picture.height());
    const int side = picture.width();
    // Checked before the power-of-two test, which a side of 0 would pass, since 0 & -1 is 0.
    if (side < tileSide)
        return tr("it is smaller than %1 x %1 pixels").arg(tileSide);
    // side & (side - 1) clears the lowest set bit, so the result is 0 only for a power of two: 64
    // & 63 is 0 and is accepted, while 96 & 95 is 64 and is rejected.
    if ((side & (side - 1)) != 0)
        return tr("its side of %1 pixels is not a power of two").arg(side);
    return QString();
}

QString PageHeightmap::unusableMessage(const QString& fileName, const QString& problem)
{
    return tr("The heightmap \"%1\" is unusable: %2.\nPlease generate or import a new one at "
              "\"Topography\".")
        .arg(fileName, problem);
}
