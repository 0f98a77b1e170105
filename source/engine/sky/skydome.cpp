/*
 * Builds the sky dome's vertices on the CPU: build walks rings from the zenith down in polarStep
 * degrees and quads around each ring in azimuthStep degrees. It colours each corner from a running
 * ring colour that steps towards the horizon colour across the band, then blends in the sun's glow
 * where the band allows it.
 */
#include "engine/sky/skydome.h"

#include "engine/sky/sunpath.h"

#include <algorithm>
#include <cmath>

namespace {

// Polar 0 is straight up (y = radius) and 90 the horizon; azimuth 0 lies along +x and 90 along -z.
Vec3 direction(float radius, int polar, int azimuth)
{
    const float e = float(polar) * radiansPerDegree;
    const float q = float(azimuth) * radiansPerDegree;
    return Vec3(std::sin(e) * std::cos(q), std::cos(e), -std::sin(e) * std::sin(q)) * radius;
}

D3DXCOLOR withRgb(const D3DXCOLOR& colour, float r, float g, float b)
{
    return D3DXCOLOR(r, g, b, colour.a);
}

} // namespace

std::vector<DomeVertex> SkyDome::build(int azimuthStep, int polarStep) const
{
    const int h = azimuthStep;
    const int v = polarStep;
    // The band's rings are counted upwards from the horizon: the colour blends from ring
    // bandTop down to ring bandBottom, below which it is the horizon colour without glow.
    const int m0 = int(std::atan2(maxHeight, fogEnd));
    int bandBottom = m0 + 1;
    const int bandTop = std::min((m0 + 2) * (m0 + 1) + 3, 90 / v - 1);
    if (bandBottom >= bandTop)
        bandBottom = bandTop - 1;

    D3DXCOLOR upper = zenithColour;
    D3DXCOLOR lower = zenithColour;
    const float rings = float(bandTop - bandBottom);
    const float stepR = (horizonColour.r - zenithColour.r) / rings;
    const float stepG = (horizonColour.g - zenithColour.g) / rings;
    const float stepB = (horizonColour.b - zenithColour.b) / rings;
    int ring = 90 / v - 1;

    std::vector<DomeVertex> vertices;
    vertices.reserve(size_t((90 / v + 1) * (360 / h) * 4));
    for (int e = 0; e <= 90; e += v) {
        // Each row of vertices appears as the lower corners of one ring and the upper corners of
        // the next, where ring is one less; ring > bandBottom before equals ring >= bandBottom
        // after, so both copies glow alike.
        const bool upperGlows = ring >= bandBottom;
        const bool lowerGlows = ring > bandBottom;
        for (int q = 0; q <= 360 - h; q += h) {
            Vec3 corners[4] = {direction(radius, e, q), direction(radius, e + v, q),
                               direction(radius, e, q + h), direction(radius, e + v, q + h)};
            // The last ring closes the dome below the horizon to the point under its centre.
            if (e == 90) {
                corners[1].x = corners[1].z = 0;
                corners[3].x = corners[3].z = 0;
            }
            for (int i = 0; i < 4; ++i) {
                const bool isUpper = i % 2 == 0;
                const D3DXCOLOR& colour = isUpper ? upper : lower;
                const bool glows = isUpper ? upperGlows : lowerGlows;
                const Vec3& p = corners[i];
                vertices.push_back(
                    {p.x, p.y, p.z, glows ? applySunGlow(p, colour) : D3DCOLOR(colour)});
            }
        }
        upper = lower;
        if (ring > bandBottom && ring <= bandTop)
            lower = withRgb(lower, lower.r + stepR, lower.g + stepG, lower.b + stepB);
        --ring;
    }
    return vertices;
}

// The higher the sun, the wider its glow.
D3DCOLOR SkyDome::applySunGlow(const Vec3& position, const D3DXCOLOR& colour) const
{
    if (sun.y < 0)
        return colour;
    const float distance = vec3Length(position - sun);
    // The 0.00001 keeps the divisor above zero with the sun on the horizon; with sun.y = radius /
    // 2 the divisor is 0.25, so a point 0.25 · radius from the sun gets glow e^-1 ≈ 0.37.
    const float glow = std::clamp(
        std::exp(-(distance / radius) / (0.5f * (sun.y / radius) + 0.00001f)), 0.0f, 1.0f);
    return D3DXCOLOR(glow * sunColour.r + (1 - glow) * colour.r,
                     glow * sunColour.g + (1 - glow) * colour.g,
                     glow * sunColour.b + (1 - glow) * colour.b, 1);
}
