/*
 * Checks the Direct3D math functions against hand-worked values: view, projection, reflection and
 * rotation matrices, transformations built from optional parts, products, inverses, plane and
 * vector helpers, operators and packed colours. Row vectors are used throughout, so a point is
 * multiplied on the left, and in a product the left matrix acts first. Small helpers turn the
 * out-parameter functions into value-returning ones and compare elements one by one within a
 * tolerance.
 */
#include "d3dx9math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// Default absolute tolerance; tests that chain several float operations pass a looser epsilon.
constexpr float tolerance = 1e-5f;

// Compares all 16 elements through operator()(row, column) and names the failing position.
void expectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float epsilon = tolerance)
{
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual(row, column), expected(row, column), epsilon)
                << "row " << row << ", column " << column;
        }
    }
}

void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float epsilon = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

void expectNear(const D3DXVECTOR4& actual, const D3DXVECTOR4& expected, float epsilon = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
    EXPECT_NEAR(actual.w, expected.w, epsilon);
}

// point is a copy that is transformed in place, with output and input the same, and the result is
// returned by value. TransformCoord divides by the resulting w.
D3DXVECTOR3 transformed(D3DXVECTOR3 point, const D3DXMATRIX& matrix)
{
    return *D3DXVec3TransformCoord(&point, &point, &matrix);
}

// Wraps the out-parameter function, whose return value is its output pointer, into a plain value.
D3DXMATRIX identity()
{
    D3DXMATRIX result;
    return *D3DXMatrixIdentity(&result);
}

D3DXMATRIX translation(float x, float y, float z)
{
    D3DXMATRIX result;
    return *D3DXMatrixTranslation(&result, x, y, z);
}

D3DXMATRIX scaling(float x, float y, float z)
{
    D3DXMATRIX result;
    return *D3DXMatrixScaling(&result, x, y, z);
}

D3DXMATRIX yawPitchRoll(float yaw, float pitch, float roll)
{
    D3DXMATRIX result;
    return *D3DXMatrixRotationYawPitchRoll(&result, yaw, pitch, roll);
}

// A fixed camera with a far plane of 15000, used where a realistic clip matrix with large terms is
// needed.
D3DXMATRIX viewProjection()
{
    const D3DXVECTOR3 eye(10, 20, -30), at(40, 5, 60), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, pi / 4, 4.0f / 3.0f, 0.1f, 15000.0f);
    return view * projection;
}

TEST(D3DX9MathTest, LookAtMovesEyeToOriginAndLooksAlongPositiveZ)
{
    const D3DXVECTOR3 eye(2, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // For an eye at (2,0,0) looking at the origin, the z axis is (-1,0,0) and the x axis up×z is
    // (0,0,1). The last row, minus each axis dotted with the eye, is (0,0,2).
    expectNear(view, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1));

    struct Case
    {
        D3DXVECTOR3 eye, at, up;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 0}, {0, 1, 0}},
        {{10, 20, -30}, {40, 5, 60}, {0, 1, 0}},
        {{-3, 7, 1}, {-3, 0, 1.5f}, {0, 0, 1}},
        {{1, 2, 3}, {4, 5, 6}, {0, 2, 0}},
    };
    // For any camera, the eye lands on the origin and the target lands on the positive z axis at
    // its distance. The non-unit up (0,2,0) must work as well as a unit one.
    for (const Case& c : cases) {
        D3DXMatrixLookAtLH(&view, &c.eye, &c.at, &c.up);
        const float distance = std::sqrt((c.at.x - c.eye.x) * (c.at.x - c.eye.x) +
                                         (c.at.y - c.eye.y) * (c.at.y - c.eye.y) +
                                         (c.at.z - c.eye.z) * (c.at.z - c.eye.z));
        expectNear(transformed(c.eye, view), {0, 0, 0}, 1e-4f);
        expectNear(transformed(c.at, view), {0, 0, distance}, 1e-4f);
        // The up vector stays in the upper half of the view.
        EXPECT_GT(transformed(c.eye + c.up, view).y, 0.0f);
    }
}

TEST(D3DX9MathTest, LookAtWithEyeOnTargetStaysFinite)
{
    const D3DXVECTOR3 eye(1, 2, 3), up(0, 1, 0);
    D3DXMATRIX view;
    // A zero-length view direction; only finiteness is required, not any particular matrix.
    D3DXMatrixLookAtLH(&view, &eye, &eye, &up);
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            EXPECT_TRUE(std::isfinite(view(row, column)));
        }
    }
}

