// Draws the map preview's tool pictures: the five 17 x 17 tool icons and the texture export
// dialog's 32 x 32 window icon into the picture folder (the build embeds them), and the five
// cursors as bitmap and mask files into the cursor folder. Cursor files follow the toolkit's
// bitmap convention: black bits are set bits; a set mask bit makes the pixel opaque, where a
// set picture bit draws black and a clear one white.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int iconSide = 17;
constexpr int cursorSide = 32;

// Draws one glyph in black; filled draws its whole silhouette, otherwise only its ink.
using Glyph = std::function<void(QPainter&, bool filled)>;

void drawArrowHead(QPainter& painter, QPoint tip, QPoint direction)
{
    const QPoint side(direction.y(), direction.x());
    const QPoint base = tip - direction * 3;
    painter.drawPolygon(QPolygon({tip, base + side * 3, base - side * 3}));
}

void drawFourWayArrow(QPainter& painter, bool filled)
{
    painter.setBrush(Qt::black);
    if (filled)
        painter.drawRect(5, 5, 6, 6);
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    drawArrowHead(painter, {8, 0}, {0, -1});
    drawArrowHead(painter, {8, 16}, {0, 1});
    drawArrowHead(painter, {0, 8}, {-1, 0});
    drawArrowHead(painter, {16, 8}, {1, 0});
}

void drawMagnifier(QPainter& painter, bool filled, bool plus)
{
    painter.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QPoint(6, 6), 5, 5);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({{10, 9}, {16, 15}, {15, 16}, {9, 10}}));
    painter.drawLine(4, 6, 8, 6);
    if (plus)
        painter.drawLine(6, 4, 6, 8);
}

void drawPen(QPainter& painter, bool filled)
{
    painter.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    painter.drawPolygon(QPolygon({{1, 14}, {2, 10}, {12, 0}, {15, 3}, {5, 13}}));
    painter.drawLine(2, 10, 5, 13);
    painter.drawLine(10, 2, 13, 5);
}

void drawRubber(QPainter& painter, bool filled)
{
    painter.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    painter.drawPolygon(QPolygon({{0, 10}, {9, 1}, {15, 7}, {6, 16}}));
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({{0, 10}, {4, 6}, {10, 12}, {6, 16}}));
}

QImage drawGlyph(const Glyph& glyph, int side, bool filled)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    glyph(painter, filled);
    return picture;
}

bool isInk(const QImage& picture, int x, int y)
{
    return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
           qAlpha(picture.pixel(x, y)) > 127;
}

// A one-bit picture of the given size: black where set says so, white elsewhere.
QImage monochrome(int side, const std::function<bool(int, int)>& set)
{
    QImage picture(side, side, QImage::Format_Mono);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, set(x, y) ? 1 : 0);
    return picture;
}

bool writeCursor(const QDir& folder, const QString& name, const Glyph& glyph)
{
    const QImage ink = drawGlyph(glyph, cursorSide, false);
    const QImage silhouette = drawGlyph(glyph, cursorSide, true);
    // The mask reaches one pixel beyond the silhouette, so a white rim shows the cursor on
    // dark maps.
    const auto covered = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isInk(silhouette, x + dx, y + dy))
                    return true;
        return false;
    };
    return monochrome(cursorSide, [&](int x, int y) { return isInk(ink, x, y); })
               .save(folder.filePath(name + ".bmp"), "BMP") &&
           monochrome(cursorSide, covered).save(folder.filePath(name + "_mask.bmp"), "BMP");
}

QImage drawExportIcon()
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    const QColor tiles[4] = {QColor(95, 160, 70), QColor(70, 130, 60), QColor(180, 160, 110),
                             QColor(30, 80, 150)};
    for (int i = 0; i < 4; ++i)
        painter.fillRect(2 + (i % 2) * 11, 2 + (i / 2) * 11, 11, 11, tiles[i]);
    painter.setPen(QColor(20, 40, 70));
    painter.drawRect(1, 1, 22, 22);
    painter.drawLine(12, 1, 12, 23);
    painter.drawLine(1, 12, 23, 12);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    QPainterPath arrow;
    arrow.addPolygon(QPolygonF({QPointF(17, 24), QPointF(24, 17), QPointF(26, 19), QPointF(31, 14),
                                QPointF(31, 31), QPointF(14, 31), QPointF(19, 26)}));
    painter.drawPath(arrow);
    return icon;
}

struct Tool
{
    const char* icon;
    const char* cursor;
    Glyph glyph;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: drawguicursors <picture folder> <cursor folder>\n");
        return 2;
    }
    const QDir pictures(QString::fromLocal8Bit(argv[1]));
    const QDir cursors(QString::fromLocal8Bit(argv[2]));
    const std::vector<Tool> tools = {
        {"hand.png", "handcursor", drawFourWayArrow},
        {"zoom.png", "zoomcursor", [](QPainter& p, bool f) { drawMagnifier(p, f, true); }},
        {"unzoom.png", "unzoomcursor", [](QPainter& p, bool f) { drawMagnifier(p, f, false); }},
        {"pen.png", "pencursor", drawPen},
        {"rubber.png", "rubbercursor", drawRubber},
    };
    bool written = pictures.mkpath(".") && cursors.mkpath(".") &&
                   drawExportIcon().save(pictures.filePath("textureexport.png"));
    for (const Tool& tool : tools) {
        written = written &&
                  drawGlyph(tool.glyph, iconSide, false).save(pictures.filePath(tool.icon)) &&
                  writeCursor(cursors, tool.cursor, tool.glyph);
    }
    if (!written) {
        std::fprintf(stderr, "drawguicursors: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
