// Draws the program's object library into the folder named on the command line: one folder per
// object with its "settings.txt", text .x meshes and textures, as the objects page copies them
// into a landscape. A static "tree" (alpha-tested leaf cards round a trunk, a billboard picture of
// the same tree as its far level), a static "house" with a box as collision mesh, a static "rock",
// and the dynamic "grass" and "bush" with small maximum distances. The pool lights objects by
// their instance colour alone, so the shading of each face is painted into its texture. Random
// choices come from a fixed seed, so every build writes the same files.
#include "data/randomgenerator.h"
#include "data/settingsfile.h"
#include "xmeshbuilder.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr uint32_t librarySeed = 4711;

struct Vector
{
    float x = 0, y = 0, z = 0;
};

Vector operator+(Vector a, Vector b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector operator-(Vector a, Vector b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector operator*(Vector a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}
Vector cross(Vector a, Vector b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector normalised(Vector a)
{
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return length > 0 ? a * (1 / length) : Vector{0, 1, 0};
}
float dot(Vector a, Vector b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The light the textures are shaded for: from high up, front left.
const Vector sunDirection = normalised({-0.5f, 0.8f, -0.4f});

// 0.45 in full shade to 1 in full sun.
float shadeOf(Vector normal)
{
    return 0.45f + 0.55f * std::max(0.0f, dot(normalised(normal), sunDirection));
}

XVertex vertex(Vector p, Vector n, float u, float v)
{
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
}

// Texture coordinates of a rectangle of a picture.
struct TextureArea
{
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// The part of the picture's rectangle that alpha testing may keep: the bounding rectangle of its
// texels with any alpha, grown by two texels for filtering and the first smaller mipmap.
TextureArea visibleArea(const QImage& picture, const QRect& part)
{
    QRect visible;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                visible |= QRect(x, y, 1, 1);
        }
    }
    constexpr int margin = 2;
    const QRect area =
        visible.isEmpty() ? part : visible.adjusted(-margin, -margin, margin, margin) & part;
    const float width = float(picture.width()), height = float(picture.height());
    return {float(area.left()) / width, float(area.top()) / height, float(area.right() + 1) / width,
            float(area.bottom() + 1) / height};
}

// A card cut down to the area of its picture: a at the bottom left, b above it, d right of it, the
// texture coordinates running straight across the parallelogram, so that every texel kept stays
// where it was and only empty texels are left out.
void addTrimmedCard(XMeshBuilder& mesh, const XVertex& a, const XVertex& b, const XVertex& d,
                    const TextureArea& area, int material)
{
    const auto at = [&](float u, float v) {
        const float across = (u - a.u) / (d.u - a.u), up = (v - a.v) / (b.v - a.v);
        XVertex point = a;
        point.x = a.x + across * (d.x - a.x) + up * (b.x - a.x);
        point.y = a.y + across * (d.y - a.y) + up * (b.y - a.y);
        point.z = a.z + across * (d.z - a.z) + up * (b.z - a.z);
        point.u = u;
        point.v = v;
        return point;
    };
    mesh.addQuad(at(area.u0, area.v1), at(area.u0, area.v0), at(area.u1, area.v0),
                 at(area.u1, area.v1), material, true);
}

class Random
{
public:
    explicit Random(uint32_t seed) : generator(seed) {}
    float fraction() { return float(generator.next()) / RandomGenerator::maximum; }
    float between(float low, float high) { return low + (high - low) * fraction(); }

private:
    RandomGenerator generator;
};

// Shading bands: a texture painted bands times, each band darker, from full sun at the top to
// deep shade at the bottom. A face picks the band of its shade.
constexpr int shadeBands = 4;

float bandShade(int band)
{
    return 1.0f - 0.55f * float(band) / float(shadeBands - 1);
}

int bandFor(float shade)
{
    int best = 0;
    for (int band = 1; band < shadeBands; ++band) {
        if (std::fabs(bandShade(band) - shade) < std::fabs(bandShade(best) - shade))
            best = band;
    }
    return best;
}

// v inside band b, keeping half a texel away from its edges.
float bandV(int band, float v, int height)
{
    const float margin = 1.0f / float(height);
    const float top = float(band) / shadeBands + margin;
    const float bottom = float(band + 1) / shadeBands - margin;
    return top + (bottom - top) * std::clamp(v, 0.0f, 1.0f);
}

QColor scaled(const QColor& colour, float factor)
{
    return QColor(std::clamp(int(float(colour.red()) * factor), 0, 255),
                  std::clamp(int(float(colour.green()) * factor), 0, 255),
                  std::clamp(int(float(colour.blue()) * factor), 0, 255), colour.alpha());
}

// The tile stacked shadeBands times, each copy darker.
QImage banded(const QImage& tile)
{
    QImage picture(tile.width(), tile.height() * shadeBands, QImage::Format_ARGB32);
    for (int band = 0; band < shadeBands; ++band) {
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x)
                picture.setPixelColor(x, band * tile.height() + y,
                                      scaled(tile.pixelColor(x, y), bandShade(band)));
        }
    }
    return picture;
}

// Noise of blotches on a base colour.
QImage mottled(int width, int height, QColor base, QColor spots, int count, float radius,
               Random& random)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(base);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        QColor colour = spots;
        colour.setAlpha(int(random.between(40, 140)));
        painter.setBrush(colour);
        const float r = radius * random.between(0.4f, 1.0f);
        painter.drawEllipse(
            QPointF(random.between(0, float(width)), random.between(0, float(height))), r,
            r * random.between(0.5f, 1.0f));
    }
    return picture;
}