TEST(D3DX9MathTest, PerspectiveFovMapsNearToZeroAndFarToOne)
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, pi / 2, 2.0f, 1.0f, 11.0f);
    // A fov of pi/2 gives yScale 1, and aspect 2 gives xScale 0.5. far/(far-near) = 11/10 = 1.1,
    // and -near·far/(far-near) = -1.1.
    expectNear(projection, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0));

    struct Case
    {
        D3DXVECTOR3 point, expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}},        // near plane
        {{0, 0, 11}, {0, 0, 1}},       // far plane
        {{2, 1, 1}, {1, 1, 0}},        // upper right corner of the near plane
        {{-22, -11, 11}, {-1, -1, 1}}, // lower left corner of the far plane
        {{0, 0, 2}, {0, 0, 0.55f}},    // depth grows faster near the eye
    };
    // z = 2 gives z' = 2·1.1 - 1.1 = 1.1 over w = 2, hence 0.55: half the depth range goes to the
    // first tenth of the distance.
    for (const Case& c : cases) {
        expectNear(transformed(c.point, projection), c.expected);
    }
}

TEST(D3DX9MathTest, ReflectMirrorsInNormalisedPlane)
{
    const float size = 256;
    struct Case
    {
        D3DXPLANE plane;
        D3DXVECTOR3 point, expected;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, {5, 6, 7}, {-5, 6, 7}},
        {{1, 0, 0, -size}, {5, 6, 7}, {2 * size - 5, 6, 7}},
        {{0, 0, 1, 0}, {5, 6, 7}, {5, 6, -7}},
        {{0, 0, 1, -size}, {5, 6, 7}, {5, 6, 2 * size - 7}},
        {{0, 0, -3, 3 * size}, {5, 6, 7}, {5, 6, 2 * size - 7}}, // not of unit length
        {{0, 1, 0, -2}, {1, 5, 1}, {1, -1, 1}},
    };
    // Reflection is p - 2(n·p + d)n with the plane normalised first. For (1,0,0,-256), x = 5
    // becomes 5 - 2(5-256) = 507. The plane (0,0,-3,768) normalises to (0,0,-1,256), the same
    // plane as z = 256.
    for (const Case& c : cases) {
        D3DXMATRIX reflection;
        D3DXMatrixReflect(&reflection, &c.plane);
        expectNear(transformed(c.point, reflection), c.expected, 1e-4f);
        // A reflection is its own inverse.
        expectNear(reflection * reflection, identity(), 1e-4f);
    }
}

TEST(D3DX9MathTest, AxisRotationsMapUnitVectors)
{
    D3DXMATRIX rotation;
    D3DXMatrixRotationX(&rotation, pi / 2);
    expectNear(transformed({0, 1, 0}, rotation), {0, 0, 1});
    D3DXMatrixRotationY(&rotation, pi / 2);
    // Left-handed, with row vectors: a quarter turn about y takes +x to -z.
    expectNear(transformed({1, 0, 0}, rotation), {0, 0, -1});
    D3DXMatrixRotationZ(&rotation, pi / 2);
    expectNear(transformed({1, 0, 0}, rotation), {0, 1, 0});

    const D3DXVECTOR3 diagonal(1, 1, 1);
    // The axis (1,1,1) is not of unit length; a third of a turn about it cycles x to y to z.
    D3DXMatrixRotationAxis(&rotation, &diagonal, 2 * pi / 3);
    expectNear(transformed({1, 0, 0}, rotation), {0, 1, 0});
    expectNear(transformed({0, 1, 0}, rotation), {0, 0, 1});
}

TEST(D3DX9MathTest, RotationAxisAgreesWithAxisRotations)
{
    const float angle = 0.7f;
    D3DXMATRIX expected, actual;
    // Axes of lengths 3, 0.5 and 2 show that RotationAxis normalises its axis.
    const D3DXVECTOR3 xAxis(3, 0, 0), yAxis(0, 0.5f, 0), zAxis(0, 0, 2);
    D3DXMatrixRotationX(&expected, angle);
    expectNear(*D3DXMatrixRotationAxis(&actual, &xAxis, angle), expected);
    D3DXMatrixRotationY(&expected, angle);
    expectNear(*D3DXMatrixRotationAxis(&actual, &yAxis, angle), expected);
    D3DXMatrixRotationZ(&expected, angle);
    expectNear(*D3DXMatrixRotationAxis(&actual, &zAxis, angle), expected);
}

