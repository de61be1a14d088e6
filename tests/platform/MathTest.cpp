// Vectors, rotations and matrices: the conventions the whole game depends on (which
// way is right, which way a positive angle turns, in which order Euler angles apply)
// and the conversions that are easy to get subtly wrong (Euler near the poles,
// LookRotation, Slerp, matrix inverse).
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace pb {
// Readable values in failure messages.
void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
// gtest finds PrintTo by argument-dependent lookup, so these functions must sit in the namespace
// of the types they print. They would not be found that way from the test's unnamed namespace.
void PrintTo(Quaternion q, std::ostream* os) { *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }
}  // namespace pb

namespace pb {
namespace {

// An absolute distance, not a relative one. Checks on longer vectors or longer chains of products
// pass a larger tolerance, because float rounding grows with the size of the values.
constexpr float kTol = 1e-5f;

// Returns an AssertionResult so that EXPECT_TRUE can print both vectors. A NaN in the actual value
// fails the check, because a comparison with NaN is false and the success branch is not taken.
testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = kTol) {
    if (Vector3::Distance(actual, expected) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                                       << tol << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Two quaternions are the same rotation when they move the three axes to the same
// places; this does not lean on Quaternion::Angle, which is itself under test.
testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-5f) {
    // Comparing the moved axes treats q and -q as equal, as they should be. Comparing the four
    // components would report a difference between them.
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
        Vector3 va = a * axis, vb = b * axis;
        if (Vector3::Distance(va, vb) > tol)
            return testing::AssertionFailure()
                   << "rotations differ: (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                   << ", " << b.y << ", " << b.z << ", " << b.w << ")";
    }
    return testing::AssertionSuccess();
}

// Difference of two angles in degrees, modulo 360.
float AngleGap(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

// ---- conventions ---------------------------------------------------------------------

TEST(MathConventions, CrossProductIsLeftHanded) {
    struct Case { Vector3 a, b, expected; };
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
    };
    // Exact equality works because the inputs are small whole numbers. The fourth row swaps the
    // operands of the first and expects the opposite direction; the last one checks the length, 2
    // * 3 = 6.
    for (const Case& c : cases) EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected);
}

TEST(MathConventions, PositiveAnglesAndTheEulerOrderFollowTheEngineConventions) {
    struct Case { Vector3 euler, input, expected; };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},   // yaw right, seen from above
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 90, 0}, Vector3::right(), Vector3::back()},
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},    // pitch down
        {{90, 0, 0}, Vector3::up(), Vector3::forward()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},        // roll
        {{0, 0, 90}, Vector3::up(), Vector3::left()},
        // Order: Z, then X, then Y, about the world axes. Applying Y first would give
        // right for the first and left for the second.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        // For Euler(0, 90, 90) the roll first takes up to left, and the yaw then takes left to
        // forward. For Euler(90, 0, 90) the roll takes right to up, and the pitch then takes up to
        // forward.
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(MathConventions, EulerIsYawTimesPitchTimesRoll) {
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, -60}, {89, 1, 359}, {300, -200, 45}, {0, 0, 0}};
    for (Vector3 e : angles) {
        // The factor nearest the vector acts first, so the roll about forward stands on the right
        // and the yaw about up on the left. Some inputs lie outside 0 to 360, so Euler must accept
        // angles that are not wrapped.
        Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), expected));
    }
}

TEST(MathConventions, ProductAppliesTheRightOperandFirst) {
    Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(90, 0, 0);
    // b pitches forward down, then a's yaw leaves down alone.
    EXPECT_TRUE(Near((a * b) * Vector3::forward(), Vector3::down()));
    // a yaws forward to right, then b's pitch leaves right alone.
    EXPECT_TRUE(Near((b * a) * Vector3::forward(), Vector3::right()));
    Quaternion c = Quaternion::Euler(33, -71, 12);
    Vector3 v{0.3f, -2, 5};
    // The rotation c has no special axis, so a wrong order or grouping cannot cancel out by
    // chance. The vector is about 5.4 long, which is why the tolerance is wider here.
    EXPECT_TRUE(Near((c * a * b) * v, c * (a * (b * v)), 1e-4f));
    EXPECT_TRUE(Near(Quaternion::Inverse(c) * (c * v), v, 1e-4f));
}

// ---- Vector3 -------------------------------------------------------------------------

