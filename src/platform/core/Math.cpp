#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace pb {
namespace {

// The conversions below work in double: the float inputs are exact in double, so the
// rotation matrices built from them are orthonormal to ~1e-16 and the decompositions stay
// accurate right up to the gimbal poles. Only the final result is rounded to float.
struct DVec {
    double x, y, z;
};
struct DQuat {
    double x, y, z, w;
};

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

DVec ToD(Vector3 v) { return {v.x, v.y, v.z}; }
double DDot(DVec a, DVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec DCross(DVec a, DVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(DVec a) { return std::sqrt(DDot(a, a)); }
DVec Scaled(DVec a, double s) { return {a.x * s, a.y * s, a.z * s}; }

DQuat Mul(DQuat a, DQuat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion ToF(DQuat q) {
    double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n == 0.0) return Quaternion::identity();
    return {static_cast<float>(q.x / n), static_cast<float>(q.y / n), static_cast<float>(q.z / n),
            static_cast<float>(q.w / n)};
}

// Rotation matrix (row, column) of a quaternion, normalised first.
struct DMat3 {
    double m[3][3];
};

DMat3 MatrixOf(Quaternion qf) {
    double x = qf.x, y = qf.y, z = qf.z, w = qf.w;
    double n = x * x + y * y + z * z + w * w;
    double s = n > 0.0 ? 2.0 / n : 0.0;
    DMat3 r{};
    r.m[0][0] = 1.0 - s * (y * y + z * z);
    r.m[0][1] = s * (x * y - w * z);
    r.m[0][2] = s * (x * z + w * y);
    r.m[1][0] = s * (x * y + w * z);
    r.m[1][1] = 1.0 - s * (x * x + z * z);
    r.m[1][2] = s * (y * z - w * x);
    r.m[2][0] = s * (x * z - w * y);
    r.m[2][1] = s * (y * z + w * x);
    r.m[2][2] = 1.0 - s * (x * x + y * y);
    return r;
}

// Quaternion of an orthonormal rotation matrix (Shepperd's method: divide by the
// largest of the four candidates so that nothing is lost to cancellation).
DQuat QuatOf(const DMat3& a) {
    const auto& m = a.m;
    double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        return {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s};
    }
    if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2.0;
        return {0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    }
    if (m[1][1] > m[2][2]) {
        double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2.0;
        return {(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    }
    double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2.0;
    return {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s};
}

// Degrees (from radians) wrapped into [0, 360) after rounding to float: a value a hair
// below 0 would otherwise round up to exactly 360.
float WrapDegrees(double radians) {
    double d = std::fmod(radians * kRad2Deg, 360.0);
    float f = static_cast<float>(d);
    if (f < 0.0f) f += 360.0f;
    if (f >= 360.0f) f -= 360.0f;
    return f;
}

DQuat AxisAngleD(DVec unitAxis, double radians) {
    double s = std::sin(radians * 0.5);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians * 0.5)};
}

DQuat FromToD(DVec from, DVec to) {
    double lf = Length(from), lt = Length(to);
    if (lf < 1e-12 || lt < 1e-12) return {0, 0, 0, 1};
    DVec a = Scaled(from, 1.0 / lf), b = Scaled(to, 1.0 / lt);
    double d = DDot(a, b);
    if (d < -1.0 + 1e-12) {
        // Opposite directions: half a turn about any axis at right angles to `from`.
        // Prefer one in the horizontal plane, so forward -> back turns about up.
        DVec axis = DCross(a, DVec{1, 0, 0});
        if (Length(axis) < 1e-6) axis = DCross(a, DVec{0, 1, 0});
        axis = Scaled(axis, 1.0 / Length(axis));
        return {axis.x, axis.y, axis.z, 0.0};
    }
    DVec c = DCross(a, b);
    return {c.x, c.y, c.z, 1.0 + d};  // normalised by the caller
}

}  // namespace

// ---- Vector3 --------------------------------------------------------------------------

float Vector3::Angle(Vector3 from, Vector3 to) {
    DVec a = ToD(from), b = ToD(to);
    // atan2 of |a x b| and a . b is accurate for tiny and for nearly opposite angles,
    // where acos of the normalised dot product loses most of its digits.
    return static_cast<float>(std::atan2(Length(DCross(a, b)), DDot(a, b)) * kRad2Deg);
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    float sq = Dot(planeNormal, planeNormal);
    if (sq < 1e-15f) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sq);
}

// ---- Quaternion ---------------------------------------------------------------------

Quaternion Quaternion::Euler(float x, float y, float z) {
    DQuat qx = AxisAngleD({1, 0, 0}, x * kDeg2Rad);
    DQuat qy = AxisAngleD({0, 1, 0}, y * kDeg2Rad);
    DQuat qz = AxisAngleD({0, 0, 1}, z * kDeg2Rad);
    return ToF(Mul(Mul(qy, qx), qz));
}