TEST(D3DX9MathTest, YawPitchRollAppliesRollThenPitchThenYaw)
{
    const float yaw = 0.3f, pitch = -1.1f, roll = 2.0f;
    D3DXMATRIX rollMatrix, pitchMatrix, yawMatrix;
    D3DXMatrixRotationZ(&rollMatrix, roll);
    D3DXMatrixRotationX(&pitchMatrix, pitch);
    D3DXMatrixRotationY(&yawMatrix, yaw);
    // With row vectors, roll·pitch·yaw applies roll first. The second check matches the
    // quarter-yaw case above.
    expectNear(yawPitchRoll(yaw, pitch, roll), rollMatrix * pitchMatrix * yawMatrix);
    expectNear(transformed({1, 0, 0}, yawPitchRoll(pi / 2, 0, 0)), {0, 0, -1});
}

TEST(D3DX9MathTest, QuaternionYawPitchRollMatchesMatrix)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, pi / 2, 0, 0);
    // A quarter yaw is a half-angle of pi/4 about y: (0, sin pi/4, 0, cos pi/4).
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(q.x, 0, tolerance);
    EXPECT_NEAR(q.y, half, tolerance);
    EXPECT_NEAR(q.z, 0, tolerance);
    EXPECT_NEAR(q.w, half, tolerance);

    const float angles[][3] = {{0.3f, -1.1f, 2.0f}, {-2.5f, 0.4f, 0}, {0, 0, -0.8f}, {1, 1, 1}};
    for (const auto& angle : angles) {
        D3DXQuaternionRotationYawPitchRoll(&q, angle[0], angle[1], angle[2]);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, tolerance);
        D3DXMATRIX fromQuaternion;
        // Only the rotation argument is given, so the matrix is the quaternion's rotation alone.
        D3DXMatrixTransformation(&fromQuaternion, nullptr, nullptr, nullptr, nullptr, &q, nullptr);
        expectNear(fromQuaternion, yawPitchRoll(angle[0], angle[1], angle[2]));
    }
}