// Bark: brown with long dark furrows running down.
QImage barkTile(Random& random)
{
    QImage picture = mottled(64, 64, QColor(105, 78, 52), QColor(70, 50, 32), 60, 5, random);
    QPainter painter(&picture);
    for (int i = 0; i < 14; ++i) {
        painter.setPen(QPen(QColor(50, 36, 24, 200), random.between(1, 2.5f)));
        const float x = random.between(0, 64);
        painter.drawLine(QPointF(x, 0), QPointF(x + random.between(-4, 4), 64));
    }
    return picture;
}

// A cluster of leaves on transparent ground; dark is the variant for the crown's shaded side.
QImage leafCluster(int side, bool dark, Random& random)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const float half = float(side) / 2;
    for (int i = 0; i < 70; ++i) {
        const float angle = random.between(0, 2 * pi),
                    reach = half * 0.8f * std::sqrt(random.fraction());
        const QPointF centre(half + reach * std::cos(angle), half + reach * std::sin(angle));
        const int green = int(random.between(95, 150) * (dark ? 0.6f : 1.0f));
        painter.setBrush(QColor(int(float(green) * 0.45f), green, int(float(green) * 0.25f)));
        painter.save();
        painter.translate(centre);
        painter.rotate(double(random.between(0, 360)));
        const float length = float(side) * random.between(0.07f, 0.11f);
        painter.drawEllipse(QPointF(0, 0), length, length * 0.5f);
        painter.restore();
    }
    return picture;
}

// Grass blades rising from the bottom edge.
QImage grassPicture(Random& random)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 40; ++i) {
        const float x = random.between(6, 58), lean = random.between(-14, 14);
        const float height = random.between(28, 62);
        const int green = int(random.between(100, 170));
        QPainterPath blade;
        blade.moveTo(x - 1.5f, 64);
        blade.quadTo(x, 64 - height * 0.5f, x + lean, 64 - height);
        blade.quadTo(x + 0.5f, 64 - height * 0.5f, x + 1.5f, 64);
        painter.fillPath(blade, QColor(int(float(green) * 0.55f), green, int(float(green) * 0.2f)));
    }
    return picture;
}

