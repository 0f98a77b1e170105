// Draws the ground texture library and the extra detail maps: six 256 x 256 colour pictures that
// repeat seamlessly (grass, rock, sand, snow, earth, gravel) into the folder named first, and
// three grey detail maps of mean grey near 127 (fine, rough, pebbles) into the folder named
// second. Every picture comes from a fixed seed, so each build draws the same files.
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Field, Cells, paint and greyDetail all share this side, and wrap folds every index back into it.
constexpr int side = 256;

// A side x side field of values that wraps at its edges, so its pictures tile.
class Field
{
public:
    Field() : values(size_t(side * side), 0.0) {}

    // Both coordinates wrap, so at(-1, 0) reads (255, 0); the blurs and the ripple lookups rely on
    // this to tile.
    double& at(int x, int y) { return values[size_t(wrap(x) + side * wrap(y))]; }
    double at(int x, int y) const { return values[size_t(wrap(x) + side * wrap(y))]; }

    // White noise from -1 to 1.
    static Field noise(uint32_t& seed)
    {
        // The seed is advanced through the reference, so each further noise call in one drawer
        // gives a different field from the same starting seed.
        Field field;
        for (double& value : field.values)
            value = nextRandom(seed) * 2 - 1;
        return field;
    }

    // Three wrapped box blurs along x and y by radius pixels come near a Gaussian blur.
    Field blurred(int radiusX, int radiusY) const
    {
        Field field = *this;
        for (int pass = 0; pass < 3; ++pass) {
            // A radius below 1 leaves that axis alone, so grass blades blurred(0, 3) smear only
            // along y into vertical streaks.
            field = field.boxBlur(radiusX, true);
            field = field.boxBlur(radiusY, false);
        }
        // Averaging shrinks the noise's spread, so the result is stretched back to -1 to 1 and the
        // weights in the drawers keep their meaning.
        return field.normalised();
    }

    // Scaled to -1 to 1.
    Field normalised() const
    {
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        // The floor on the range stops a constant field from dividing by zero; it then maps wholly
        // to -1.
        const double range = std::max(*highest - *lowest, 1e-9);
        Field field;
        for (size_t i = 0; i < values.size(); ++i)
            field.values[i] = (values[i] - *lowest) / range * 2 - 1;
        return field;
    }

    static double nextRandom(uint32_t& seed)
    {
        // The seed steps as a linear congruential generator; bits 8 to 31 of the new state give 24
        // bits, divided by 2^24 into [0, 1), never reaching 1.
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffffff) / double(0x1000000);
    }

private:
    // Adding side before the second modulo keeps negative indices in range: wrap(-1) = ((-1 % 256)
    // + 256) % 256 = 255.
    static int wrap(int i) { return ((i % side) + side) % side; }

    Field boxBlur(int radius, bool alongX) const
    {
        if (radius < 1)
            return *this;
        Field field;
        // The window holds 2r + 1 samples, so radius 1 averages 3 and radius 20 averages 41.
        const double width = 2.0 * radius + 1;
        for (int line = 0; line < side; ++line) {
            auto sample = [&](int i) { return alongX ? at(i, line) : at(line, i); };
            // The first window runs from -radius to radius and wraps to the far edge; each step
            // then adds the sample entering at i + radius + 1 and drops the one leaving at i -
            // radius, so a line costs the same at any radius.
            double sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += sample(i);
            for (int i = 0; i < side; ++i) {
                (alongX ? field.at(i, line) : field.at(line, i)) = sum / width;
                sum += sample(i + radius + 1) - sample(i - radius);
            }
        }
        return field;
    }

    std::vector<double> values;
};

// Distance from each pixel to the nearest of count random points, wrapped, 0 to 1, with the
// number of the nearest point: stones and pebbles.
struct Cells
{
    Field distance;
    // Every pixel's owner starts at point 0 and is overwritten by the nearest point found.
    std::vector<int> owner = std::vector<int>(size_t(side * side));
    std::vector<double> shade;

