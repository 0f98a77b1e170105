// The D3DX9 math library: vector, matrix, plane, quaternion and colour value types with their
// operators, and the matrix and vector functions the engine calls. Left-handed coordinates, row
// vectors (v' = v * M), so D3DXMatrixMultiply(out, A, B) gives A * B and A is applied first.
// Every function writes its result through the out pointer (which may alias an input) and returns
// it.
#pragma once

#include "d3dmathtypes.h"

#include <cstdint>

struct D3DXVECTOR2
{
    D3DXVECTOR2() = default;
    explicit D3DXVECTOR2(const float* values) : x(values[0]), y(values[1]) {}
    D3DXVECTOR2(float x, float y) : x(x), y(y) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR2& operator+=(const D3DXVECTOR2& other);
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& other);
    D3DXVECTOR2& operator*=(float factor);
    D3DXVECTOR2& operator/=(float divisor);

    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return {-x, -y}; }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& other) const { return {x + other.x, y + other.y}; }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& other) const { return {x - other.x, y - other.y}; }
    D3DXVECTOR2 operator*(float factor) const { return {x * factor, y * factor}; }
    D3DXVECTOR2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    friend D3DXVECTOR2 operator*(float factor, const D3DXVECTOR2& v) { return v * factor; }

    bool operator==(const D3DXVECTOR2& other) const = default;

    float x;
    float y;
};

struct D3DXVECTOR3 : public D3DVECTOR
{
    D3DXVECTOR3() = default;
    explicit D3DXVECTOR3(const float* values) : D3DVECTOR{values[0], values[1], values[2]} {}
    D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
    D3DXVECTOR3(float x, float y, float z) : D3DVECTOR{x, y, z} {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR3& operator+=(const D3DXVECTOR3& other);
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& other);
    D3DXVECTOR3& operator*=(float factor);
    D3DXVECTOR3& operator/=(float divisor);

    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& other) const
    {
        return {x + other.x, y + other.y, z + other.z};
    }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& other) const
    {
        return {x - other.x, y - other.y, z - other.z};
    }
    D3DXVECTOR3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    D3DXVECTOR3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    friend D3DXVECTOR3 operator*(float factor, const D3DXVECTOR3& v) { return v * factor; }

    bool operator==(const D3DXVECTOR3& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
};

struct D3DXVECTOR4
{
    D3DXVECTOR4() = default;
    explicit D3DXVECTOR4(const float* values)
        : x(values[0]), y(values[1]), z(values[2]), w(values[3])
    {
    }
    D3DXVECTOR4(const D3DVECTOR& xyz, float w) : x(xyz.x), y(xyz.y), z(xyz.z), w(w) {}
    D3DXVECTOR4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXVECTOR4& operator+=(const D3DXVECTOR4& other);
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& other);
    D3DXVECTOR4& operator*=(float factor);
    D3DXVECTOR4& operator/=(float divisor);

    D3DXVECTOR4 operator+() const { return *this; }
    D3DXVECTOR4 operator-() const { return {-x, -y, -z, -w}; }
    D3DXVECTOR4 operator+(const D3DXVECTOR4& other) const
    {
        return {x + other.x, y + other.y, z + other.z, w + other.w};
    }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& other) const
    {
        return {x - other.x, y - other.y, z - other.z, w - other.w};
    }
    D3DXVECTOR4 operator*(float factor) const
    {
        return {x * factor, y * factor, z * factor, w * factor};
    }
    D3DXVECTOR4 operator/(float divisor) const
    {
        return {x / divisor, y / divisor, z / divisor, w / divisor};
    }
    friend D3DXVECTOR4 operator*(float factor, const D3DXVECTOR4& v) { return v * factor; }

    bool operator==(const D3DXVECTOR4& other) const = default;

    float x;
    float y;
    float z;
    float w;
};