QImage roofTile()
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(150, 55, 40));
    QPainter painter(&picture);
    for (int row = 0; row < 8; ++row) {
        painter.fillRect(0, row * 8 + 6, 64, 2, QColor(95, 35, 28));
        for (int column = 0; column < 8; ++column)
            painter.fillRect(column * 8 + (row % 2) * 4, row * 8, 1, 6, QColor(110, 40, 30));
    }
    return picture;
}

// One wall 128 x 64: plaster, a timber frame, two windows and a door in the middle.
QImage wallTile(Random& random)
{
    QImage picture = mottled(128, 64, QColor(225, 215, 190), QColor(190, 180, 155), 80, 6, random);
    QPainter painter(&picture);
    const QColor timber(90, 60, 40);
    painter.fillRect(0, 0, 128, 4, timber);
    painter.fillRect(0, 60, 128, 4, timber);
    painter.fillRect(0, 0, 4, 64, timber);
    painter.fillRect(124, 0, 4, 64, timber);
    for (const int x : {16, 88}) {
        painter.fillRect(x - 2, 16, 28, 24, timber);
        painter.fillRect(x, 18, 24, 20, QColor(60, 80, 105));
        painter.fillRect(x + 11, 18, 2, 20, timber);
        painter.fillRect(x, 27, 24, 2, timber);
    }
    painter.fillRect(54, 26, 20, 38, QColor(100, 62, 38));
    painter.fillRect(56, 28, 16, 36, QColor(125, 80, 48));
    return picture;
}

bool writeSettings(const std::string& path, const std::function<bool(SettingsFile&)>& body)
{
    SettingsFile file;
    return file.open(path, SettingsFile::ModeWrite) && body(file) && file.close();
}

bool writeLevel(SettingsFile& file, int index, const char* mesh, bool billboard, float distance)
{
    return file.writeElementBegin(index) && file.writeString("file", mesh) &&
           file.writeBool("billBoard", billboard) && file.writeFloat("maxDistance", distance) &&
           file.writeElementEnd();
}

// The near tree: a tapered trunk of 8 sides and a crown of two-sided leaf cards round an
// ellipsoid; material 0 the bark, 1 the leaves (left half of the picture sunny, right shaded).
struct LeafCard
{
    Vector centre;
    Vector across;
    Vector up;
    bool dark = false;
};

constexpr float trunkHeight = 3.6f;
constexpr float crownCentre = 4.6f;
constexpr float crownRadius = 2.2f;
constexpr float crownHalfHeight = 2.4f;
constexpr float cardHalf = 0.75f;
constexpr int leafCardCount = 121;

std::vector<LeafCard> leafCards(Random& random)
{
    std::vector<LeafCard> cards;
    for (int i = 0; i < leafCardCount; ++i) {
        const float angle = random.between(0, 2 * pi);
        const float height = random.between(-1, 1);
        const float reach = std::sqrt(1 - height * height) * random.between(0.55f, 1.0f);
        LeafCard card;
        card.centre = {crownRadius * reach * std::cos(angle),
                       crownCentre + crownHalfHeight * height,
                       crownRadius * reach * std::sin(angle)};
        const float turn = random.between(0, pi), tilt = random.between(-0.6f, 0.6f);
        card.across = Vector{std::cos(turn), 0, std::sin(turn)} * cardHalf;
        card.up = normalised(Vector{-std::sin(turn) * std::sin(tilt), std::cos(tilt),
                                    std::cos(turn) * std::sin(tilt)}) *
                  cardHalf;
        const Vector outward = normalised(card.centre - Vector{0, crownCentre, 0});
        card.dark = dot(outward, sunDirection) < -0.1f;
        cards.push_back(card);
    }
    return cards;
}

