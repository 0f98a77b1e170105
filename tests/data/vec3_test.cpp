/*
 * Checks Vec3's operators, length, cross product and normalisation component by component through
 * expectVec3, which compares with EXPECT_FLOAT_EQ; vec3Cross and vec3Normalize take the output and
 * operands as pointers and return the output pointer.
 */
#include "data/vec3.h"

#include <gtest/gtest.h>

namespace {

void expectVec3(const Vec3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

TEST(Vec3Test, ArithmeticLeavesOperandsUnchanged)
{
    const Vec3 a(1, 2, 3);
    const Vec3 b(0.5f, -4, 10);
    expectVec3(a + b, 1.5f, -2, 13);
    expectVec3(a - b, 0.5f, 6, -7);
    expectVec3(a * -2, -2, -4, -6);
    expectVec3(a, 1, 2, 3);
    // 3² + 4² + 12² = 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_FLOAT_EQ(vec3Length(Vec3(3, 4, 12)), 13);
}

TEST(Vec3Test, CrossProductFollowsTheRightHandRule)
{
    const Vec3 x(1, 0, 0);
    const Vec3 z(0, 0, 1);
    Vec3 out;
    EXPECT_EQ(vec3Cross(&out, &x, &z), &out);
    expectVec3(out, 0, -1, 0);
    expectVec3(*vec3Cross(&out, &z, &x), 0, 1, 0);
}

TEST(Vec3Test, CrossProductMayWriteIntoAnOperand)
{
    Vec3 a(1, 2, 3);
    const Vec3 b(4, 5, 6);
    vec3Cross(&a, &a, &b);
    // (1, 2, 3) × (4, 5, 6) = (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (−3, 6, −3), whichever operand
    // the output shares storage with.
    expectVec3(a, -3, 6, -3);
    Vec3 c(4, 5, 6);
    const Vec3 d(1, 2, 3);
    vec3Cross(&c, &d, &c);
    expectVec3(c, -3, 6, -3);
}

TEST(Vec3Test, NormaliseDividesByTheLength)
{
    Vec3 v(3, 0, -4);
    EXPECT_EQ(vec3Normalize(&v, &v), &v);
    expectVec3(v, 0.6f, 0, -0.8f);
    const Vec3 zero;
    Vec3 out(1, 1, 1);
    // The zero vector normalises to zero and overwrites the (1, 1, 1) in out.
    expectVec3(*vec3Normalize(&out, &zero), 0, 0, 0);
}

} // namespace
