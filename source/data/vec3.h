// The three-float vector of the heightmap normals and the engine's geometry code, with the few
// operations the data layer needs. A plain value type: x, y, z and nothing else, in that order.
#pragma once

#include <cmath>

struct Vec3
{
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    Vec3 operator-(const Vec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vec3 operator+(const Vec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

// Engine code hands Vec3 to functions that expect exactly three packed floats.
static_assert(sizeof(Vec3) == 3 * sizeof(float));

inline float vec3Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// out = a x b; out may be a or b.
inline Vec3* vec3Cross(Vec3* out, const Vec3* a, const Vec3* b)
{
    const Vec3 cross(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                     a->x * b->y - a->y * b->x);
    *out = cross;
    return out;
}

// out = v divided by its length; a zero vector stays zero. out may be v.
inline Vec3* vec3Normalize(Vec3* out, const Vec3* v)
{
    const float length = vec3Length(*v);
    *out = length > 0 ? Vec3(v->x / length, v->y / length, v->z / length) : Vec3();
    return out;
}