// sunny and shaded: the visible areas of the two halves of the leaves' picture.
bool writeTreeMesh(const std::string& path, const std::vector<LeafCard>& cards,
                   const TextureArea& sunny, const TextureArea& shaded)
{
    XMeshBuilder mesh({"bark.png", "leaves.png"});
    constexpr int sides = 8;
    for (int s = 0; s < sides; ++s) {
        const float a0 = 2 * pi * float(s) / sides, a1 = 2 * pi * float(s + 1) / sides;
        const Vector n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const int band = bandFor(shadeOf(n0 + n1));
        const auto at = [&](const Vector& n, float radius, float y, float u, float v) {
            return vertex(Vector{n.x * radius, y, n.z * radius}, n, u, bandV(band, v, 256));
        };
        // Seen from outside, going round with rising angle runs to the left: a1 is left of a0.
        mesh.addQuad(at(n0, 0.3f, 0, 0, 1), at(n0, 0.14f, trunkHeight + 1, 0, 0),
                     at(n1, 0.14f, trunkHeight + 1, 1, 0), at(n1, 0.3f, 0, 1, 1), 0, false);
    }
    for (const LeafCard& card : cards) {
        const Vector n = normalised(cross(card.up, card.across));
        const float u0 = card.dark ? 0.5f : 0.0f, u1 = u0 + 0.5f;
        addTrimmedCard(mesh, vertex(card.centre - card.across - card.up, n, u0, 1),
                       vertex(card.centre - card.across + card.up, n, u0, 0),
                       vertex(card.centre + card.across - card.up, n, u1, 1),
                       card.dark ? shaded : sunny, 1);
    }
    std::printf("tree.x: %d faces\n", mesh.faceCount());
    return mesh.write(path, "tree");
}

// The far tree: the same trunk and cards seen from the front (looking along +z), painted back to
// front into one picture, which a single quad facing -z shows.
constexpr float farHalfWidth = crownRadius + cardHalf;
constexpr float farHeight = crownCentre + crownHalfHeight + cardHalf;

QImage drawFarTree(const std::vector<LeafCard>& cards, const QImage& leaves)
{
    constexpr int width = 128, height = 256;
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const auto toPicture = [&](float x, float y) {
        return QPointF((x + farHalfWidth) / (2 * farHalfWidth) * width,
                       (1 - y / farHeight) * height);
    };
    QPolygonF trunk;
    trunk << toPicture(-0.3f, 0) << toPicture(-0.14f, trunkHeight + 1)
          << toPicture(0.14f, trunkHeight + 1) << toPicture(0.3f, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 66, 44));
    painter.drawPolygon(trunk);
    std::vector<LeafCard> sorted = cards;
    std::sort(sorted.begin(), sorted.end(),
              [](const LeafCard& a, const LeafCard& b) { return a.centre.z > b.centre.z; });
    const int half = leaves.width() / 2;
    for (const LeafCard& card : sorted) {
        const QPointF topLeft = toPicture(card.centre.x - cardHalf, card.centre.y + cardHalf);
        const QPointF bottomRight = toPicture(card.centre.x + cardHalf, card.centre.y - cardHalf);
        const bool dark = card.dark || card.centre.z > 0.8f;
        painter.drawImage(QRectF(topLeft, bottomRight),
                          leaves.copy(dark ? half : 0, 0, half, leaves.height()));
    }
    painter.end();
    // Alpha testing keeps a texel or drops it: no soft rims.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QColor colour = picture.pixelColor(x, y);
            colour.setAlpha(colour.alpha() >= 128 ? 255 : 0);
            picture.setPixelColor(x, y, colour);
        }
    }
    return picture;
}

bool writeFarTreeMesh(const std::string& path)
{
    XMeshBuilder mesh({"tree_far.png"});
    const Vector n{0, 0, -1};
    mesh.addQuad(vertex({-farHalfWidth, 0, 0}, n, 0, 1),
                 vertex({-farHalfWidth, farHeight, 0}, n, 0, 0),
                 vertex({farHalfWidth, farHeight, 0}, n, 1, 0),
                 vertex({farHalfWidth, 0, 0}, n, 1, 1), 0, false);
    return mesh.write(path, "treeFar");
}