struct D3DXMATRIX : public D3DMATRIX
{
    D3DXMATRIX() = default;
    explicit D3DXMATRIX(const float* values);
    D3DXMATRIX(const D3DMATRIX& other) : D3DMATRIX(other) {}
    D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
               float m24, float m31, float m32, float m33, float m34, float m41, float m42,
               float m43, float m44);

    float& operator()(unsigned row, unsigned column) { return m[row][column]; }
    float operator()(unsigned row, unsigned column) const { return m[row][column]; }

    operator float*() { return &m[0][0]; }
    operator const float*() const { return &m[0][0]; }

    D3DXMATRIX& operator*=(const D3DXMATRIX& other);
    D3DXMATRIX& operator+=(const D3DXMATRIX& other);
    D3DXMATRIX& operator-=(const D3DXMATRIX& other);
    D3DXMATRIX& operator*=(float factor);
    D3DXMATRIX& operator/=(float divisor);

    D3DXMATRIX operator+() const { return *this; }
    D3DXMATRIX operator-() const;
    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
    D3DXMATRIX operator+(const D3DXMATRIX& other) const;
    D3DXMATRIX operator-(const D3DXMATRIX& other) const;
    D3DXMATRIX operator*(float factor) const;
    D3DXMATRIX operator/(float divisor) const;
    friend D3DXMATRIX operator*(float factor, const D3DXMATRIX& matrix) { return matrix * factor; }

    bool operator==(const D3DXMATRIX& other) const;
};

// Rotations as quaternions; the product q1 * q2 is the rotation q1 followed by q2.
struct D3DXQUATERNION
{
    D3DXQUATERNION() = default;
    explicit D3DXQUATERNION(const float* values)
        : x(values[0]), y(values[1]), z(values[2]), w(values[3])
    {
    }
    D3DXQUATERNION(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    D3DXQUATERNION& operator+=(const D3DXQUATERNION& other);
    D3DXQUATERNION& operator-=(const D3DXQUATERNION& other);
    D3DXQUATERNION& operator*=(const D3DXQUATERNION& other);
    D3DXQUATERNION& operator*=(float factor);
    D3DXQUATERNION& operator/=(float divisor);

    D3DXQUATERNION operator+() const { return *this; }
    D3DXQUATERNION operator-() const { return {-x, -y, -z, -w}; }
    D3DXQUATERNION operator+(const D3DXQUATERNION& other) const
    {
        return {x + other.x, y + other.y, z + other.z, w + other.w};
    }
    D3DXQUATERNION operator-(const D3DXQUATERNION& other) const
    {
        return {x - other.x, y - other.y, z - other.z, w - other.w};
    }
    D3DXQUATERNION operator*(const D3DXQUATERNION& other) const;
    D3DXQUATERNION operator*(float factor) const
    {
        return {x * factor, y * factor, z * factor, w * factor};
    }
    D3DXQUATERNION operator/(float divisor) const
    {
        return {x / divisor, y / divisor, z / divisor, w / divisor};
    }
    friend D3DXQUATERNION operator*(float factor, const D3DXQUATERNION& q) { return q * factor; }

    bool operator==(const D3DXQUATERNION& other) const = default;

    float x;
    float y;
    float z;
    float w;
};

// The plane a x + b y + c z + d = 0.
struct D3DXPLANE
{
    D3DXPLANE() = default;
    explicit D3DXPLANE(const float* values) : a(values[0]), b(values[1]), c(values[2]), d(values[3])
    {
    }
    D3DXPLANE(float a, float b, float c, float d) : a(a), b(b), c(c), d(d) {}

    operator float*() { return &a; }
    operator const float*() const { return &a; }

    D3DXPLANE& operator*=(float factor);
    D3DXPLANE& operator/=(float divisor);

    D3DXPLANE operator+() const { return *this; }
    D3DXPLANE operator-() const { return {-a, -b, -c, -d}; }
    D3DXPLANE operator*(float factor) const
    {
        return {a * factor, b * factor, c * factor, d * factor};
    }
    D3DXPLANE operator/(float divisor) const
    {
        return {a / divisor, b / divisor, c / divisor, d / divisor};
    }
    friend D3DXPLANE operator*(float factor, const D3DXPLANE& plane) { return plane * factor; }

