// Draws the program's window icon (32 x 32) and the about dialog's banner (300 x 50) into the
// folder named on the command line; the build embeds both into the program.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Sky, sun, two rolling hills and a strip of sea, scaled to the picture's size.
void drawLandscape(QPainter& painter, const QRectF& area)
{
    // Every position is a fraction of the area's width or height, offset from its top left, so one
    // scene fits both the 32 x 32 icon and the 300 x 50 banner. For example, the sun's centre
    // falls at x 24 in the icon and at x 225 in the banner.
    const qreal w = area.width();
    const qreal h = area.height();
    // The gradient runs from top to bottom; below stop 0.7 it keeps its last colour, so the lowest
    // part of the sky is flat.
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(40, 90, 170));
    sky.setColorAt(0.7, QColor(150, 200, 235));
    painter.fillRect(area, sky);

    // The radius comes from the height alone, so the sun stays round on the wide banner: 5.12
    // pixels in the icon, 8 in the banner.
    const qreal sunRadius = h * 0.16;
    // This pen setting also holds for the hills and the sea, so none of them gets an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 215, 90));
    painter.drawEllipse(QPointF(area.left() + w * 0.75, area.top() + h * 0.28), sunRadius,
                        sunRadius);

    QPainterPath farHill(QPointF(area.left(), area.top() + h * 0.7));
    farHill.cubicTo(area.left() + w * 0.25, area.top() + h * 0.35, area.left() + w * 0.45,
                    area.top() + h * 0.45, area.left() + w * 0.7, area.top() + h * 0.62);
    farHill.lineTo(area.left() + w * 0.7, area.bottom());
    farHill.lineTo(area.left(), area.bottom());
    painter.setBrush(QColor(70, 130, 60));
    painter.drawPath(farHill);

    // Drawing order sets the depth: the near hill covers the far one where they overlap, and the
    // sea covers both.
    QPainterPath nearHill(QPointF(area.left() + w * 0.3, area.bottom()));
    nearHill.cubicTo(area.left() + w * 0.5, area.top() + h * 0.5, area.left() + w * 0.8,
                     area.top() + h * 0.55, area.right(), area.top() + h * 0.75);
    nearHill.lineTo(area.right(), area.bottom());
    painter.setBrush(QColor(95, 160, 70));
    painter.drawPath(nearHill);

    painter.setBrush(QColor(30, 80, 150));
    painter.drawRect(QRectF(area.left(), area.top() + h * 0.86, w * 0.45, h * 0.14));
}

QImage drawIcon()
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Insetting by half a pixel puts the 1-pixel outline exactly on the edge pixels. Clipping to
    // this path keeps the corners transparent.
    frame.addRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    painter.setClipPath(frame);
    drawLandscape(painter, QRectF(0, 0, 32, 32));
    // Clipping is switched off before the frame is stroked, so the outer half of the stroke is not
    // cut away.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(20, 40, 70), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    return icon;
}

QImage drawBanner()
{
    // The banner has no alpha channel because drawLandscape fills the whole area with sky first.
    QImage banner(300, 50, QImage::Format_RGB32);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawLandscape(painter, QRectF(0, 0, 300, 50));
    QFont font("Liberation Serif");
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    const QRectF textArea(12, 0, 200, 50);
    // The text is drawn as a translucent dark copy, shifted 1.5 pixels down and right, and then in
    // white on top, which gives it a shadow.
    painter.setPen(QColor(10, 30, 60, 160));
    painter.drawText(textArea.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignVCenter, "Quorvant");
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, "Quorvant");
    return banner;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs a QGuiApplication, so one is built before the argument check.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawpictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The checks short-circuit and stop at the first failure. Failed writes return 1 and wrong
    // usage returns 2.
    if (!folder.mkpath(".") || !drawIcon().save(folder.filePath("quorvant.png")) ||
        !drawBanner().save(folder.filePath("about.png"))) {
        std::fprintf(stderr, "drawpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