bool drawTree(const QDir& folder, Random& random)
{
    const std::vector<LeafCard> cards = leafCards(random);
    QImage leaves(256, 128, QImage::Format_ARGB32);
    leaves.fill(Qt::transparent);
    {
        QPainter painter(&leaves);
        painter.drawImage(0, 0, leafCluster(128, false, random));
        painter.drawImage(128, 0, leafCluster(128, true, random));
    }
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    return folder.mkpath(".") && banded(barkTile(random)).save(folder.filePath("bark.png")) &&
           leaves.save(folder.filePath("leaves.png")) &&
           drawFarTree(cards, leaves).save(folder.filePath("tree_far.png")) &&
           writeTreeMesh(path("tree.x"), cards, visibleArea(leaves, QRect(0, 0, 128, 128)),
                         visibleArea(leaves, QRect(128, 0, 128, 128))) &&
           writeFarTreeMesh(path("tree_far.x")) &&
           writeSettings(path("settings.txt"), [](SettingsFile& file) {
               return file.writeInt("type", 0) && file.writeGroupBegin("lods") &&
                      writeLevel(file, 0, "tree.x", false, 60) &&
                      writeLevel(file, 1, "tree_far.x", true, 5000) && file.writeGroupEnd();
           });
}

// The house: 6 x 4 walls of 3 with a gable roof up to 5, the roof reaching 0.4 beyond the walls.
constexpr float houseHalfX = 3, houseHalfZ = 2, wallHeight = 3, ridgeHeight = 5, eaves = 0.4f;

bool writeHouseMesh(const std::string& path)
{
    XMeshBuilder mesh({"walls.png", "roof.png"});
    const Vector corners[4] = {{-houseHalfX, 0, -houseHalfZ},
                               {houseHalfX, 0, -houseHalfZ},
                               {houseHalfX, 0, houseHalfZ},
                               {-houseHalfX, 0, houseHalfZ}};
    for (int side = 0; side < 4; ++side) {
        const Vector a = corners[side], b = corners[(side + 1) % 4];
        const Vector n = normalised(cross(b - a, Vector{0, 1, 0}) * -1);
        const int band = bandFor(shadeOf(n));
        const Vector up{0, wallHeight, 0};
        // Seen from outside, a lies left of b.
        mesh.addQuad(vertex(a, n, 0, bandV(band, 1, 256)),
                     vertex(a + up, n, 0, bandV(band, 0, 256)),
                     vertex(b + up, n, 1, bandV(band, 0, 256)),
                     vertex(b, n, 1, bandV(band, 1, 256)), 0, false);
        if (side % 2 == 1) {
            // The gable above the short wall.
            const Vector middle = (a + b) * 0.5f + Vector{0, ridgeHeight, 0};
            const int first = mesh.addVertex(vertex(a + up, n, 0.1f, bandV(band, 0.1f, 256)));
            mesh.addVertex(vertex(middle, n, 0.5f, bandV(band, 0.02f, 256)));
            mesh.addVertex(vertex(b + up, n, 0.9f, bandV(band, 0.1f, 256)));
            mesh.addTriangle(first, first + 1, first + 2, 0);
        }
    }
    // Two roof planes, sloping down to -z and +z, both sides showing.
    for (const float sign : {-1.0f, 1.0f}) {
        const Vector ridgeLeft{-houseHalfX - eaves, ridgeHeight, 0};
        const Vector ridgeRight{houseHalfX + eaves, ridgeHeight, 0};
        const float drop = (ridgeHeight - wallHeight) * (houseHalfZ + eaves) / houseHalfZ;
        const Vector eaveLeft{-houseHalfX - eaves, ridgeHeight - drop, sign * (houseHalfZ + eaves)};
        const Vector eaveRight{houseHalfX + eaves, ridgeHeight - drop, sign * (houseHalfZ + eaves)};
        const Vector n = normalised(Vector{0, houseHalfZ, sign * (ridgeHeight - wallHeight)});
        const int band = bandFor(shadeOf(n));
        const auto at = [&](Vector p, float u, float v) {
            return vertex(p, n, u * 3, bandV(band, v, 256));
        };
        if (sign < 0)
            mesh.addQuad(at(eaveRight, 1, 1), at(ridgeRight, 1, 0), at(ridgeLeft, 0, 0),
                         at(eaveLeft, 0, 1), 1, true);
        else
            mesh.addQuad(at(eaveLeft, 0, 1), at(ridgeLeft, 0, 0), at(ridgeRight, 1, 0),
                         at(eaveRight, 1, 1), 1, true);
    }
    return mesh.write(path, "house");
}