    bool operator==(const D3DXPLANE& other) const = default;

    float a;
    float b;
    float c;
    float d;
};

// A colour with float channels; converts to and from the packed 0xAARRGGBB form.
struct D3DXCOLOR
{
    D3DXCOLOR() = default;
    D3DXCOLOR(std::uint32_t argb);
    explicit D3DXCOLOR(const float* values) : r(values[0]), g(values[1]), b(values[2]), a(values[3])
    {
    }
    D3DXCOLOR(const D3DCOLORVALUE& value) : r(value.r), g(value.g), b(value.b), a(value.a) {}
    D3DXCOLOR(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

    // Each channel is clamped to [0, 1] and rounded to 8 bits.
    operator std::uint32_t() const;
    operator float*() { return &r; }
    operator const float*() const { return &r; }
    operator D3DCOLORVALUE() const { return {r, g, b, a}; }

    D3DXCOLOR& operator+=(const D3DXCOLOR& other);
    D3DXCOLOR& operator-=(const D3DXCOLOR& other);
    D3DXCOLOR& operator*=(float factor);
    D3DXCOLOR& operator/=(float divisor);

    D3DXCOLOR operator+() const { return *this; }
    D3DXCOLOR operator-() const { return {-r, -g, -b, -a}; }
    D3DXCOLOR operator+(const D3DXCOLOR& other) const
    {
        return {r + other.r, g + other.g, b + other.b, a + other.a};
    }
    D3DXCOLOR operator-(const D3DXCOLOR& other) const
    {
        return {r - other.r, g - other.g, b - other.b, a - other.a};
    }
    D3DXCOLOR operator*(float factor) const
    {
        return {r * factor, g * factor, b * factor, a * factor};
    }
    D3DXCOLOR operator/(float divisor) const
    {
        return {r / divisor, g / divisor, b / divisor, a / divisor};
    }
    friend D3DXCOLOR operator*(float factor, const D3DXCOLOR& color) { return color * factor; }

    bool operator==(const D3DXCOLOR& other) const = default;

    float r;
    float g;
    float b;
    float a;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* left, const D3DXMATRIX* right);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* matrix);
// Returns nullptr and leaves out unchanged when the matrix is singular. The determinant is
// stored when determinant is not null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* matrix);

// View matrix looking from eye towards at. An eye equal to at gives a finite, degenerate matrix.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
// Projection to x, y in [-1, 1] and depth in [0, 1] from near to far; fieldOfViewY in radians.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fieldOfViewY, float aspect,
                                       float nearZ, float farZ);
// Mirror image in the plane, which is normalised first.
D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane);

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// The axis need not be of unit length.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
// Scaling about scalingCenter along the axes turned by scalingRotation, then rotation about
// rotationCenter, then translation. Any argument but out may be null and then does nothing.
D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                     const D3DXQUATERNION* scalingRotation,
                                     const D3DXVECTOR3* scaling, const D3DXVECTOR3* rotationCenter,
                                     const D3DXQUATERNION* rotation,
                                     const D3DXVECTOR3* translation);

// The same rotation as D3DXMatrixRotationYawPitchRoll, as a unit quaternion.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll);

// (x, y, z, 1) * matrix, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                    const D3DXMATRIX* matrix);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* matrix);
// The vector divided by its length; the zero vector stays zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// Cubic Hermite spline from position1 (s = 0) to position2 (s = 1) with the given tangents.
D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* position1,
                             const D3DXVECTOR3* tangent1, const D3DXVECTOR3* position2,
                             const D3DXVECTOR3* tangent2, float s);

// The plane through three points, its normal (p2 - p1) x (p3 - p1) normalised.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* point1, const D3DXVECTOR3* point2,
                               const D3DXVECTOR3* point3);
