/*
 * Implements D3DX math: arithmetic operators for vectors, matrices, quaternions, planes and
 * colours, and the free functions that build and apply transforms. Matrices follow the row-vector
 * convention of D3DXVec4Transform: a point is multiplied on the left, translation sits in the
 * fourth row, and in a product A * B the transform A applies first. The free functions write
 * through out and return it, and the matrix builders chain through D3DXMatrixMultiply and the
 * local helpers for axes and rotations. Multiply and transpose go through a temporary, so out may
 * be the same object as an input.
 */
#include "d3dx9math.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Takes the D3DVECTOR base so that D3DXVECTOR3 values and plain Direct3D vectors both pass without
// conversion.
float dot(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Order matters: cross(a, b) equals -cross(b, a), and D3DXMatrixLookAtLH depends on that for the
// direction of its axes.
D3DXVECTOR3 cross(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Goes through D3DXVec3Normalize, so a zero vector stays zero instead of being divided by zero.
D3DXVECTOR3 normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 result;
    D3DXVec3Normalize(&result, &v);
    return result;
}

// The offset lands in the fourth row, where a row vector with w = 1 picks it up.
D3DXMATRIX translationMatrix(const D3DVECTOR& offset)
{
    D3DXMATRIX result;
    D3DXMatrixTranslation(&result, offset.x, offset.y, offset.z);
    return result;
}

// Row-vector rotation matrix of a unit quaternion.
D3DXMATRIX rotationMatrix(const D3DXQUATERNION& q)
{
    // The products are formed once and reused across the nine entries; each row is where the x, y
    // or z axis is carried. The result is a pure rotation only for a quaternion of unit length;
    // other lengths also scale and skew.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {1.0f - 2.0f * (yy + zz),
            2.0f * (xy + wz),
            2.0f * (xz - wy),
            0.0f,
            2.0f * (xy - wz),
            1.0f - 2.0f * (xx + zz),
            2.0f * (yz + wx),
            0.0f,
            2.0f * (xz + wy),
            2.0f * (yz - wx),
            1.0f - 2.0f * (xx + yy),
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            1.0f};
}

// Determinant of the 3x3 matrix left when row and column are removed from the 4x4 matrix.
double minor(const D3DMATRIX& matrix, int row, int column)
{
    double values[3][3];
    // outRow advances only after a kept row and outColumn only on a kept column, so the surviving
    // entries pack in order; for row 0 and column 0 the minor is built from m[1..3][1..3].
    for (int r = 0, outRow = 0; r < 4; ++r) {
        if (r == row) {
            continue;
        }
        for (int c = 0, outColumn = 0; c < 4; ++c) {
            if (c != column) {
                values[outRow][outColumn++] = matrix.m[r][c];
            }
        }
        ++outRow;
    }
    // Expands the 3x3 determinant along its first row.
    return values[0][0] * (values[1][1] * values[2][2] - values[1][2] * values[2][1]) -
           values[0][1] * (values[1][0] * values[2][2] - values[1][2] * values[2][0]) +
           values[0][2] * (values[1][0] * values[2][1] - values[1][1] * values[2][0]);
}

} // namespace

// Each compound operator here reuses its binary counterpart and assigns the result back, so the
// arithmetic lives in one place.
D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& other)
{
    return *this = *this + other;
}

D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& other)
{
    return *this = *this - other;
}

D3DXVECTOR2& D3DXVECTOR2::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXVECTOR2& D3DXVECTOR2::operator/=(float divisor)
{
    return *this = *this / divisor;
}

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& other)
{
    return *this = *this + other;
}

D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& other)
{
    return *this = *this - other;
}

D3DXVECTOR3& D3DXVECTOR3::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXVECTOR3& D3DXVECTOR3::operator/=(float divisor)
{
    return *this = *this / divisor;
}

D3DXVECTOR4& D3DXVECTOR4::operator+=(const D3DXVECTOR4& other)
{
    return *this = *this + other;
}

D3DXVECTOR4& D3DXVECTOR4::operator-=(const D3DXVECTOR4& other)
{
    return *this = *this - other;
}

D3DXVECTOR4& D3DXVECTOR4::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXVECTOR4& D3DXVECTOR4::operator/=(float divisor)
{
    return *this = *this / divisor;
}

// Reads 16 floats in row-major order into m; the pointer must reach at least 16 values.
D3DXMATRIX::D3DXMATRIX(const float* values)
{
    std::copy(values, values + 16, &m[0][0]);
}

