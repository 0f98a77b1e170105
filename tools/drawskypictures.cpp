// Draws the sky's data into the folder named on the command line: the sun "sun.png" (a white disc
// with a soft glow, transparent corners), the moon "moon.png" (a grey disc with craters), the star
// "star.png" and its twinkle "star_highlight.png", the sun's sample disc "sunvertices.x" (text .x,
// radius 1 in the plane x = 0, 19 vertices with normals and texture coordinates) and the star list
// "stars.txt" (stars of the upper hemisphere, elements counted from 1). Random choices come from a
// fixed seed, so every build writes the same files.
#include "data/randomgenerator.h"
#include "data/settingsfile.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
constexpr uint32_t moonSeed = 1969;
constexpr uint32_t starSeed = 1603;
constexpr int starCount = 3000;
// Magnitudes as the engine reads them: larger is brighter and bigger, 7 and more at full.
constexpr double faintest = 1.0;
constexpr double brightest = 8.0;

double fraction(RandomGenerator& random)
{
    return double(random.next()) / RandomGenerator::maximum;
}

// A white picture whose alpha (0 to 1) is given for each pixel by its offset from the centre, in
// half sides.
QImage whitePicture(int size, const std::function<double(double, double)>& alphaAt)
{
    QImage picture(size, size, QImage::Format_ARGB32);
    const double half = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double alpha = alphaAt((x + 0.5 - half) / half, (y + 0.5 - half) / half);
            picture.setPixel(x, y,
                             qRgba(255, 255, 255, int(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5)));
        }
    }
    return picture;
}

// Opaque within core, fading to 0 at the edge (1).
QImage radialPicture(int size, double core, double fadePower)
{
    return whitePicture(size, [=](double dx, double dy) {
        const double r = std::hypot(dx, dy);
        return r <= core ? 1.0 : std::pow(std::max(0.0, 1 - (r - core) / (1 - core)), fadePower);
    });
}

// The square shows the sample disc (radius 1) enlarged by half: the disc fills two thirds of it.
QImage drawSun()
{
    return radialPicture(128, 0.62, 2.5);
}