TEST(D3DX9MathTest, TransformationScalesRotatesAndTranslatesAboutCentres)
{
    D3DXQUATERNION quarterYaw;
    D3DXQuaternionRotationYawPitchRoll(&quarterYaw, pi / 2, 0, 0);
    const D3DXVECTOR3 origin(0, 0, 0), ones(1, 1, 1), xUnit(1, 0, 0);
    const D3DXVECTOR3 eighty(80, 80, 80), doubled(2, 2, 2), stretchX(2, 1, 1), offset(1, 2, 3);

    struct Case
    {
        const char* name;
        const D3DXVECTOR3* scalingCenter;
        const D3DXQUATERNION* scalingRotation;
        const D3DXVECTOR3* scaling;
        const D3DXVECTOR3* rotationCenter;
        const D3DXQUATERNION* rotation;
        const D3DXVECTOR3* translation;
        D3DXVECTOR3 point, expected;
    };
    // In the second case, (1,0,0) is scaled by 80, turned a quarter yaw to (0,0,-80) and moved by
    // (1,2,3), giving (1,2,-77). Turning (2,0,0) about (1,0,0) turns (1,0,0) to (0,0,-1) and adds
    // the centre back. Scaling (2,2,2) about (1,1,1) doubles (1,1,1) and adds it back. A scaling
    // rotation makes the x stretch act along the turned axis, which is world z.
    const Case cases[] = {
        {"all null", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {4, 5, 6}, {4, 5, 6}},
        {"scale, turn, move",
         nullptr,
         nullptr,
         &eighty,
         &origin,
         &quarterYaw,
         &offset,
         {1, 0, 0},
         {1, 2, -77}},
        {"turn about a centre",
         nullptr,
         nullptr,
         nullptr,
         &xUnit,
         &quarterYaw,
         nullptr,
         {2, 0, 0},
         {1, 0, -1}},
        {"scale about a centre",
         &ones,
         nullptr,
         &doubled,
         nullptr,
         nullptr,
         nullptr,
         {2, 2, 2},
         {3, 3, 3}},
        {"scale along turned axes: x unchanged",
         nullptr,
         &quarterYaw,
         &stretchX,
         nullptr,
         nullptr,
         nullptr,
         {1, 0, 0},
         {1, 0, 0}},
        {"scale along turned axes: z stretched",
         nullptr,
         &quarterYaw,
         &stretchX,
         nullptr,
         nullptr,
         nullptr,
         {0, 0, 1},
         {0, 0, 2}},
        {"turned axes alone do nothing",
         nullptr,
         &quarterYaw,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         {1, 2, 3},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX matrix;
        D3DXMatrixTransformation(&matrix, c.scalingCenter, c.scalingRotation, c.scaling,
                                 c.rotationCenter, c.rotation, c.translation);
        expectNear(transformed(c.point, matrix), c.expected, 1e-4f);
    }
}

TEST(D3DX9MathTest, MultiplyAppliesLeftFactorFirst)
{
    // With row vectors, the origin is moved to (1,0,0) and then doubled to (2,0,0). Scaling first
    // leaves it at 0, to be moved to (1,0,0).
    const D3DXMATRIX moveThenScale = translation(1, 0, 0) * scaling(2, 2, 2);
    const D3DXMATRIX scaleThenMove = scaling(2, 2, 2) * translation(1, 0, 0);
    expectNear(transformed({0, 0, 0}, moveThenScale), {2, 0, 0});
    expectNear(transformed({0, 0, 0}, scaleThenMove), {1, 0, 0});

    D3DXMATRIX product = translation(1, 0, 0);
    const D3DXMATRIX factor = scaling(2, 2, 2);
    // An output that aliases an input must still give the right product. With both inputs the same
    // matrix, 2·2 gives a scale of 4.
    D3DXMatrixMultiply(&product, &product, &factor);
    expectNear(product, moveThenScale);
    product = factor;
    D3DXMatrixMultiply(&product, &factor, &product);
    expectNear(product, scaling(4, 4, 4));
}

TEST(D3DX9MathTest, TransposeSwapsRowsAndColumns)
{
    D3DXMATRIX matrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMatrixTranspose(&matrix, &matrix);
    EXPECT_EQ(matrix, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

TEST(D3DX9MathTest, InverseUndoesTheMatrix)
{
    D3DXMATRIX inverse;
    float determinant = 0;
    // The determinant is 2·4·8 = 64, since a translation's determinant is 1. The inverse undoes
    // the steps in reverse order, with reciprocal scales.
    const D3DXMATRIX scaleAndMove = scaling(2, 4, 8) * translation(1, 2, 3);
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &scaleAndMove), &inverse);
    EXPECT_NEAR(determinant, 64.0f, tolerance);
    expectNear(inverse, translation(-1, -2, -3) * scaling(0.5f, 0.25f, 0.125f));

    // The view x projection product has large translation terms: float rounding alone leaves
    // errors near 10^-3 in its product with the inverse.
    struct Case
    {
        D3DXMATRIX matrix;
        float epsilon;
    };
    const Case cases[] = {
        {viewProjection(), 2e-3f},
        {yawPitchRoll(0.3f, -1.1f, 2.0f), 1e-5f},
        {D3DXMATRIX(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 1, 0, 5, 2, 1, 1), 1e-5f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &c.matrix), nullptr);
        expectNear(c.matrix * inverse, identity(), c.epsilon);
    }

    D3DXMATRIX inPlace = scaleAndMove;
    // In place, the result must equal the out-of-place inverse above.
    D3DXMatrixInverse(&inPlace, nullptr, &inPlace);
    expectNear(inPlace, translation(-1, -2, -3) * scaling(0.5f, 0.25f, 0.125f));
}

TEST(D3DX9MathTest, InverseOfSingularMatrixFailsAndLeavesOutputAlone)
{
    const D3DXMATRIX flat = scaling(1, 0, 1);
    D3DXMATRIX output = translation(7, 8, 9);
    float determinant = 5;
    // scaling(1,0,1) has determinant 0. The call returns null, writes 0 to the determinant and
    // leaves the output matrix as it was.
    EXPECT_EQ(D3DXMatrixInverse(&output, &determinant, &flat), nullptr);
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(output, translation(7, 8, 9));
}

