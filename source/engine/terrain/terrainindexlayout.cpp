/*
 * Builds the 16-bit index lists one tile shares at each level step: the whole grid, ordered so
 * that its interior comes first, and the seam strips of the last row and the first column.
 * TriangleList turns (column, row) vertex pairs into indices. The count functions give how many
 * triangles each list holds, so a draw can take a prefix of the grid buffer or a whole strip.
 */
#include "engine/terrain/terrainindexlayout.h"

namespace TerrainIndexLayout {

namespace {

constexpr int n = cellsPerSide;

class TriangleList
{
public:
    // Vertex (column, row) is index 33 row + column.
    void add(int c0, int r0, int c1, int r1, int c2, int r2)
    {
        for (int vertex :
             {r0 * verticesPerSide + c0, r1 * verticesPerSide + c1, r2 * verticesPerSide + c2})
            indices.push_back(uint16_t(vertex));
    }

    // The two triangles of the quad with lower-left vertex (c, r).
    void addQuad(int c, int r, int s)
    {
        add(c, r + s, c + s, r, c, r);
        add(c, r + s, c + s, r + s, c + s, r);
    }

    std::vector<uint16_t> indices;
};

} // namespace

int lodStep(int lod)
{
    return lod >= 0 && lod < levelCount ? 1 << lod : 0;
}

int gridTriangles(int lod)
{
    const int s = lodStep(lod);
    // Two triangles per quad and (32 / step)² quads: step 2 gives 16² · 2 = 512.
    return s == 0 ? 0 : 2048 / (s * s);
}

int seamTriangles(int lod, int neighbourLod)
{
    const int a = lodStep(lod), b = lodStep(neighbourLod);
    // For a = 2 and b = 1: 16 coarse quads of two fan triangles each, plus 15 left triangles, make
    // 47.
    return a == 0 || b == 0 ? 0 : n / a + n / b - 1;
}

std::vector<uint16_t> gridIndices(int lod)
{
    const int s = lodStep(lod);
    TriangleList list;
    if (s == 0)
        return list.indices;
    // Order matters. With k = 32 / step, the first 2 (k − 1)² triangles are the interior, which is
    // the prefix a tile draws when it adds seams.
    for (int r = 0; r <= n - 2 * s; r += s)
        for (int c = s; c <= n - s; c += s)
            list.addQuad(c, r, s);
    for (int c = 0; c <= n - s; c += s)
        list.addQuad(c, n - s, s);
    for (int r = 0; r <= n - 2 * s; r += s)
        list.addQuad(0, r, s);
    return list.indices;
}

std::vector<uint16_t> rowSeamIndices(int lod, int neighbourLod)
{
    const int a = lodStep(lod), b = lodStep(neighbourLod);
    TriangleList list;
    if (a == 0 || b == 0)
        return list.indices;
    const int lower = n - a;
    if (b < a) {
        for (int x = 0; x <= n - a; x += a) {
            // The quad's left triangle is skipped at x = 0, because its left edge lies on the
            // first column, which the column seam follows at the column neighbour's step.
            if (x > 0)
                list.add(x, n, x + a, lower, x, lower);
            // The neighbour is finer, so a fan runs from the quad's lower-right vertex to each of
            // the a / b pieces of its upper edge.
            for (int t = x; t <= x + a - b; t += b)
                list.add(t, n, t + b, n, x + a, lower);
        }
        return list.indices;
    }
    // The neighbour is as coarse or coarser. For each step b, a fan runs from (x, n) over the
    // a-wide lower edge pieces, then one triangle reaches (x + b, n). When a == b, each quad is
    // split as usual.
    for (int x = 0; x <= n - b; x += b) {
        if (x > 0)
            list.add(x, n, x + a, lower, x, lower);
        for (int t = x + a; t <= x + b - a; t += a)
            list.add(x, n, t + a, lower, t, lower);
        list.add(x, n, x + b, n, x + b, lower);
    }
    return list.indices;
}

std::vector<uint16_t> columnSeamIndices(int lod, int neighbourLod)
{
    const int a = lodStep(lod), b = lodStep(neighbourLod);
    TriangleList list;
    if (a == 0 || b == 0)
        return list.indices;
    if (b < a) {
        for (int z = 0; z <= n - a; z += a) {
            for (int t = z + b; t <= z + a; t += b)
                list.add(0, t, a, z, 0, t - b);
            // The quad's upper-right triangle is skipped for the top quad, whose upper edge lies
            // on the last row that the row seam draws.
            if (z < n - a)
                list.add(0, z + a, a, z + a, a, z);
        }
        return list.indices;
    }
    for (int z = 0; z <= n - b; z += b) {
        list.add(0, z + b, a, z, 0, z);
        for (int t = z + a; t <= z + b - a; t += a)
            list.add(0, z + b, a, t, a, t - a);
        if (z < n - b)
            list.add(0, z + b, a, z + b, a, z + b - a);
    }
    return list.indices;
}

} // namespace TerrainIndexLayout