D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                       float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                       float m43, float m44)
{
    _11 = m11, _12 = m12, _13 = m13, _14 = m14;
    _21 = m21, _22 = m22, _23 = m23, _24 = m24;
    _31 = m31, _32 = m32, _33 = m33, _34 = m34;
    _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    // Passing this as both out and left works because D3DXMatrixMultiply builds into a temporary
    // before it writes out.
    return *D3DXMatrixMultiply(this, this, &other);
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& other)
{
    return *this = *this + other;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& other)
{
    return *this = *this - other;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXMATRIX& D3DXMATRIX::operator/=(float divisor)
{
    return *this = *this / divisor;
}

D3DXMATRIX D3DXMATRIX::operator-() const
{
    // Negation reuses scalar multiplication by -1.
    return *this * -1.0f;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX result;
    // Multiplies into a fresh result; with row vectors, *this applies before other.
    return *D3DXMatrixMultiply(&result, this, &other);
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& other) const
{
    D3DXMATRIX result;
    // Adds element by element over the 16 floats, treating m as one contiguous array.
    std::transform(&m[0][0], &m[0][0] + 16, &other.m[0][0], &result.m[0][0], std::plus<float>());
    return result;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& other) const
{
    D3DXMATRIX result;
    std::transform(&m[0][0], &m[0][0] + 16, &other.m[0][0], &result.m[0][0], std::minus<float>());
    return result;
}

D3DXMATRIX D3DXMATRIX::operator*(float factor) const
{
    D3DXMATRIX result;
    std::transform(&m[0][0], &m[0][0] + 16, &result.m[0][0],
                   [factor](float value) { return value * factor; });
    return result;
}

D3DXMATRIX D3DXMATRIX::operator/(float divisor) const
{
    D3DXMATRIX result;
    std::transform(&m[0][0], &m[0][0] + 16, &result.m[0][0],
                   [divisor](float value) { return value / divisor; });
    return result;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    // Exact float comparison: 0 and -0 compare equal, and a matrix that holds a NaN never equals
    // itself.
    return std::equal(&m[0][0], &m[0][0] + 16, &other.m[0][0]);
}

D3DXQUATERNION& D3DXQUATERNION::operator+=(const D3DXQUATERNION& other)
{
    return *this = *this + other;
}

D3DXQUATERNION& D3DXQUATERNION::operator-=(const D3DXQUATERNION& other)
{
    return *this = *this - other;
}

D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& other)
{
    return *this = *this * other;
}

D3DXQUATERNION& D3DXQUATERNION::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXQUATERNION& D3DXQUATERNION::operator/=(float divisor)
{
    return *this = *this / divisor;
}

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& other) const
{
    // The Hamilton product other * this: this rotation is applied first.
    const D3DXQUATERNION& p = other;
    return {p.w * x + p.x * w + p.y * z - p.z * y, p.w * y - p.x * z + p.y * w + p.z * x,
            p.w * z + p.x * y - p.y * x + p.z * w, p.w * w - p.x * x - p.y * y - p.z * z};
}

D3DXPLANE& D3DXPLANE::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXPLANE& D3DXPLANE::operator/=(float divisor)
{
    return *this = *this / divisor;
}

// Alpha comes from the top byte, then red, green and blue; each byte maps to 0..1 by dividing by
// 255, so 0x80 gives about 0.502.
D3DXCOLOR::D3DXCOLOR(std::uint32_t argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f),
      g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f),
      a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
{
}