    Cells(int count, uint32_t& seed)
    {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < count; ++i) {
            points.emplace_back(Field::nextRandom(seed) * side, Field::nextRandom(seed) * side);
            shade.push_back(Field::nextRandom(seed));
        }
        // The typical spacing between points: for 160 points it is 256 / sqrt(160), about 20.2
        // pixels, and distances are divided by it and capped at 1.
        const double cell = side / std::sqrt(double(count));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                double nearest = 1e9;
                for (int i = 0; i < count; ++i) {
                    double dx = std::abs(x - points[size_t(i)].first);
                    double dy = std::abs(y - points[size_t(i)].second);
                    // The shorter way round the wrapped picture counts: a point at x 250 seen from
                    // pixel 2 gives dx 248, which becomes 8.
                    dx = std::min(dx, side - dx);
                    dy = std::min(dy, side - dy);
                    const double d = std::sqrt(dx * dx + dy * dy);
                    // The strict comparison keeps the lower-numbered point when two are equally
                    // near.
                    if (d < nearest) {
                        nearest = d;
                        owner[size_t(x + side * y)] = i;
                    }
                }
                distance.at(x, y) = std::min(nearest / cell, 1.0);
            }
    }

    // The shade of the pixel's nearest point, in [0, 1).
    double shadeAt(int x, int y) const { return shade[size_t(owner[size_t(x + side * y)])]; }
};

struct Colour
{
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t)
{
    // The blend factor is clamped, so any t outside 0 to 1 gives one end colour rather than a
    // colour beyond it.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(Colour c, double factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

using Painter = std::function<Colour(int x, int y)>;

QImage paint(const Painter& painter)
{
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Colour c = painter(x, y);
            // Light factors above 1 can push a channel past 255; it is clamped and rounded instead
            // of wrapping.
            auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
            picture.setPixel(x, y, qRgb(channel(c.r), channel(c.g), channel(c.b)));
        }
    return picture;
}

QImage drawGrass(uint32_t seed)
{
    const Field patches = Field::noise(seed).blurred(20, 20);
    const Field blades = Field::noise(seed).blurred(0, 3);
    const Field tips = Field::noise(seed).blurred(1, 1);
    return paint([&](int x, int y) {
        // Patches run from -1 to 1, so the blend factor runs from 0 to 1 between the dark and
        // light greens.
        const Colour base = mix({58, 92, 30}, {96, 132, 44}, 0.5 + 0.5 * patches.at(x, y));
        const double light = 1 + 0.22 * blades.at(x, y) + 0.08 * tips.at(x, y);
        return scaled(base, light);
    });
}

QImage drawRock(uint32_t seed)
{
    const Field coarse = Field::noise(seed).blurred(14, 14);
    const Field medium = Field::noise(seed).blurred(4, 4);
    const Field grain = Field::noise(seed).blurred(1, 1);
    const Field veins = Field::noise(seed).blurred(8, 8);
    return paint([&](int x, int y) {
        // The small power rises steeply from zero, so only thin lines where the veins cross zero
        // go dark: |v| 0.01 gives about 0.2, and the grey drops by about 44.
        const double crack = std::pow(std::abs(veins.at(x, y)), 0.35);
        const double grey = 118 + 30 * coarse.at(x, y) + 16 * medium.at(x, y) + 9 * grain.at(x, y) -
                            55 * (1 - crack);
        return Colour{grey, grey * 0.97, grey * 0.93};
    });
}

QImage drawSand(uint32_t seed)
{
    const Field drift = Field::noise(seed).blurred(10, 10);
    const Field grain = Field::noise(seed);
    return paint([&](int x, int y) {
        // Ripples across the picture: whole periods per side, bent by the drift field.
        const double phase = 2 * std::numbers::pi * (6.0 * y / side) + 1.2 * drift.at(x, y);
        // The ripple phase advances by six whole periods from top to bottom, so the top and bottom
        // edges still match.
        const double light = 1 + 0.06 * std::sin(phase) + 0.05 * grain.at(x, y);
        return scaled({214, 188, 136}, light);
    });
}

QImage drawSnow(uint32_t seed)
{
    const Field drifts = Field::noise(seed).blurred(18, 18);
    const Field crust = Field::noise(seed).blurred(2, 2);
    const Field sparkle = Field::noise(seed);
    return paint([&](int x, int y) {
        const Colour base = mix({206, 216, 234}, {246, 248, 252}, 0.5 + 0.5 * drifts.at(x, y));
        // White noise is spread evenly from -1 to 1, so about 3.5 percent of pixels pass 0.93 and
        // get the glint.
        const double glint = sparkle.at(x, y) > 0.93 ? 10 : 0;
        const double light = 1 + 0.025 * crust.at(x, y);
        const Colour lit = scaled(base, light);
        return Colour{lit.r + glint, lit.g + glint, lit.b + glint};
    });
}

QImage drawEarth(uint32_t seed)
{
    const Field moisture = Field::noise(seed).blurred(16, 16);
    const Field clods = Field::noise(seed).blurred(3, 3);
    const Field grain = Field::noise(seed).blurred(1, 1);
    return paint([&](int x, int y) {
        const Colour base = mix({92, 62, 38}, {128, 92, 58}, 0.5 + 0.5 * moisture.at(x, y));
        // Where the clods field exceeds 0.45 the earth is darkened to 82 percent, giving
        // hard-edged lumps.
        const double clod = clods.at(x, y) > 0.45 ? 0.82 : 1.0;
        return scaled(base, clod * (1 + 0.1 * grain.at(x, y)));
    });
}

