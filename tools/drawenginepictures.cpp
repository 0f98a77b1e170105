// Draws the engine's pictures into the folder named on the command line: the minimap's camera
// arrow "minimap_arrow.png" (64 x 64 RGBA, transparent around an arrow pointing to the top).
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

namespace {

// The arrow's tip lies at the picture's top edge, which the minimap turns to the camera's heading.
QImage drawMinimapArrow()
{
    QImage arrow(64, 64, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF outline({{32, 3}, {57, 59}, {32, 45}, {7, 59}});
    painter.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(230, 40, 30));
    painter.drawPolygon(outline);
    return arrow;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawenginepictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".") || !drawMinimapArrow().save(folder.filePath("minimap_arrow.png"))) {
        std::fprintf(stderr, "drawenginepictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
