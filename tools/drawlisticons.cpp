// Draws the 17 x 17 two-colour icons of a list's tool buttons into the folder named on the
// command line (the build embeds them): a plus sign (add), a minus sign (remove), a letter R
// (rename), an arrow up and an arrow down (move).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int iconSide = 17;

QImage drawIcon(const std::function<void(QPainter&)>& glyph)
{
    QImage icon(iconSide, iconSide, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    glyph(painter);
    return icon;
}

void drawPlus(QPainter& painter)
{
    painter.drawRect(7, 3, 3, 11);
    painter.drawRect(3, 7, 11, 3);
}

void drawMinus(QPainter& painter)
{
    painter.drawRect(3, 7, 11, 3);
}

void drawLetterR(QPainter& painter)
{
    painter.setPen(Qt::black);
    QFont font("Liberation Sans");
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, iconSide, iconSide), Qt::AlignCenter, "R");
}

void drawArrow(QPainter& painter, bool up)
{
    const int tipY = up ? 2 : 14;
    const int baseY = up ? 9 : 7;
    painter.drawPolygon(QPolygon({{8, tipY}, {2, baseY}, {14, baseY}}));
    painter.drawRect(6, up ? 9 : 2, 5, 6);
}

struct Icon
{
    const char* file;
    std::function<void(QPainter&)> glyph;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawlisticons <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::vector<Icon> icons = {
        {"listadd.png", drawPlus},
        {"listremove.png", drawMinus},
        {"listrename.png", drawLetterR},
        {"listup.png", [](QPainter& p) { drawArrow(p, true); }},
        {"listdown.png", [](QPainter& p) { drawArrow(p, false); }},
    };
    bool written = folder.mkpath(".");
    for (const Icon& icon : icons)
        written = written && drawIcon(icon.glyph).save(folder.filePath(icon.file));
    if (!written) {
        std::fprintf(stderr, "drawlisticons: cannot write the icons\n");
        return 1;
    }
    return 0;
}