TEST(Vector3Test, NormalizedKeepsTinyVectorsZero) {
    // A length of 1e-6 gives zero while 1e-4 below still gives a unit vector, so the cut-off has
    // to lie between the two.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_TRUE(Near(Vector3(1e-4f, 0, 0).normalized(), Vector3::right()));
    EXPECT_TRUE(Near(Vector3(3, 0, -4).normalized(), Vector3(0.6f, 0, -0.8f)));
}

TEST(Vector3Test, LerpClampsAndLerpUnclampedExtrapolates) {
    Vector3 a{0, 0, 0}, b{2, 4, -6};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1, 2, -3));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    // Twice the way from zero to (2, 4, -6) is (4, 8, -12), whereas Lerp above stops at b for the
    // same factor.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(4, 8, -12));
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, -0.5f), Vector3(-1, -2, 3));
}

TEST(Vector3Test, MoveTowardsStepsAndNeverOvershoots) {
    Vector3 from{0, 0, 0}, to{0, 3, 4};  // 5 apart
    // The target is 5 away, so a step of 1 covers a fifth of (0, 3, 4). A step equal to the
    // distance must return the target exactly, and a distance of zero must not lead to a division
    // by zero.
    EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 1), {0, 0.6f, 0.8f}));
    EXPECT_EQ(Vector3::MoveTowards(from, to, 5), to);
    EXPECT_EQ(Vector3::MoveTowards(from, to, 100), to);
    EXPECT_EQ(Vector3::MoveTowards(to, to, 1), to);
}

TEST(Vector3Test, AngleInDegrees) {
    struct Case { Vector3 a, b; float degrees; };
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 90},
        {Vector3::forward(), Vector3::back(), 180},
        {Vector3::forward(), {0, 0, 7}, 0},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{5, 0, 0}, {-1, 1, 0}, 135},
        // A hundredth of a degree: acos of a dot product near 1 loses this.
        {Vector3::forward(), {std::sin(0.01f * Mathf::Deg2Rad), 0, std::cos(0.01f * Mathf::Deg2Rad)}, 0.01f},
        {Vector3::zero(), Vector3::up(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-4f);
        // The unsigned angle must not depend on the order of the two vectors. The row with a zero
        // vector expects 0, so a vector without a direction must not produce NaN.
        EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.degrees, 1e-4f);
    }
    // The axis decides the sign. Seen about up, turning from forward to right is positive, which
    // agrees with a positive yaw.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-4f);
}

TEST(Vector3Test, ProjectOnPlaneRemovesTheNormalPart) {
    struct Case { Vector3 v, normal, expected; };
    const Case cases[] = {
        {{1, 2, 3}, Vector3::up(), {1, 0, 3}},
        {{1, 2, 3}, {0, 10, 0}, {1, 0, 3}},    // the normal need not be unit length
        {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}},
        {{1, 0, 0}, {1, 1, 0}, {0.5f, -0.5f, 0}},
        {{1, 2, 3}, Vector3::zero(), {1, 2, 3}},
    };
    // For (1, 0, 0) and the normal (1, 1, 0) the dot product is 1 and the squared length of the
    // normal is 2, so half the normal is removed and (0.5, -0.5, 0) remains. A zero normal leaves
    // the vector unchanged.
    for (const Case& c : cases) EXPECT_TRUE(Near(Vector3::ProjectOnPlane(c.v, c.normal), c.expected));
}

// ---- Euler angles ----------------------------------------------------------------------

TEST(EulerTest, RoundTripsAwayFromThePoles) {
    // The second vector is the form eulerAngles returns, wrapped into 0 to 360. A roll of -360 -
    // 10 is -370, and adding two turns gives 350.
    struct Case { Vector3 in, out; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-45, 170, -60}, {315, 170, 300}},
        {{89, 359, 1}, {89, 359, 1}},
        {{-89.5f, 200, 359.9f}, {270.5f, 200, 359.9f}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 720 + 45, -360 - 10}, {0, 45, 350}},
        {{30, -90, 0}, {30, 270, 0}},
        // 120 degrees of pitch is the same rotation as 60 with yaw and roll turned around.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The gap is taken modulo 360, so a result of 359.9999 counts as close to 0. A plain
        // difference would fail there although the angle is right.
        EXPECT_LT(AngleGap(e.x, c.out.x), 1e-3f) << e.x;
        EXPECT_LT(AngleGap(e.y, c.out.y), 1e-3f) << e.y;
        EXPECT_LT(AngleGap(e.z, c.out.z), 1e-3f) << e.z;
    }
}

