// Draws the rivers' and particles' data into the enginefiles folder named on the command line:
// "riverstream.jpg", the stream texture whose streaks run along v and repeat seamlessly in both
// directions; "watersteam.png", a soft white puff whose alpha falls off from the centre; and
// "particle.x", the particle mesh: one square from (-1, -1) to (1, 1) in the plane z = 0, facing
// -z, the side a camera-facing particle turns towards the viewer.
#include "centredpicture.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

namespace {

constexpr double pi = std::numbers::pi;
constexpr int streamSide = 256;
constexpr int puffSide = 64;

struct Streak
{
    int periodsU, periodsV;
    double weight, phase;
};

// Many narrow ripples across the stream (u), each slowly swelling along it (v): whole periods
// on both axes keep the picture tileable.
constexpr std::array<Streak, 7> streaks = {{{9, 1, 1.0, 0.3},
                                            {14, 2, 0.8, 1.9},
                                            {23, 1, 0.6, 4.1},
                                            {31, 3, 0.5, 2.6},
                                            {5, 2, 0.7, 5.3},
                                            {41, 1, 0.35, 0.8},
                                            {57, 4, 0.25, 3.7}}};

double streakAt(int x, int y)
{
    const double u = double(x) / streamSide;
    const double v = double(y) / streamSide;
    double sum = 0, total = 0;
    for (const Streak& streak : streaks) {
        // A sharpened cosine across the stream makes thin bright lines.
        const double across =
            std::pow(0.5 + 0.5 * std::cos(2 * pi * streak.periodsU * u + streak.phase), 6);
        const double along =
            0.55 + 0.45 * std::sin(2 * pi * streak.periodsV * v + streak.phase * 1.7 + 4 * u);
        sum += streak.weight * across * along;
        total += streak.weight;
    }
    return std::clamp(2.2 * sum / total, 0.0, 1.0);
}

QImage drawStream()
{
    QImage picture(streamSide, streamSide, QImage::Format_RGB32);
    for (int y = 0; y < streamSide; ++y) {
        for (int x = 0; x < streamSide; ++x) {
            // Grey-green water between the streaks, white foam on them.
            const double foam = streakAt(x, y);
            picture.setPixel(x, y,
                             qRgb(int(std::lround(70 + 180 * foam)),
                                  int(std::lround(96 + 156 * foam)),
                                  int(std::lround(104 + 150 * foam))));
        }
    }
    return picture;
}

QImage drawPuff()
{
    // A ragged rim: the radius wobbles with the angle.
    const auto rim = [](double angle) {
        return 0.85 + 0.03 * std::sin(5 * angle) + 0.02 * std::sin(9 * angle + 1);
    };
    return drawSoftPuff(puffSide, rim, 2, 230);
}

bool writeParticleMesh(const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    file << "xof 0303txt 0032\r\n\r\n"
            "Mesh particle {\r\n"
            "  4;\r\n  -1.000000;-1.000000;0.000000;,\r\n  -1.000000;1.000000;0.000000;,\r\n"
            "  1.000000;1.000000;0.000000;,\r\n  1.000000;-1.000000;0.000000;;\r\n"
            "  2;\r\n  3;0,1,2;,\r\n  3;0,2,3;;\r\n"
            "  MeshNormals {\r\n"
            "    4;\r\n    0.000000;0.000000;-1.000000;,\r\n    0.000000;0.000000;-1.000000;,\r\n"
            "    0.000000;0.000000;-1.000000;,\r\n    0.000000;0.000000;-1.000000;;\r\n"
            "    2;\r\n    3;0,1,2;,\r\n    3;0,2,3;;\r\n"
            "  }\r\n"
            "  MeshTextureCoords {\r\n"
            "    4;\r\n    0.000000;1.000000;,\r\n    0.000000;0.000000;,\r\n"
            "    1.000000;0.000000;,\r\n    1.000000;1.000000;;\r\n"
            "  }\r\n"
            "  MeshMaterialList {\r\n"
            "    1;\r\n    2;\r\n    0,\r\n    0;;\r\n"
            "    Material {\r\n"
            "      1.000000;1.000000;1.000000;1.000000;;\r\n      0.000000;\r\n"
            "      0.000000;0.000000;0.000000;;\r\n      0.000000;0.000000;0.000000;;\r\n"
            "    }\r\n"
            "  }\r\n"
            "}\r\n";
    return bool(file.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawriverpictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool written = folder.mkpath(".") &&
                         drawStream().save(folder.filePath("riverstream.jpg"), "JPG", 95) &&
                         drawPuff().save(folder.filePath("watersteam.png")) &&
                         writeParticleMesh(folder.filePath("particle.x").toStdString());
    if (!written) {
        std::fprintf(stderr, "drawriverpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