// The box the house's instances take their boxes from.
bool writeHouseCollision(const std::string& path)
{
    XMeshBuilder mesh({""});
    const float x = houseHalfX + eaves, z = houseHalfZ + eaves;
    const Vector n{0, 1, 0};
    mesh.addQuad(vertex({-x, 0, -z}, n, 0, 0), vertex({-x, 0, z}, n, 0, 0),
                 vertex({x, 0, z}, n, 0, 0), vertex({x, 0, -z}, n, 0, 0), 0, false);
    mesh.addQuad(vertex({-x, ridgeHeight, -z}, n, 0, 0), vertex({-x, ridgeHeight, z}, n, 0, 0),
                 vertex({x, ridgeHeight, z}, n, 0, 0), vertex({x, ridgeHeight, -z}, n, 0, 0), 0,
                 true);
    return mesh.write(path, "houseCollision");
}

bool drawHouse(const QDir& folder, Random& random)
{
    // The roof picture repeats along the roof: its bands are shaded copies like the walls'.
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    return folder.mkpath(".") && banded(wallTile(random)).save(folder.filePath("walls.png")) &&
           banded(roofTile()).save(folder.filePath("roof.png")) &&
           writeHouseMesh(path("house.x")) && writeHouseCollision(path("house_collision.x")) &&
           writeSettings(path("settings.txt"), [](SettingsFile& file) {
               return file.writeInt("type", 0) &&
                      file.writeString("collisionFile", "house_collision.x") &&
                      file.writeGroupBegin("lods") && writeLevel(file, 0, "house.x", false, 5000) &&
                      file.writeGroupEnd();
           });
}