TEST(EulerTest, AtAndNearThePolesTheRotationSurvives) {
    // The pitch is expected in wrapped form, so -90 appears as 270. A pitch of 90.01 has gone over
    // the pole and comes back as 180 - 90.01 = 89.99, with yaw and roll turned around.
    struct Case { Vector3 in; float expectedX; bool pole; };
    const Case cases[] = {
        {{90, 0, 0}, 90, true},      {{90, 30, 0}, 90, true},       {{90, 30, 40}, 90, true},
        {{90, -170, 120}, 90, true}, {{-90, 0, 0}, 270, true},      {{-90, 30, 40}, 270, true},
        {{270, 10, -100}, 270, true}, {{89.99f, 30, 40}, 89.99f, false}, {{-89.99f, 30, 40}, 270.01f, false},
        {{89.9f, 200, 300}, 89.9f, false}, {{90.01f, 30, 40}, 89.99f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        EXPECT_LT(AngleGap(e.x, c.expectedX), 1e-3f) << e.x;
        // The rotation is compared instead of the angles, because near a pole different sets of
        // angles describe the same rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-5f)) << e.x << " " << e.y << " " << e.z;
        // At the pole only y - z (y + z) is defined: all of it goes into y.
        if (c.pole) {
            // Exactly zero is required, not nearly zero. For Euler(90, 30, 40) only 30 - 40 = -10
            // is left, so the yaw carries it as 350 and the roll is 0.
            EXPECT_EQ(e.z, 0.0f);
        }
    }
}

TEST(EulerTest, EveryRotationOfAGridRoundTripsIntoRange) {
    // The grid has 25 * 17 * 13 = 5525 rotations and includes both poles at x = -90 and x = 90.
    // ASSERT is used so that a broken conversion stops at the first failure instead of printing
    // thousands.
    for (int x = -180; x <= 180; x += 15)
        for (int y = -360; y <= 360; y += 45)
            for (int z = -180; z <= 180; z += 30) {
                Quaternion q = Quaternion::Euler(float(x), float(y), float(z));
                Vector3 e = q.eulerAngles();
                for (float a : {e.x, e.y, e.z}) {
                    ASSERT_GE(a, 0.0f) << x << " " << y << " " << z;
                    ASSERT_LT(a, 360.0f) << x << " " << y << " " << z;
                }
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-5f)) << x << " " << y << " " << z;
            }
}

TEST(EulerTest, AnglesAHairBelowZeroWrapToZeroNotTo360) {
    // Floats near 360 are about 3e-5 apart, so adding 360 to -1e-6 rounds to exactly 360, which is
    // outside the half-open range. The last entry rounds to 360 before Euler even sees it.
    const Vector3 tiny[] = {{-1e-6f, 0, 0}, {0, -1e-6f, 0}, {0, 0, -1e-6f}, {0, 360 - 1e-6f, 0}};
    for (Vector3 t : tiny) {
        Vector3 e = Quaternion::Euler(t).eulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

// ---- other rotations -------------------------------------------------------------------

TEST(QuaternionTest, AngleAxisNormalisesTheAxis) {
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(-30, Vector3::right()), Quaternion::Euler(-30, 0, 0)));
    // A zero axis has no direction to normalise, so the result is no rotation instead of NaN.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
    float degrees;
    Vector3 axis;
    // The axis comes back with unit length although it went in as (1, 1, 0). The two output
    // variables need no initial value, since the call fills them.
    Quaternion::AngleAxis(70, {1, 1, 0}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 70, 1e-4f);
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));
}

