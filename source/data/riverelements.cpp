/*
 * Holds the river grid read from a settings file and answers depth queries on it. read fills cells
 * through element, which refuses coordinates outside the grid. The queries go through clampedCell,
 * which pins indices to the edge, so a lookup past the grid repeats the outermost row or column.
 * depthAt splits each cell into two triangles and interpolates the corner depths given by
 * cornerDepth.
 */
#include "data/riverelements.h"

#include "data/settingsfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float borderDepth = -0.2f;
// No water is deeper than the topography page's highest landscape; two neighbouring cells at the
// float range's ends made every depth between them infinite.
constexpr float deepestMetres = 3000;
// Far beyond what the river generator writes, and still exact enough for drawing.
constexpr float largestOtherValue = 1e6f;

// Reads a float key into value only when the file holds a finite number for it, limited to
// -limit .. limit.
void readFiniteFloat(SettingsFile& file, const char* key, float limit, float* value)
{
    // read stays untouched when the key is missing or not a decimal number, so value keeps what it
    // held; 5000 with limit 3000 becomes 3000.
    float read = 0;
    if (file.readFloat(key, &read) && std::isfinite(read))
        *value = std::clamp(read, -limit, limit);
}

} // namespace

RiverElements::RiverElements(int n) : size(std::max(n, 0))
{
    cells.resize(size_t(size) * size_t(size));
}

bool RiverElements::element(int x, int y, RiverElement** out)
{
    if (x < 0 || y < 0 || x >= size || y >= size) {
        *out = nullptr;
        return false;
    }
    *out = &cells[size_t(x) * size_t(size) + size_t(y)];
    return true;
}

const RiverElement* RiverElements::clampedCell(int x, int y) const
{
    // Without this check size - 1 would be -1, below the lower bound 0.
    if (size == 0)
        return nullptr;
    x = std::clamp(x, 0, size - 1);
    y = std::clamp(y, 0, size - 1);
    return &cells[size_t(x) * size_t(size) + size_t(y)];
}

float RiverElements::amount(int x, int y) const
{
    const RiverElement* cell = clampedCell(x, y);
    return cell != nullptr && cell->present ? cell->amount : 0;
}

bool RiverElements::present(int x, int y) const
{
    const RiverElement* cell = clampedCell(x, y);
    return cell != nullptr && cell->present;
}

bool RiverElements::border(int x, int y) const
{
    const RiverElement* cell = clampedCell(x, y);
    return cell != nullptr && cell->border;
}

float RiverElements::cornerDepth(int x, int y) const
{
    const RiverElement* cell = clampedCell(x, y);
    if (cell == nullptr)
        return 0;
    if (cell->border)
        return borderDepth;
    return cell->present ? cell->amount : 0;
}

float RiverElements::depthAt(float x, float z) const
{
    const int x0 = int(x);
    const int z0 = int(z);
    const float u = x - float(x0);
    const float v = z - float(z0);
    const float a10 = cornerDepth(x0 + 1, z0);
    const float a01 = cornerDepth(x0, z0 + 1);
    // The diagonal u + v = 1 picks the triangle; e.g. a00 = 1, a10 = 0, a01 = 0.5 at u = 0.25, v =
    // 0.5 gives 1 - 0.25 - 0.25 = 0.5.
    if (u + v < 1) {
        const float a00 = cornerDepth(x0, z0);
        return a00 - (a00 - a10) * u - (a00 - a01) * v;
    }
    // Measured from the far corner; on the diagonal both formulas give a10 x u + a01 x v, so the
    // two triangles meet without a step.
    const float a11 = cornerDepth(x0 + 1, z0 + 1);
    return a11 - (a11 - a01) * (1 - u) - (a11 - a10) * (1 - v);
}

bool RiverElements::read(const std::string& path, float amountScale)
{
    SettingsFile file;
    // A missing file, or one without a rivers group, returns false with the grid unchanged.
    if (!file.open(path, SettingsFile::ModeRead))
        return false;
    if (!file.readGroupBegin("rivers"))
        return false;
    // Elements are read by number from 0 until the first index not found, so a gap in the
    // numbering ends the list.
    for (int index = 0; file.readElementBegin(index); ++index) {
        int x = 0;
        int y = 0;
        file.readInt("x", &x);
        file.readInt("y", &y);
        RiverElement* cell = nullptr;
        if (element(x, y, &cell)) {
            cell->present = true;
            float metres = 0;
            // Depth is limited in metres before scaling: with the default scale, 3000 metres
            // become 60 world units.
            readFiniteFloat(file, "amount", deepestMetres, &metres);
            cell->amount = metres * amountScale;
            readFiniteFloat(file, "streamStrength", largestOtherValue, &cell->streamStrength);
            readFiniteFloat(file, "tu", largestOtherValue, &cell->tu);
            readFiniteFloat(file, "tv", largestOtherValue, &cell->tv);
            file.readBool("border", &cell->border);
        }
        file.readElementEnd();
    }
    file.readGroupEnd();
    file.close();
    return true;
}
