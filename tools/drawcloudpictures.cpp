// Draws the clouds' and the lens flare's data into the enginefiles folder named on the command
// line: "cloud.x", the puff mesh, one square from (-1, -1) to (1, 1) in the plane z = 0 facing -z
// (the side a camera-facing puff turns towards the viewer) whose material names "cloud.png";
// "cloud.png", a soft white puff whose alpha falls off from the centre; and "lensflare.png", a
// warm glare with a bright core, a faint halo ring and rays.
#include "centredpicture.h"
#include "xmeshbuilder.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int puffSide = 128;
constexpr int flareSide = 256;

QImage drawPuff()
{
    // A lumpy rim: the radius wobbles with the angle.
    const auto rim = [](double angle) {
        return 0.9 + 0.05 * std::sin(3 * angle + 0.4) + 0.03 * std::sin(7 * angle);
    };
    return drawSoftPuff(puffSide, rim, 1.5, 255);
}

QImage drawFlare()
{
    return paintCentred(flareSide, [](double dx, double dy) {
        const double r = std::sqrt(dx * dx + dy * dy);
        const double angle = std::atan2(dy, dx);
        const double core = std::exp(-r * r * 18);
        const double glow = std::exp(-r * r * 4) * 0.45;
        const double ring = std::exp(-std::pow((r - 0.72) * 14, 2)) * 0.25;
        const double rays =
            std::pow(std::abs(std::cos(4 * angle)), 24) * std::max(0.0, 1 - r) * 0.35;
        const double alpha = std::clamp(core + glow + ring + rays, 0.0, 1.0);
        const double warm = std::clamp(1 - r, 0.0, 1.0);
        return qRgba(255, int(std::lround(220 + 35 * warm)), int(std::lround(170 + 85 * core)),
                     int(std::lround(255 * alpha)));
    });
}

bool writeCloudMesh(const std::string& path)
{
    XMeshBuilder mesh({"cloud.png"});
    const auto corner = [](float x, float y, float u, float v) {
        return XVertex{x, y, 0, 0, 0, -1, u, v};
    };
    mesh.addQuad(corner(-1, -1, 0, 1), corner(-1, 1, 0, 0), corner(1, 1, 1, 0), corner(1, -1, 1, 1),
                 0, false);
    return mesh.write(path, "cloud");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawcloudpictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool written = folder.mkpath(".") && drawPuff().save(folder.filePath("cloud.png")) &&
                         drawFlare().save(folder.filePath("lensflare.png")) &&
                         writeCloudMesh(folder.filePath("cloud.x").toStdString());
    if (!written) {
        std::fprintf(stderr, "drawcloudpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