TEST(QuaternionTest, LookRotationPointsForwardWithUpKeptUpright) {
    struct Case { Vector3 forward, up; };
    const Case cases[] = {
        {Vector3::forward(), Vector3::up()}, {Vector3::right(), Vector3::up()}, {Vector3::back(), Vector3::up()},
        {{1, 1, 0}, Vector3::up()},          {{-3, -2, 5}, Vector3::up()},       {Vector3::forward(), Vector3::right()},
        {{0.2f, -0.9f, 0.1f}, {0, 2, 0}},    {{1, 0, 1}, {0.3f, 1, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        Vector3 f = q * Vector3::forward(), u = q * Vector3::up(), r = q * Vector3::right();
        // The forward vectors in the table are mostly not unit length, so the rotated axis is
        // compared with the normalised one.
        EXPECT_TRUE(Near(f, c.forward.normalized()));
        // Up stays in the plane of forward and the wanted up, on the wanted side.
        EXPECT_NEAR(Vector3::Dot(r, c.up), 0.0f, 1e-5f);
        // Being perpendicular to the right axis would also allow an upside-down result; the
        // positive sign rules that out.
        EXPECT_GT(Vector3::Dot(u, c.up), 0.0f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    // A roll of +90 takes up to left, so bringing up to right needs -90.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward(), Vector3::right()), Quaternion::Euler(0, 0, -90)));
}

TEST(QuaternionTest, LookRotationUndoesEulerYawAndPitch) {
    // Roll is zero and the pitch stays within 90 degrees either way because a forward direction
    // carries no roll. Past the pole the original would be upside down, and LookRotation would
    // return the upright rotation instead.
    for (float pitch : {-85.0f, -30.0f, 0.0f, 45.0f, 89.0f})
        for (float yaw : {0.0f, 90.0f, 135.0f, 250.0f}) {
            Quaternion q = Quaternion::Euler(pitch, yaw, 0);
            EXPECT_TRUE(SameRotation(Quaternion::LookRotation(q * Vector3::forward()), q, 2e-5f)) << pitch << " " << yaw;
        }
}

TEST(QuaternionTest, LookRotationDegenerateCases) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Forward along up: no side is preferred; forward must still come out right.
    for (Vector3 f : {Vector3::up(), Vector3::down(), Vector3(0, 7, 0)}) {
        Quaternion q = Quaternion::LookRotation(f);
        // Only the forward direction is checked, because the turn about it is free when forward
        // and up are parallel.
        EXPECT_TRUE(Near(q * Vector3::forward(), f.normalized()));
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    }
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right(), Vector3::zero()) * Vector3::forward(), Vector3::right()));
}

TEST(QuaternionTest, SlerpEndsMidpointAndShortWay) {
    Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 100, 5);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -3), a));  // t is clamped
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 7), b));

    Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), yaw90, 0.5f), Quaternion::Euler(0, 45, 0)));
    // The quarter point tests for an even turning speed. Blending the components linearly and
    // normalising would pass at the midpoint but give about 21.6 degrees here instead of 22.5.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), yaw90, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    // -q is the same rotation as q; the interpolation must still take the 90 degree way.
    Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), negated, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Nearly equal rotations must not divide by a vanishing sine.
    Quaternion near = Quaternion::Euler(10, 20, 30.0001f);
    Quaternion mid = Quaternion::Slerp(a, near, 0.5f);
    EXPECT_TRUE(SameRotation(mid, a, 1e-5f));
    // The result must keep unit length. A NaN would fail this check too, since it is not near any
    // number.
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
}

TEST(QuaternionTest, AngleAndRotateTowards) {
    Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), yaw90), 90, 1e-3f);
    // From 10 to 350 the short way is 20 degrees, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 350)), 20, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, which a float cannot hold. An
    // angle taken from acos of the dot product would come out as 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0.01f, 0, 0)), 0.01f, 1e-4f);
    Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    EXPECT_NEAR(Quaternion::Angle(yaw90, negated), 0, 1e-4f);

    Quaternion step = Quaternion::RotateTowards(Quaternion::identity(), yaw90, 30);
    EXPECT_TRUE(SameRotation(step, Quaternion::Euler(0, 30, 0)));
    // Exact equality shows that a step longer than the remaining 90 degrees returns the target
    // itself. In the next check nothing remains to be turned, so the step must not be divided by
    // that zero angle.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), yaw90, 200), yaw90);  // never past
    EXPECT_EQ(Quaternion::RotateTowards(yaw90, yaw90, 5), yaw90);
}

// ---- matrices --------------------------------------------------------------------------

struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};
// Every scale here must be non-zero, because the inverse test divides by its components. The rows
// mix uneven scales, large offsets and a mirror so that errors in the order of operations show.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {30, -45, 60}, {2, 2, 2}},
    {{100, -20, 3}, {89, 10, -170}, {0.5f, 3, 1.5f}},
    {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}},  // a mirror
};