D3DXCOLOR::operator std::uint32_t() const
{
    const auto channel = [](float value) -> std::uint32_t {
        // The negated test sends NaN as well as negative values to 0.
        if (!(value > 0.0f)) {
            return 0;
        }
        if (value >= 1.0f) {
            return 0xFF;
        }
        // Rounds to nearest: 0.502 * 255 + 0.5 = 128.5, truncated to 128, so a byte survives the
        // round trip through the constructor.
        return static_cast<std::uint32_t>(value * 255.0f + 0.5f);
    };
    // Packs in the same ARGB order that the constructor unpacks.
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

D3DXCOLOR& D3DXCOLOR::operator+=(const D3DXCOLOR& other)
{
    return *this = *this + other;
}

D3DXCOLOR& D3DXCOLOR::operator-=(const D3DXCOLOR& other)
{
    return *this = *this - other;
}

D3DXCOLOR& D3DXCOLOR::operator*=(float factor)
{
    return *this = *this * factor;
}

D3DXCOLOR& D3DXCOLOR::operator/=(float divisor)
{
    return *this = *this / divisor;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* left, const D3DXMATRIX* right)
{
    // Builds into a temporary so that out may be the same object as left or right.
    D3DXMATRIX result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Row of left times column of right; with row vectors, left is applied first.
            result.m[row][column] =
                left->m[row][0] * right->m[0][column] + left->m[row][1] * right->m[1][column] +
                left->m[row][2] * right->m[2][column] + left->m[row][3] * right->m[3][column];
        }
    }
    *out = result;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* matrix)
{
    // The same temporary allows transposing in place.
    D3DXMATRIX result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            result.m[row][column] = matrix->m[column][row];
        }
    }
    *out = result;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* matrix)
{
    // Adjugate over determinant, in double precision so that badly scaled view and projection
    // products keep their accuracy.
    double cofactors[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Checkerboard sign: cofactor(r, c) is (-1)^(r + c) times the minor.
            const double sign = (row + column) % 2 == 0 ? 1.0 : -1.0;
            cofactors[row][column] = sign * minor(*matrix, row, column);
        }
    }
    double det = 0.0;
    // Determinant by cofactor expansion along the first row, reusing the cofactors already
    // computed.
    for (int column = 0; column < 4; ++column) {
        det += matrix->m[0][column] * cofactors[0][column];
    }
    // The determinant is reported even when the matrix turns out to be singular.
    if (determinant) {
        *determinant = static_cast<float>(det);
    }
    // On a zero or non-finite determinant the function returns null and leaves out untouched, so
    // callers must check the return value before using out.
    if (det == 0.0 || !std::isfinite(det)) {
        return nullptr;
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Reading the cofactors transposed gives the adjugate; for a diagonal scale of (2, 4,
            // 1, 1) the determinant is 8 and the result is the diagonal (0.5, 0.25, 1, 1).
            out->m[row][column] = static_cast<float>(cofactors[column][row] / det);
        }
    }
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // The z axis points from eye to target; if the two coincide it normalises to zero and the
    // whole basis collapses.
    const D3DXVECTOR3 zAxis = normalized(*at - *eye);
    // up × z gives the x axis: up (0, 1, 0) with z (0, 0, 1) yields (1, 0, 0). An up parallel to
    // the view direction yields a zero x axis.
    const D3DXVECTOR3 xAxis = normalized(cross(*up, zAxis));
    // Already of unit length because z and x are orthogonal unit vectors. The axes go into the
    // columns, and the fourth row holds -dot(axis, eye), so the eye maps to the origin.
    const D3DXVECTOR3 yAxis = cross(zAxis, xAxis);
    *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y, yAxis.y, zAxis.y, 0, xAxis.z, yAxis.z,
                      zAxis.z, 0, -dot(xAxis, *eye), -dot(yAxis, *eye), -dot(zAxis, *eye), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fieldOfViewY, float aspect,
                                       float nearZ, float farZ)
{
    // For a field of view of pi/2, tan(pi/4) = 1 gives a yScale of 1; an aspect of 2 then gives an
    // xScale of 0.5.
    const float yScale = 1.0f / std::tan(fieldOfViewY / 2.0f);
    const float xScale = yScale / aspect;
    // Maps view depth to 0..1: with near 1 and far 101, depthScale is 1.01, so z = 1 gives (1.01 -
    // 1.01) / 1 = 0 and z = 101 gives (102.01 - 1.01) / 101 = 1. The 1 at the end of the third row
    // copies z into w for the divide.
    const float depthScale = farZ / (farZ - nearZ);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depthScale, 1, 0, 0,
                      -nearZ * depthScale, 0);
    return out;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane)
{
    // Scales the whole plane, d included, by the length of its normal so the formula sees a unit
    // normal; a zero normal becomes an all-zero plane and the result is the identity. The plane
    // (0, 1, 0, 0) gives the diagonal (1, -1, 1, 1), which flips y.
    const float length = std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
    const D3DXPLANE p = length > 0.0f ? *plane / length : D3DXPLANE(0, 0, 0, 0);
    *out = D3DXMATRIX(1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0, //
                      -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0, //
                      -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0, //
                      -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    // Row-vector form: at an angle of pi/2 the y axis (0, 1, 0) times the matrix is its second row
    // (0, 0, 1), so y turns into z.
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    // The axis is normalised first, so callers may pass any length.
    const D3DXVECTOR3 n = normalized(*axis);
    // t = 1 - cos is the weight of the part along the axis in the axis-angle formula.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = D3DXMATRIX(c + t * n.x * n.x, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0, //
                      t * n.x * n.y - s * n.z, c + t * n.y * n.y, t * n.y * n.z + s * n.x, 0, //
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, c + t * n.z * n.z, 0, //
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX rollMatrix, pitchMatrix, yawMatrix;
    // The row-vector product below applies roll about z first, then pitch about x, then yaw about
    // y.
    D3DXMatrixRotationZ(&rollMatrix, roll);
    D3DXMatrixRotationX(&pitchMatrix, pitch);
    D3DXMatrixRotationY(&yawMatrix, yaw);
    *out = rollMatrix * pitchMatrix * yawMatrix;
    return out;
}

D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                     const D3DXQUATERNION* scalingRotation,
                                     const D3DXVECTOR3* scaling, const D3DXVECTOR3* rotationCenter,
                                     const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation)
{
    // Null centre pointers fall back to the origin; a null scaling, rotation or translation skips
    // that step.
    const D3DXVECTOR3 zero(0, 0, 0);
    const D3DXVECTOR3& scaleAt = scalingCenter ? *scalingCenter : zero;
    const D3DXVECTOR3& rotateAt = rotationCenter ? *rotationCenter : zero;

    // The steps chain by row-vector products, so each later factor applies after the earlier ones:
    // move the scaling centre to the origin, scale, move to the rotation centre, rotate, move
    // back, translate.
    D3DXMATRIX result = translationMatrix(-scaleAt);
    if (scaling) {
        D3DXMATRIX scale;
        D3DXMatrixScaling(&scale, scaling->x, scaling->y, scaling->z);
        if (scalingRotation) {
            const D3DXMATRIX axes = rotationMatrix(*scalingRotation);
            D3DXMATRIX axesInverse;
            D3DXMatrixTranspose(&axesInverse, &axes);
            // The transpose of a unit quaternion's rotation is its inverse, so the scale acts
            // along axes turned by scalingRotation.
            scale = axesInverse * scale * axes;
        }
        result *= scale;
    }
    // One translation by scaleAt - rotateAt both undoes the shift to the scaling centre and moves
    // the rotation centre to the origin. With a scaling centre of (1, 0, 0), a scale of 2 and
    // nothing else, (2, 0, 0) goes to (1, 0, 0), then (2, 0, 0), then (3, 0, 0).
    result *= translationMatrix(scaleAt - rotateAt);
    if (rotation) {
        result *= rotationMatrix(*rotation);
    }
    result *= translationMatrix(rotateAt);
    if (translation) {
        result *= translationMatrix(*translation);
    }
    *out = result;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll)
{
    // Quaternion components use half the rotation angle, hence the division by 2.
    const float cy = std::cos(yaw / 2), sy = std::sin(yaw / 2);
    const float cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
    const float cr = std::cos(roll / 2), sr = std::sin(roll / 2);
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                          cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                    const D3DXMATRIX* matrix)
{
    D3DXVECTOR4 result;
    // Treats v as a point with w = 1 so that the translation in the fourth row applies.
    const D3DXVECTOR4 point(*v, 1.0f);
    D3DXVec4Transform(&result, &point, matrix);
    *out = D3DXVECTOR3(result.x, result.y, result.z) / result.w;
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* matrix)
{
    // Each output component is v times one column of the matrix, with v as a row vector on the
    // left.
    const D3DXMATRIX& m = *matrix;
    *out = D3DXVECTOR4(v->x * m._11 + v->y * m._21 + v->z * m._31 + v->w * m._41,
                       v->x * m._12 + v->y * m._22 + v->z * m._32 + v->w * m._42,
                       v->x * m._13 + v->y * m._23 + v->z * m._33 + v->w * m._43,
                       v->x * m._14 + v->y * m._24 + v->z * m._34 + v->w * m._44);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    // A zero length, and also a NaN length because the test fails, gives the zero vector instead
    // of a division.
    const float length = std::sqrt(dot(*v, *v));
    *out = length > 0.0f ? *v / length : D3DXVECTOR3(0, 0, 0);
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* position1,
                             const D3DXVECTOR3* tangent1, const D3DXVECTOR3* position2,
                             const D3DXVECTOR3* tangent2, float s)
{
    // Cubic Hermite basis: at s = 0 the result is position1 and at s = 1 it is position2; at s =
    // 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
    const float s2 = s * s, s3 = s2 * s;
    *out = (2 * s3 - 3 * s2 + 1) * *position1 + (s3 - 2 * s2 + s) * *tangent1 +
           (-2 * s3 + 3 * s2) * *position2 + (s3 - s2) * *tangent2;
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* point1, const D3DXVECTOR3* point2,
                               const D3DXVECTOR3* point3)
{
    // The normal is (point2 - point1) × (point3 - point1), so swapping two points flips it, and
    // collinear points give a zero normal with d 0. Setting d to -dot(normal, point1) makes point1
    // satisfy ax + by + cz + d = 0.
    const D3DXVECTOR3 normal = normalized(cross(*point2 - *point1, *point3 - *point1));
    *out = D3DXPLANE(normal.x, normal.y, normal.z, -dot(normal, *point1));
    return out;
}
