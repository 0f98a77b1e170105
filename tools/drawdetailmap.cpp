// Draws the terrain's default detail map "default.jpg" into the folder named on the command line:
// 256 x 256 grey pixels of mild, seamlessly repeating noise whose mean grey is 127.5, so that the
// terrain's signed add leaves the ground's colour unchanged on average. Checks the written file.
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int side = 256;
constexpr double meanGrey = 127.5;

// Value noise on a lattice of cells x cells points that wraps around, so the picture tiles.
class PeriodicNoise
{
public:
    PeriodicNoise(int cells, uint32_t seed) : cells(cells), values(size_t(cells * cells))
    {
        for (double& value : values) {
            seed = seed * 1664525u + 1013904223u;
            value = double(seed >> 8) / double(1 << 24) * 2 - 1;
        }
    }

    // -1 to 1 at pixel (x, y) of a side x side picture.
    double at(int x, int y) const
    {
        const double u = double(x) * cells / side, v = double(y) * cells / side;
        const int i = int(u), j = int(v);
        const double fu = smooth(u - i), fv = smooth(v - j);
        const double top = mix(lattice(i, j), lattice(i + 1, j), fu);
        const double bottom = mix(lattice(i, j + 1), lattice(i + 1, j + 1), fu);
        return mix(top, bottom, fv);
    }

private:
    static double smooth(double t) { return (1 - std::cos(t * std::numbers::pi)) / 2; }
    static double mix(double a, double b, double t) { return a + (b - a) * t; }
    double lattice(int i, int j) const { return values[size_t(i % cells + cells * (j % cells))]; }

    int cells;
    std::vector<double> values;
};

QImage drawDetailMap()
{
    const PeriodicNoise coarse(16, 17), fine(64, 29);
    std::vector<double> grey(size_t(side * side));
    double sum = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double value = 14 * coarse.at(x, y) + 7 * fine.at(x, y);
            grey[size_t(x + side * y)] = value;
            sum += value;
        }
    }
    const double shift = meanGrey - sum / double(grey.size());
    QImage picture(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double value = std::clamp(grey[size_t(x + side * y)] + shift, 0.0, 255.0);
            picture.scanLine(y)[x] = uint8_t(std::lround(value));
        }
    }
    return picture;
}

double meanOf(const QImage& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += qGray(picture.pixel(x, y));
    return sum / double(picture.width() * picture.height());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawdetailmap <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString path = folder.filePath("default.jpg");
    if (!folder.mkpath(".") || !drawDetailMap().save(path, "JPG", 100)) {
        std::fprintf(stderr, "drawdetailmap: cannot write into %s\n", argv[1]);
        return 1;
    }
    const double mean = meanOf(QImage(path));
    if (mean < 127 || mean > 128) {
        std::fprintf(stderr, "drawdetailmap: mean grey %.2f is not neutral\n", mean);
        return 1;
    }
    return 0;
}