TEST(D3DX9MathTest, TransformCoordDividesByW)
{
    const D3DXMATRIX halving(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    // A w' of 2 halves each coordinate.
    expectNear(transformed({2, 4, 6}, halving), {1, 2, 3});
    const D3DXMATRIX depthAsW(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 3, 0, 0, 0);
    // With rows (1,0,0,0), (0,1,0,0), (0,0,1,1) and (3,0,0,0), the point (1,2,4,1) becomes
    // (4,2,4,4), which divided by w is (1,0.5,1).
    expectNear(transformed({1, 2, 4}, depthAsW), {1, 0.5f, 1});

    D3DXVECTOR4 v(1, 2, 3, 4);
    D3DXVec4Transform(&v, &v, &depthAsW);
    // Vec4Transform does not divide: (1,2,3,4) gives x = 1 + 4·3 = 13 and w = z = 3.
    expectNear(v, {13, 2, 3, 3});
}

TEST(D3DX9MathTest, PlaneTransformedByInverseTransposeStaysOnTransformedPoints)
{
    // The water clip plane: a world plane carried into clip space.
    const D3DXVECTOR3 points[] = {{1, 12, 0}, {0, 12, 0}, {0, 12, 1}};
    D3DXPLANE sea;
    // The three points give the plane y = 12, that is (0,1,0,-12).
    D3DXPlaneFromPoints(&sea, &points[0], &points[1], &points[2]);
    const D3DXMATRIX clip = viewProjection();
    D3DXMATRIX transposed, inverseTransposed;
    D3DXMatrixTranspose(&transposed, &clip);
    ASSERT_NE(D3DXMatrixInverse(&inverseTransposed, nullptr, &transposed), nullptr);
    D3DXVECTOR4 plane(sea.a, sea.b, sea.c, sea.d);
    // A plane carried by the inverse transpose gives, with each transformed point, the same dot
    // product as the world plane gives with the original point.
    D3DXVec4Transform(&plane, &plane, &inverseTransposed);

    const D3DXVECTOR3 samples[] = {{30, 12, 40}, {30, 15, 40}, {50, 2, 80}};
    for (const D3DXVECTOR3& sample : samples) {
        D3DXVECTOR4 clipPoint(sample, 1);
        D3DXVec4Transform(&clipPoint, &clipPoint, &clip);
        const float inClip = plane.x * clipPoint.x + plane.y * clipPoint.y + plane.z * clipPoint.z +
                             plane.w * clipPoint.w;
        // The samples give 0 on the plane, 3 above it and -10 below it; 1e-3 allows for the large
        // clip terms.
        EXPECT_NEAR(inClip, sample.y - 12, 1e-3f);
    }
}

TEST(D3DX9MathTest, NormalizeGivesUnitLengthAndKeepsZero)
{
    struct Case
    {
        D3DXVECTOR3 input, expected;
    };
    // Lengths 5, 0.001 and 3; a zero vector stays zero rather than being divided by its length.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -0.001f}, {0, 0, -1}},
        {{2, 2, 1}, {2.0f / 3, 2.0f / 3, 1.0f / 3}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 v = c.input;
        expectNear(*D3DXVec3Normalize(&v, &v), c.expected);
    }
}

TEST(D3DX9MathTest, HermiteRunsFromFirstToSecondPosition)
{
    const D3DXVECTOR3 p1(0, 0, 0), t1(1, 0, 0), p2(4, 0, 0), t2(0, 8, 0);
    struct Case
    {
        float s;
        D3DXVECTOR3 expected;
    };
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125 for p1, t1, p2 and t2. That gives
    // 0.125·(1,0,0) + 0.5·(4,0,0) - 0.125·(0,8,0) = (2.125,-1,0).
    const Case cases[] = {{0, {0, 0, 0}}, {0.5f, {2.125f, -1, 0}}, {1, {4, 0, 0}}};
    for (const Case& c : cases) {
        D3DXVECTOR3 out;
        expectNear(*D3DXVec3Hermite(&out, &p1, &t1, &p2, &t2, c.s), c.expected);
    }
}

TEST(D3DX9MathTest, PlaneFromPointsUsesRightHandCrossProduct)
{
    const float root2 = std::sqrt(2.0f);
    struct Case
    {
        D3DXVECTOR3 p1, p2, p3;
        D3DXPLANE expected;
    };
    // The normal is (p2-p1)×(p3-p1) normalised, and d = -n·p1. (-1,0,0)×(-1,0,1) = (0,1,0) with d
    // = -7.5, and reversing the points flips the sign. (-2,2,0)×(-2,2,1) = (2,2,0) normalises to
    // 1/√2 in x and y, with d = -√2.
    const Case cases[] = {
        {{1, 7.5f, 0}, {0, 7.5f, 0}, {0, 7.5f, 1}, {0, 1, 0, -7.5f}},
        {{0, 7.5f, 1}, {0, 7.5f, 0}, {1, 7.5f, 0}, {0, -1, 0, 7.5f}},
        {{2, 0, 0}, {0, 2, 0}, {0, 2, 1}, {1 / root2, 1 / root2, 0, -root2}},
    };
    for (const Case& c : cases) {
        D3DXPLANE plane;
        D3DXPlaneFromPoints(&plane, &c.p1, &c.p2, &c.p3);
        EXPECT_NEAR(plane.a, c.expected.a, tolerance);
        EXPECT_NEAR(plane.b, c.expected.b, tolerance);
        EXPECT_NEAR(plane.c, c.expected.c, tolerance);
        EXPECT_NEAR(plane.d, c.expected.d, tolerance);
    }
}

TEST(D3DX9MathTest, VectorAndMatrixOperators)
{
    D3DXVECTOR3 v(1, 2, 3);
    v += D3DXVECTOR3(1, 1, 1);
    v *= 2;
    EXPECT_EQ(v, D3DXVECTOR3(4, 6, 8));
    EXPECT_EQ(0.5f * v - D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(-v / 2, D3DXVECTOR3(-2, -3, -4));
    EXPECT_EQ(D3DXVECTOR2(1, 2) + D3DXVECTOR2(3, 4), D3DXVECTOR2(4, 6));
    EXPECT_EQ(D3DXVECTOR4(1, 2, 3, 4) * 2, D3DXVECTOR4(2, 4, 6, 8));
    EXPECT_EQ(D3DXPLANE(1, 2, 3, 4) / 2, D3DXPLANE(0.5f, 1, 1.5f, 2));

    D3DXMATRIX m = translation(1, 2, 3);
    // m(row, column) is the field numbered row+1 and column+1, so (3,2) is _43, the z translation.
    EXPECT_EQ(m(3, 2), 3.0f);
    EXPECT_EQ(m._42, 2.0f);
    m(0, 1) = 9;
    EXPECT_EQ(m._12, 9.0f);
    // The float array is row-major, so index 13 = 3·4 + 1 is _42.
    EXPECT_EQ(static_cast<const float*>(m)[13], 2.0f);
    m *= scaling(2, 2, 2);
    // The edited _12 does not touch the origin's image, so moving and then doubling gives (2,4,6).
    expectNear(transformed({0, 0, 0}, m), {2, 4, 6});
    EXPECT_EQ(identity() + identity(), 2 * identity());
    EXPECT_EQ(identity() - identity() * 3, -2 * identity());
}

TEST(D3DX9MathTest, QuaternionProductTurnsByLeftFactorFirst)
{
    D3DXQUATERNION first, second;
    D3DXQuaternionRotationYawPitchRoll(&first, 0.4f, 0, 0);
    D3DXQuaternionRotationYawPitchRoll(&second, 0, 0.9f, 0);
    const D3DXQUATERNION product = first * second;
    D3DXMATRIX firstMatrix, secondMatrix, productMatrix;
    D3DXMatrixTransformation(&firstMatrix, nullptr, nullptr, nullptr, nullptr, &first, nullptr);
    D3DXMatrixTransformation(&secondMatrix, nullptr, nullptr, nullptr, nullptr, &second, nullptr);
    D3DXMatrixTransformation(&productMatrix, nullptr, nullptr, nullptr, nullptr, &product, nullptr);
    // The product q1·q2 turns like the two matrices multiplied in the same order, so the left
    // factor's rotation comes first.
    expectNear(productMatrix, firstMatrix * secondMatrix);
}

TEST(D3DX9MathTest, ColorConvertsToAndFromPackedArgb)
{
    const D3DXCOLOR color(0x80FF4000u);
    // 0x80FF4000 read as ARGB: alpha 0x80 = 128, red 0xFF, green 0x40 = 64, blue 0.
    EXPECT_NEAR(color.a, 128.0f / 255, tolerance);
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_NEAR(color.g, 64.0f / 255, tolerance);
    EXPECT_EQ(color.b, 0.0f);
    EXPECT_EQ(static_cast<std::uint32_t>(color), 0x80FF4000u);

    // Out-of-range channels are clamped, the rest rounded to the nearest step.
    EXPECT_EQ(static_cast<std::uint32_t>(D3DXCOLOR(2, -1, 0.5f, 1)), 0xFFFF0080u);
    // 0.25·2 = 0.5 rounds to 128 = 0x80 in each channel, as does the blue 0.5 above, while 2
    // clamps to 255 and -1 to 0.
    EXPECT_EQ(static_cast<std::uint32_t>(D3DXCOLOR(0.25f, 0.25f, 0.25f, 0.25f) * 2.0f),
              0x80808080u);
    const D3DCOLORVALUE value = D3DXCOLOR(0.1f, 0.2f, 0.3f, 0.4f);
    // Converts to the plain colour struct with the same float channels.
    EXPECT_EQ(value.b, 0.3f);
}

} // namespace