// The rock: an icosahedron split once, pushed in and out at random, flattened and half sunk.
bool writeRockMesh(const std::string& path, Random& random)
{
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vector> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                  {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                  {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::vector<std::array<int, 3>> split;
    const auto middle = [&](int a, int b) {
        points.push_back((points[size_t(a)] + points[size_t(b)]) * 0.5f);
        return int(points.size()) - 1;
    };
    for (const auto& f : faces) {
        const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        split.push_back({f[0], ab, ca});
        split.push_back({f[1], bc, ab});
        split.push_back({f[2], ca, bc});
        split.push_back({ab, bc, ca});
    }
    // Midpoints are shared by two faces but listed twice: the same direction gets the same bump.
    for (Vector& p : points) {
        const Vector d = normalised(p);
        const float bump = 0.85f + 0.3f * std::fabs(std::sin(d.x * 5.1f + d.y * 3.7f) *
                                                    std::cos(d.z * 4.3f - d.x * 2.9f));
        p = {d.x * 1.2f * bump, d.y * 0.75f * bump + 0.35f, d.z * 0.95f * bump};
    }
    random.fraction();
    XMeshBuilder mesh({"rock.png"});
    for (const auto& f : split) {
        const Vector a = points[size_t(f[0])], b = points[size_t(f[1])], c = points[size_t(f[2])];
        // The icosahedron's faces run counter-clockwise from outside: reversed for Direct3D.
        const Vector n = normalised(cross(b - a, c - a));
        const int band = bandFor(shadeOf(n));
        const auto at = [&](Vector p) {
            return vertex(p, n, 0.5f + 0.35f * (p.x + p.z), bandV(band, 0.5f + 0.4f * p.y, 256));
        };
        const int first = mesh.addVertex(at(a));
        mesh.addVertex(at(c));
        mesh.addVertex(at(b));
        mesh.addTriangle(first, first + 1, first + 2, 0);
    }
    return mesh.write(path, "rock");
}

bool drawRock(const QDir& folder, Random& random)
{
    const QImage tile = mottled(64, 64, QColor(170, 164, 152), QColor(105, 100, 94), 90, 7, random);
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    return folder.mkpath(".") && banded(tile).save(folder.filePath("rock.png")) &&
           writeRockMesh(path("rock.x"), random) &&
           writeSettings(path("settings.txt"), [](SettingsFile& file) {
               return file.writeInt("type", 0) && file.writeGroupBegin("lods") &&
                      writeLevel(file, 0, "rock.x", false, 5000) && file.writeGroupEnd();
           });
}

// Crossed two-sided cards standing on the ground, turned evenly about the vertical axis, each cut
// down at its sides to the visible part of the picture. The cards keep their height: it is the
// object's reach, which sizes the window of cells the engine deals a dynamic object into, and a
// lower card would deal the object anew.
bool writeCardMesh(const std::string& path, const char* name, const char* texture,
                   const QImage& picture, int cards, float halfWidth, float height, float tilt)
{
    TextureArea area = visibleArea(picture, picture.rect());
    area.v0 = 0;
    area.v1 = 1;
    XMeshBuilder mesh({texture});
    for (int i = 0; i < cards; ++i) {
        const float turn = pi * float(i) / float(cards);
        const Vector across{std::cos(turn) * halfWidth, 0, std::sin(turn) * halfWidth};
        const Vector lean{-std::sin(turn) * tilt, 0, std::cos(turn) * tilt};
        const Vector top = Vector{0, height, 0} + lean * float(i % 2 ? 1 : -1);
        const Vector n = normalised(cross(top, across));
        addTrimmedCard(mesh, vertex(across * -1, n, 0, 1), vertex(across * -1 + top, n, 0, 0),
                       vertex(across, n, 1, 1), area, 0);
    }
    return mesh.write(path, name);
}

bool writeDynamicSettings(const std::string& path, const char* mesh, float maxDistance)
{
    return writeSettings(path, [&](SettingsFile& file) {
        return file.writeInt("type", 1) && file.writeString("file", mesh) &&
               file.writeBool("billBoard", false) && file.writeFloat("maxDistance", maxDistance);
    });
}

bool drawGrass(const QDir& folder, Random& random)
{
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    const QImage grass = grassPicture(random);
    return folder.mkpath(".") && grass.save(folder.filePath("grass.png")) &&
           writeCardMesh(path("grass.x"), "grass", "grass.png", grass, 3, 0.45f, 0.55f, 0.1f) &&
           writeDynamicSettings(path("settings.txt"), "grass.x", 15);
}

bool drawBush(const QDir& folder, Random& random)
{
    QImage bush(128, 128, QImage::Format_ARGB32);
    bush.fill(Qt::transparent);
    {
        QPainter painter(&bush);
        // A rounded heap: clusters fill the lower three quarters.
        painter.drawImage(QRectF(0, 24, 128, 104), leafCluster(128, false, random));
        painter.drawImage(QRectF(16, 8, 96, 96), leafCluster(128, false, random));
    }
    const auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    return folder.mkpath(".") && bush.save(folder.filePath("bush.png")) &&
           writeCardMesh(path("bush.x"), "bush", "bush.png", bush, 4, 0.9f, 1.4f, 0.25f) &&
           writeDynamicSettings(path("settings.txt"), "bush.x", 30);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawobjectlibrary <folder>\n");
        return 2;
    }
    const QDir library(QString::fromLocal8Bit(argv[1]));
    Random random(librarySeed);
    const auto folder = [&](const char* name) { return QDir(library.filePath(name)); };
    const bool written = drawTree(folder("tree"), random) && drawHouse(folder("house"), random) &&
                         drawRock(folder("rock"), random) && drawGrass(folder("grass"), random) &&
                         drawBush(folder("bush"), random);
    if (!written) {
        std::fprintf(stderr, "drawobjectlibrary: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
