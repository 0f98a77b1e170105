// Draws the shadow preview's icons into the folder named on the command line: the sun "sun.png"
// (a yellow disc with rays) and the moon "moon.png" (a pale sickle), 32 x 32 pixels each with
// transparent surroundings.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Each icon is a 32 x 32 square, so the centre used below is (16, 16).
constexpr int side = 32;

// Format_ARGB32 is filled with transparent pixels so that everything outside the painted shapes
// stays see-through; a format without alpha would lose the transparent surroundings.
QImage transparentPicture()
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

QImage sunPicture()
{
    QImage picture = transparentPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    painter.setPen(QPen(QColor(255, 200, 0), 2, Qt::SolidLine, Qt::RoundCap));
    // Eight rays 45 degrees apart, each a line from radius 10 to 15. The round cap of the 2-pixel
    // pen adds 1, so each ray reaches radius 16, the picture's edge. The rays start clear of the
    // disc, whose radius is 8 plus half a pen.
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * std::numbers::pi / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * 10, centre + direction * 15);
    }
    painter.setPen(QPen(QColor(230, 150, 0), 1));
    painter.setBrush(QColor(255, 230, 40));
    painter.drawEllipse(centre, 8, 8);
    return picture;
}

QImage moonPicture()
{
    QImage picture = transparentPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(QPointF(side / 2.0, side / 2.0), 13, 13);
    QPainterPath bite;
    // The bite is shifted 8 right and 4 up with radius 12. Its leftmost point is 16 + 8 - 12 = 12,
    // while the disc reaches x = 3, so subtracting it leaves a sickle open to the upper right.
    bite.addEllipse(QPointF(side / 2.0 + 8, side / 2.0 - 4), 12, 12);
    painter.setPen(QPen(QColor(150, 160, 190), 1));
    painter.setBrush(QColor(225, 230, 245));
    painter.drawPath(disc.subtracted(bite));
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawshadowicons <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents and succeeds if the folder exists. The || chain stops at
    // the first failure, so the moon is not drawn once the sun could not be saved.
    if (!QDir().mkpath(folder.path()) || !sunPicture().save(folder.filePath("sun.png"), "PNG") ||
        !moonPicture().save(folder.filePath("moon.png"), "PNG")) {
        std::fprintf(stderr, "drawshadowicons: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