QImage drawGravel(uint32_t seed)
{
    // Each stone draws three random numbers from the seed, so the grain noise after it starts from
    // an advanced seed.
    const Cells stones(160, seed);
    const Field grain = Field::noise(seed).blurred(1, 1);
    return paint([&](int x, int y) {
        const double edge = stones.distance.at(x, y);
        // Each pebble its own grey-brown, rounded toward its centre, dark in the gaps.
        const Colour pebble = mix({112, 106, 98}, {176, 170, 160}, stones.shadeAt(x, y));
        // Brightness falls from 1.08 at a pebble's point to 0.78 at edge 1.
        const double rounded = 1.08 - 0.3 * edge * edge;
        // Pixels past 0.85 of the spacing, between pebbles, drop to 55 percent for dark gaps.
        const double gap = edge > 0.85 ? 0.55 : 1.0;
        return scaled(pebble, rounded * gap * (1 + 0.06 * grain.at(x, y)));
    });
}

// A grey detail map from values around 0, shifted so its mean grey is 127.
QImage greyDetail(const std::function<double(int, int)>& value)
{
    double sum = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            sum += value(x, y);
    // If the values average -2, the shift is 129; clamping after the shift can still move the
    // final mean slightly.
    const double shift = 127 - sum / (side * side);
    QImage picture(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.scanLine(y)[x] =
                uint8_t(std::lround(std::clamp(value(x, y) + shift, 0.0, 255.0)));
    return picture;
}

QImage drawFineDetail(uint32_t seed)
{
    const Field grain = Field::noise(seed).blurred(1, 1);
    const Field soft = Field::noise(seed).blurred(6, 6);
    return greyDetail([&](int x, int y) { return 16 * grain.at(x, y) + 8 * soft.at(x, y); });
}

QImage drawRoughDetail(uint32_t seed)
{
    const Field ridges = Field::noise(seed).blurred(10, 10);
    const Field medium = Field::noise(seed).blurred(3, 3);
    return greyDetail([&](int x, int y) {
        // The ridges field is 0.5 - |r|, which peaks where it crosses zero, so bright ridge lines
        // run along those crossings: +20 there and -20 at the extremes.
        return 40 * (0.5 - std::abs(ridges.at(x, y))) + 14 * medium.at(x, y);
    });
}

QImage drawPebbleDetail(uint32_t seed)
{
    const Cells stones(220, seed);
    return greyDetail([&](int x, int y) {
        const double edge = stones.distance.at(x, y);
        // Brightest at each pebble's point (30 at edge 0), falling to 0 at edge 1, plus up to 12
        // from the pebble's own shade.
        return 30 * (1 - edge * edge) + 12 * stones.shadeAt(x, y);
    });
}

struct Drawing
{
    const char* name;
    QImage (*draw)(uint32_t seed);
    // Passed by value into draw, so a drawer's advancing of its seed never reaches another
    // picture.
    uint32_t seed;
};

bool drawAll(const QDir& folder, const std::vector<Drawing>& drawings)
{
    // The folder is made first; saving stops at the first failed picture, leaving the later ones
    // unwritten.
    if (!folder.mkpath("."))
        return false;
    for (const Drawing& drawing : drawings)
        if (!drawing.draw(drawing.seed).save(folder.filePath(drawing.name), "JPG", 95))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage and 1 a failed write.
    if (argc != 3) {
        std::fprintf(stderr, "usage: drawgroundtextures <ground texture folder> <detail folder>\n");
        return 2;
    }
    const std::vector<Drawing> textures = {
        {"grass.jpg", drawGrass, 11}, {"rock.jpg", drawRock, 23},   {"sand.jpg", drawSand, 37},
        {"snow.jpg", drawSnow, 41},   {"earth.jpg", drawEarth, 53}, {"gravel.jpg", drawGravel, 67},
    };
    const std::vector<Drawing> details = {
        {"fine.jpg", drawFineDetail, 71},
        {"rough.jpg", drawRoughDetail, 83},
        {"pebbles.jpg", drawPebbleDetail, 97},
    };
    // The detail folder is not touched when a texture fails, since the second call only runs after
    // the first succeeds.
    if (!drawAll(QDir(QString::fromLocal8Bit(argv[1])), textures) ||
        !drawAll(QDir(QString::fromLocal8Bit(argv[2])), details)) {
        std::fprintf(stderr, "drawgroundtextures: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
