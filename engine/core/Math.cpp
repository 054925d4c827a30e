/*
 * Implements the rotations on unit quaternions, with angles in degrees outside and radians inside.
 * LookRotation builds three perpendicular axes and converts them as a matrix, and eulerAngles goes
 * the other way, reading angles from the matrix terms of the quaternion. Products apply their
 * right factor first, which the order in Euler depends on.
 */
#include "engine/core/Math.h"

#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into [0, 360): fmod keeps the sign, so -90 stays -90 and becomes 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0)
        d += 360.0f;
    // fmod can give 360 - epsilon rounded up to 360 exactly.
    return d >= 360.0f ? 0.0f : d;
}

// Rotation matrix rows (m[row][col]) to a quaternion.
Quaternion FromMatrix(const float m[3][3]) {
    Quaternion q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    // The trace equals 4w² - 1, so when it is positive w is large enough to divide by, and s is
    // 4w. Otherwise the largest diagonal term selects the largest of x, y and z as divisor. A half
    // turn about y has diagonal (-1, 1, -1): w is 0, s is 4 and y is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

}  // namespace

Vector3 Vector3::normalized() const {
    float m = magnitude();
    // Very short vectors give zero instead of a division by almost nothing; LookRotation tests for
    // that zero.
    return m > 1e-6f ? *this / m : zero();
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    return AngleAxis(d.y, Vector3::up()) * AngleAxis(d.x, Vector3::right()) *
           AngleAxis(d.z, Vector3::forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero())
        return identity();
    // Up cross forward gives right: (0,1,0) x (0,0,1) = (1,0,0). Swapping the operands would
    // mirror the axes.
    Vector3 r = Vector3::Cross(up, f);
    if (r.magnitude() < 1e-6f) {
        // Looking straight along `up`: any right axis serves; take the one a pitch of 90 degrees gives.
        r = Vector3::Cross(Vector3{0, 0, f.y > 0 ? -1.0f : 1.0f}, f);
    }
    r = r.normalized();
    // Up is rebuilt from the other two axes, since the given one need not be perpendicular to
    // forward.
    Vector3 u = Vector3::Cross(f, r);
    const float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
    return FromMatrix(m);
}

Vector3 Quaternion::eulerAngles() const {
    float m02 = 2 * (x * z + w * y), m12 = 2 * (y * z - w * x), m22 = 1 - 2 * (x * x + y * y);
    float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
    float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y);
    float sx = -m12;
    // Rounding can push the sine just past 1, where asin returns NaN.
    if (sx > 1)
        sx = 1;
    if (sx < -1)
        sx = -1;
    float ex = std::asin(sx);
    float ey, ez;
    // Near a pitch of 90 degrees up or down, y and z turn about the same line and cannot be told
    // apart, so z is set to 0 and y takes the whole turn.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates without building a matrix; the shortcut holds for unit quaternions only. For 90 degrees
// about y and v = (0,0,1), t is (1.414,0,0), and the sum (0,0,1) + (1,0,0) + (0,0,-1) is (1,0,0).
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

}  // namespace engine