TEST(MatrixTest, TrsMovesPointsLikeScaleThenRotateThenTranslate) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 7}};
    for (const TrsCase& c : kTrsCases) {
        Quaternion r = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, r, c.scale);
        for (Vector3 p : points) {
            EXPECT_TRUE(Near(m.MultiplyPoint(p), c.position + r * Vector3::Scale(c.scale, p), 1e-4f));
            // A vector is a direction, so it is scaled and rotated but not moved; a point also
            // takes the translation.
            EXPECT_TRUE(Near(m.MultiplyVector(p), r * Vector3::Scale(c.scale, p), 1e-4f));
        }
        // A rotation has determinant 1 and a translation does not change it, so only the scales
        // remain. The fourth row gives 0.5 * 3 * 1.5 = 2.25, and the mirror gives -1.
        EXPECT_NEAR(m.Determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
    }
    // Column-major: the translation sits in the last column, elements 12..14.
    Matrix4x4 t = Matrix4x4::TRS({7, 8, 9}, Quaternion::identity(), Vector3::one());
    EXPECT_EQ(t.m[12], 7);
    EXPECT_EQ(t.m[13], 8);
    EXPECT_EQ(t.m[14], 9);
    // The arguments are row, then column: row 0 of column 3 is element 0 + 3 * 4 = 12, the same
    // value as checked above.
    EXPECT_EQ(t(0, 3), 7);
}

TEST(MatrixTest, InverseMatchesTheInverseTransform) {
    for (const TrsCase& c : kTrsCases) {
        Quaternion r = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.position, r, c.scale);
        Matrix4x4 inv = m.Inverse();
        // The inverse of T R S is S^-1 R^-1 T^-1.
        Matrix4x4 expected = Matrix4x4::Scale({1 / c.scale.x, 1 / c.scale.y, 1 / c.scale.z}) *
                             Matrix4x4::Rotate(Quaternion::Inverse(r)) * Matrix4x4::Translate(-c.position);
        Matrix4x4 product = inv * m;
        Matrix4x4 id = Matrix4x4::identity();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(inv.m[i], expected.m[i], 1e-4f) << "element " << i;
            // Multiplying back to the identity checks the inverse without relying on the formula
            // for the expected matrix.
            EXPECT_NEAR(product.m[i], id.m[i], 1e-4f) << "element " << i;
        }
        Vector3 p{0.3f, -2, 7};
        // The tolerance is wider because points pass through offsets of up to 100 and back, which
        // costs some of the precision of a float.
        EXPECT_TRUE(Near(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
        EXPECT_TRUE(Near(Matrix4x4::Inverse(m).MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
    }
}

TEST(MatrixTest, ProductAppliesTheRightOperandFirstAndSingularInvertsToZero) {
    // Both matrices rotate and translate, and the second also scales unevenly, so swapping the
    // factors would move the point elsewhere.
    Matrix4x4 a = Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 1});
    Matrix4x4 b = Matrix4x4::TRS({0, 0, 5}, Quaternion::Euler(20, 0, 0), {2, 1, 1});
    Vector3 p{1, 2, 3};
    EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
    EXPECT_EQ(Matrix4x4::identity() * a, a);

    // A scale of 0 in y flattens space onto a plane and makes the determinant 0, so no inverse
    // exists. The call must then return a default-constructed matrix instead of dividing by zero.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.Inverse(), Matrix4x4{});
}

// ---- Mathf -------------------------------------------------------------------------------

TEST(MathfTest, ScalarHelpers) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // An empty range has no position inside it, so the result is 0 instead of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    // The range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // The step is given as a positive amount and the direction comes from the target, so moving
    // down needs no negative step.
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
    // The curve is 3t^2 - 2t^3, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f, 1e-6f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The tolerance must grow with the values: 0.5 is a tiny part of a million. Near zero, as
    // checked above, a small fixed tolerance is needed instead.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
}

TEST(MathfTest, AnglesWrap) {
    struct Case { float current, target, delta; };
    const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 190, -170}, {720, 45, 45}, {-30, 30, 60}};
    // The difference is the short way round with its sign. From 0 to 190 it is 190 - 360 = -170,
    // while exactly half a turn stays +180.
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    // A negative input wraps up into the range; std::fmod would return -1 here.
    EXPECT_NEAR(Mathf::Repeat(-1, 360), 359, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(725, 360), 5, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(3.5f, 1), 0.5f, 1e-6f);
    // The short way from 350 to 10 is +20, and half of it added to 350 gives 360. The result is
    // not wrapped back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
}

}  // namespace
}  // namespace pb
