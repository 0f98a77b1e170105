/*
 * Lights each cirrus frame by marching a ray from every cloud texel towards the sun through a slab
 * around height 0, whose half-thickness at each texel is the alpha scaled to 0 to 20. The
 * constructor derives one fixed ray step from the sun's offset to the terrain centre. cloudLength
 * walks that step, wrapping across the frame's edges, and adds up the distance spent inside the
 * slab. shade turns that distance into a blend between the ambient and sun colours.
 */
#include "engine/lightmap/cloudframeshader.h"

#include "data/image.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float halfThickness = 20;
constexpr float level = 0.00001f;

float thicknessAt(const Image& frame, int x, int y)
{
    // Alpha 255 gives 20 and alpha 0 gives 0, so each texel's cloud spans heights -t to t.
    return float(frame.alpha(x, y)) * halfThickness / 255;
}

// A wrapped coordinate can round up to the size itself.
int texelIndex(float coordinate, int size)
{
    return std::min(int(coordinate), size - 1);
}

float wrapOnce(float coordinate, float size)
{
    if (coordinate < 0)
        return coordinate + size;
    if (coordinate >= size)
        return coordinate - size;
    return coordinate;
}

struct AxisStep
{
    float major = 0;
    float minor = 0;
    float up = 0;
};

// One texel along the dominant axis, away from a positive offset, and the matching moves along
// the other axis and upwards for the sun's offsets major, minor and height dy.
AxisStep stepAlong(float major, float minor, float dy)
{
    AxisStep step;
    // Offsets major -100, minor 50 and height 200 give a major step of +1, a minor step of
    // 50/(1*-100) = -0.5 and a rise of 200/100 = 2.
    step.major = major > 0 ? -1 : 1;
    // When the sun is almost straight above, the step still moves one texel along the major axis
    // but rises by the whole height dy.
    if (std::fabs(major) < level) {
        step.up = dy;
    } else {
        step.minor = minor / (step.major * major);
        step.up = dy / std::fabs(major);
    }
    return step;
}

// Sky colours from hand-edited files can lie outside 0 to 1; bytes made from them would wrap.
D3DXCOLOR clampedColour(const D3DXCOLOR& colour)
{
    return D3DXCOLOR(std::clamp(colour.r, 0.0f, 1.0f), std::clamp(colour.g, 0.0f, 1.0f),
                     std::clamp(colour.b, 0.0f, 1.0f), std::clamp(colour.a, 0.0f, 1.0f));
}

} // namespace

CloudFrameShader::CloudFrameShader(const Vec3& sunPosition, int terrainSize,
                                   const D3DXCOLOR& ambient, const D3DXCOLOR& sun)
    : ambient(clampedColour(ambient)), sun(clampedColour(sun))
{
    // A terrain size of 257 gives centre 129.
    const int centre = (terrainSize + 1) / 2;
    // Frame columns run along the world's x axis and rows against its z axis; the ray walks from
    // a texel towards the sun.
    const float dx = float(centre) - sunPosition.x;
    const float dy = sunPosition.y;
    const float dz = sunPosition.z - float(centre);
    // When the offsets are equal, z is taken as the dominant axis.
    if (std::fabs(dx) > std::fabs(dz)) {
        const AxisStep along = stepAlong(dx, dz, dy);
        rayStep = Vec3(along.major, along.up, along.minor);
    } else {
        const AxisStep along = stepAlong(dz, dx, dy);
        rayStep = Vec3(along.minor, along.up, along.major);
    }
    // A step of (1, 2, -0.5) has length sqrt(5.25), about 2.29.
    stepLength = vec3Length(rayStep);
}

float CloudFrameShader::cloudLength(const Image& frame, int x, int y) const
{
    const int width = frame.width();
    const int height = frame.height();
    const float t0 = thicknessAt(frame, x, y);
    // The ray starts at the lower face -t0 of its own texel, already one step along.
    Vec3 ray(float(x) + rayStep.x, -t0 + rayStep.y, float(y) + rayStep.z);
    float length = 0;
    bool inside = true;
    float t = t0;
    float travelledX = rayStep.x;
    float travelledZ = rayStep.z;
    // The walk ends below the slab, above it, or after one full frame of horizontal travel on
    // either axis.
    while (ray.y > -halfThickness) {
        if (ray.y >= halfThickness || std::fabs(travelledX) >= float(width) ||
            std::fabs(travelledZ) >= float(height))
            break;
        ray.x = wrapOnce(ray.x, float(width));
        ray.z = wrapOnce(ray.z, float(height));
        t = thicknessAt(frame, texelIndex(ray.x, width), texelIndex(ray.z, height));
        // A sample inside the slab adds a full step only if the previous sample was inside too.
        // Because inside starts true, a first sample that is inside counts.
        if (-t < ray.y && ray.y < t) {
            if (inside)
                length += stepLength;
            inside = true;
        } else {
            inside = false;
        }
        ray = ray + rayStep;
        travelledX += rayStep.x;
        travelledZ += rayStep.z;
    }
    // A walk that ends inside adds the part from the last sampled height to the face it crossed:
    // the top face t when the ray ended above 0, the bottom face -t otherwise.
    if (inside) {
        const float previous = ray.y - rayStep.y;
        length += ray.y > 0 ? std::fabs(t - previous) : std::fabs(-t - previous);
    }
    return length;
}

void CloudFrameShader::shade(Image& frame) const
{
    const ImageColor clear{uint8_t(sun.r * 255), uint8_t(sun.g * 255), uint8_t(sun.b * 255), 255};
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // A texel without cloud takes the sun colour.
            if (frame.alpha(x, y) == 0) {
                frame.setPixelColor(x, y, clear);
                continue;
            }
            // A length of 40 or more gives pure ambient and 20 an even mix. With ambient 0.2, sun
            // 0.8 and shade 0.5, mix gives int(127.5) = 127.
            const float shadeValue = std::clamp(cloudLength(frame, x, y) * 0.025f, 0.0f, 1.0f);
            const auto mix = [shadeValue](float shadow, float lit) {
                return uint8_t(int((shadeValue * shadow + (1 - shadeValue) * lit) * 255));
            };
            frame.setPixelColor(x, y,
                                ImageColor{mix(ambient.r, sun.r), mix(ambient.g, sun.g),
                                           mix(ambient.b, sun.b), 255});
        }
    }
}