Vector3 Quaternion::eulerAngles() const {
    // R = Ry * Rx * Rz gives
    //   m12 = -sin x,  m02 = sin y cos x,  m22 = cos y cos x,  m10 = cos x sin z,  m11 = cos x cos z.
    const DMat3 mat = MatrixOf(*this);
    const auto& m = mat.m;
    double cosX = std::hypot(m[1][0], m[1][1]);
    double ax = std::atan2(-m[1][2], cosX);
    double ay, az;
    if (cosX > 1e-9) {
        ay = std::atan2(m[0][2], m[2][2]);
        az = std::atan2(m[1][0], m[1][1]);
    } else {
        // At a pole only the sum or difference of y and z is defined: put it all in y.
        // With z = 0, m00 = cos y and m20 = -sin y.
        ay = std::atan2(-m[2][0], m[0][0]);
        az = 0.0;
    }
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    DVec a = ToD(axis);
    double len = Length(a);
    if (len < 1e-12) return identity();
    return ToF(AxisAngleD(Scaled(a, 1.0 / len), degrees * kDeg2Rad));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    double v = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (v < 1e-9) {
        degrees = 0.0f;
        axis = Vector3::right();
        return;
    }
    degrees = static_cast<float>(2.0 * std::atan2(v, double(q.w)) * kRad2Deg);
    axis = {static_cast<float>(q.x / v), static_cast<float>(q.y / v), static_cast<float>(q.z / v)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    DVec f = ToD(forward);
    double lf = Length(f);
    if (lf < 1e-5) return identity();
    f = Scaled(f, 1.0 / lf);
    // Left-handed: up x forward is right, forward x right is up.
    DVec r = DCross(ToD(up), f);
    double lr = Length(r);
    if (lr < 1e-6 * std::max(1.0, Length(ToD(up)))) {
        // Forward along up (or no up at all): no side is preferred, so turn the
        // default forward onto the new one the short way.
        return ToF(FromToD({0, 0, 1}, f));
    }
    r = Scaled(r, 1.0 / lr);
    DVec u = DCross(f, r);
    DMat3 m{};
    m.m[0][0] = r.x; m.m[1][0] = r.y; m.m[2][0] = r.z;
    m.m[0][1] = u.x; m.m[1][1] = u.y; m.m[2][1] = u.z;
    m.m[0][2] = f.x; m.m[1][2] = f.y; m.m[2][2] = f.z;
    return ToF(QuatOf(m));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) { return ToF(FromToD(ToD(from), ToD(to))); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double ax = a.x, ay = a.y, az = a.z, aw = a.w;
    double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    double d = ax * bx + ay * by + az * bz + aw * bw;
    if (d < 0.0) {  // q and -q are the same rotation: go the short way
        bx = -bx; by = -by; bz = -bz; bw = -bw;
        d = -d;
    }
    double wa, wb;
    if (d > 0.9999995) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(std::min(d, 1.0));
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return ToF({ax * wa + bx * wb, ay * wa + by * wb, az * wa + bz * wb, aw * wa + bw * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - t, wb = t * sign;
    Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return r.normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    float t = std::min(1.0f, maxDegrees / angle);
    if (t >= 1.0f) return to;
    return SlerpUnclamped(from, to, t);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The relative rotation conj(a) * b; its angle is 2 atan2(|vector part|, |w|), which
    // is accurate for small angles too and ignores the overall scale of a and b.
    DQuat ca{-double(a.x), -double(a.y), -double(a.z), double(a.w)};
    DQuat r = Mul(ca, DQuat{b.x, b.y, b.z, b.w});
    double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(r.w)) * kRad2Deg);
}

// ---- Matrix4x4 ----------------------------------------------------------------------

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const DMat3 mat = MatrixOf(rotation);
    const auto& r = mat.m;
    Matrix4x4 out;
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) out.m[c * 4 + row] = static_cast<float>(r[row][c] * s[c]);
    out.m[12] = position.x;
    out.m[13] = position.y;
    out.m[14] = position.z;
    out.m[15] = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
Matrix4x4 Matrix4x4::Scale(Vector3 v) { return TRS(Vector3::zero(), Quaternion::identity(), v); }

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
    return r;
}

namespace {
// Cofactor expansion of a column-major 4x4 matrix, in double. `inv` receives the
// adjugate; the return value is the determinant.
double Adjugate(const float* mf, double* inv) {
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = mf[i];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}
}  // namespace

float Matrix4x4::Determinant() const {
    double inv[16];
    return static_cast<float>(Adjugate(m, inv));
}

Matrix4x4 Matrix4x4::Inverse() const {
    double inv[16];
    double det = Adjugate(m, inv);
    Matrix4x4 r;
    if (det == 0.0 || !std::isfinite(det)) return r;
    double k = 1.0 / det;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] * k);
    return r;
}

}  // namespace pb