QImage drawMoon()
{
    constexpr int size = 128;
    QImage moon(size, size, QImage::Format_ARGB32);
    moon.fill(Qt::transparent);
    QPainter painter(&moon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(6, 6, size - 12, size - 12);
    QRadialGradient shade(disc.center() - QPointF(14, 14), disc.width() * 0.7);
    shade.setColorAt(0, QColor(250, 250, 244));
    shade.setColorAt(1, QColor(196, 196, 188));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(disc);
    painter.setClipRegion(QRegion(disc.toRect(), QRegion::Ellipse));
    RandomGenerator random(moonSeed);
    for (int i = 0; i < 24; ++i) {
        const double angle = 2 * pi * fraction(random);
        const double distance = disc.width() * 0.45 * std::sqrt(fraction(random));
        const double radius = 3 + 9 * fraction(random) * fraction(random);
        const QPointF centre =
            disc.center() + QPointF(std::cos(angle) * distance, std::sin(angle) * distance);
        painter.setBrush(QColor(150, 150, 146, 90 + int(80 * fraction(random))));
        painter.drawEllipse(centre, radius, radius);
    }
    return moon;
}

QImage drawStar()
{
    return radialPicture(32, 0.25, 2);
}

// A small bright core with four rays.
QImage drawStarHighlight()
{
    return whitePicture(32, [](double dx, double dy) {
        dx = std::fabs(dx);
        dy = std::fabs(dy);
        const double core = std::max(0.0, 1 - std::hypot(dx, dy) / 0.35);
        const double rays =
            std::max(0.0, 1 - std::hypot(dx * 8, dy)) + std::max(0.0, 1 - std::hypot(dx, dy * 8));
        return core + rays;
    });
}

// A centre, an inner ring of 6 at radius 0.5 and an outer ring of 12 at radius 1: 19 points
// spread evenly over the disc, joined into 24 triangles.
bool writeSunVertices(const std::string& path)
{
    std::vector<std::array<double, 2>> points = {{0, 0}};
    for (int i = 0; i < 6; ++i)
        points.push_back({0.5 * std::cos(i * pi / 3), 0.5 * std::sin(i * pi / 3)});
    for (int j = 0; j < 12; ++j)
        points.push_back({std::cos(j * pi / 6), std::sin(j * pi / 6)});
    auto inner = [](int i) { return 1 + i % 6; };
    auto outer = [](int j) { return 7 + j % 12; };
    std::vector<std::array<int, 3>> faces;
    for (int i = 0; i < 6; ++i)
        faces.push_back({0, inner(i + 1), inner(i)});
    for (int i = 0; i < 6; ++i) {
        faces.push_back({inner(i), outer(2 * i + 1), outer(2 * i)});
        faces.push_back({inner(i), inner(i + 1), outer(2 * i + 1)});
        faces.push_back({inner(i + 1), outer(2 * i + 2), outer(2 * i + 1)});
    }

    std::ofstream file(path, std::ios::binary);
    char line[128];
    auto list = [&](size_t count, auto&& writeItem) {
        file << "  " << count << ";\r\n";
        for (size_t k = 0; k < count; ++k) {
            writeItem(k);
            file << (k + 1 < count ? ",\r\n" : ";\r\n");
        }
    };
    auto writeFaces = [&] {
        list(faces.size(), [&](size_t k) {
            file << "  3;" << faces[k][0] << "," << faces[k][1] << "," << faces[k][2] << ";";
        });
    };
    file << "xof 0303txt 0032\r\n\r\nMesh sunVertices {\r\n";
    // The disc lies in the plane x = 0 with y and z its two axes.
    list(points.size(), [&](size_t k) {
        std::snprintf(line, sizeof line, "  0.000000;%.6f;%.6f;", points[k][0], points[k][1]);
        file << line;
    });
    writeFaces();
    file << "  MeshNormals {\r\n";
    list(points.size(), [&](size_t) { file << "  -1.000000;0.000000;0.000000;"; });
    writeFaces();
    file << "  }\r\n  MeshTextureCoords {\r\n";
    list(points.size(), [&](size_t k) {
        std::snprintf(line, sizeof line, "  %.6f;%.6f;", 0.5 + 0.5 * points[k][1],
                      0.5 - 0.5 * points[k][0]);
        file << line;
    });
    file << "  }\r\n}\r\n";
    return bool(file.flush());
}

// Directions evenly over the upper hemisphere (the sine of the height uniform), most stars faint.
bool writeStars(const std::string& path)
{
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeWrite) || !file.writeGroupBegin("stars"))
        return false;
    RandomGenerator random(starSeed);
    for (int i = 1; i <= starCount; ++i) {
        const double ra = 2 * pi * fraction(random);
        const double dec = std::asin(std::max(0.001, fraction(random)));
        const double mag = faintest + (brightest - faintest) * std::pow(fraction(random), 3);
        if (!file.writeElementBegin(i) || !file.writeFloat("ra", float(ra)) ||
            !file.writeFloat("dec", float(dec)) || !file.writeFloat("mag", float(mag)) ||
            !file.writeElementEnd())
            return false;
    }
    return file.writeGroupEnd() && file.close();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawskypictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    auto pathOf = [&](const char* name) { return folder.filePath(name).toStdString(); };
    const bool written = folder.mkpath(".") && drawSun().save(folder.filePath("sun.png")) &&
                         drawMoon().save(folder.filePath("moon.png")) &&
                         drawStar().save(folder.filePath("star.png")) &&
                         drawStarHighlight().save(folder.filePath("star_highlight.png")) &&
                         writeSunVertices(pathOf("sunvertices.x")) &&
                         writeStars(pathOf("stars.txt"));
    if (!written) {
        std::fprintf(stderr, "drawskypictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
