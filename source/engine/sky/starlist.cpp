#include "engine/sky/starlist.h"

#include "data/settingsfile.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the angular size of a star per magnitude.
constexpr float sizePerMagnitude = 0.0005f;
// 6 / pi: a star fades in over its first 30 degrees above the horizon.
constexpr float horizonFade = 1.9098593f;
// Near the zenith the azimuth span of a square grows as 1 / cos(dec); the cosine is kept from 0 so
// a star at the zenith stays a small square.
constexpr float smallestCosine = 0.01f;

D3DXVECTOR3 onSphere(float radius, float dec, float ra)
{
    return D3DXVECTOR3(-std::cos(dec) * std::sin(ra), std::sin(dec), std::cos(dec) * std::cos(ra)) *
           radius;
}

} // namespace

std::vector<Star> readStarList(const std::string& path, float turn)
{
    std::vector<Star> stars;
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return stars;
    if (file.readGroupBegin("stars")) {
        for (int i = 1; file.readElementBegin(i); ++i) {
            Star star{};
            const bool complete = file.readFloat("ra", &star.ra) &&
                                  file.readFloat("dec", &star.dec) &&
                                  file.readFloat("mag", &star.mag);
            if (complete && star.dec > 0) {
                star.ra += turn;
                stars.push_back(star);
            }
            file.readElementEnd();
        }
        file.readGroupEnd();
    }
    file.close();
    return stars;
}

std::array<SkySpriteVertex, 4> starVertices(const Star& star, float radius, float night)
{
    const float s = sizePerMagnitude * star.mag;
    const float w = s / std::max(std::cos(star.dec), smallestCosine);
    const float brightness =
        std::min(1.0f, star.mag * star.mag / 49) * std::min(1.0f, star.dec * horizonFade) * night;
    const D3DCOLOR colour = D3DXCOLOR(1, 1, 178 / 255.0f, brightness);
    auto corner = [&](float dec, float ra, float u, float v) {
        const D3DXVECTOR3 p = onSphere(radius, dec, ra);
        return SkySpriteVertex{p.x, p.y, p.z, colour, u, v};
    };
    return {corner(star.dec - s, star.ra - w, 0, 0), corner(star.dec + s, star.ra - w, 0, 1),
            corner(star.dec - s, star.ra + w, 1, 0), corner(star.dec + s, star.ra + w, 1, 1)};
}
