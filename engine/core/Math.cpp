#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

namespace {
// +0, as most angles of a pose are.
bool isNoTurn(float radians) {
    return radians == 0.0f && !std::signbit(radians);
}

// A turn of `radians` about `axis`. No turn at all is the quaternion the sine and cosine would
// give, without computing them.
Quat turnAbout(float radians, const Vec3& axis) {
    if (isNoTurn(radians)) {
        static const Quat none = glm::angleAxis(0.0f, Vec3(1, 0, 0));
        return Quat(none.w, axis * none.x);
    }
    return glm::angleAxis(radians, axis);
}
} // namespace

Quat fromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const bool turnsX = !isNoTurn(r.x), turnsY = !isNoTurn(r.y), turnsZ = !isNoTurn(r.z);
    if (!turnsX && !turnsY && !turnsZ) {
        return glm::normalize(Quat(1, 0, 0, 0));
    }
    if (turnsX + turnsY + turnsZ == 1) {
        // A turn about one axis (most angles of a pose): the products with the two turns of none
        // come to the turn's cosine and sine in their places and +0 in the others, and the sum of
        // squares that glm::normalize divides by to c * c + s * s, bit for bit, as long as neither
        // is a zero (whose sign the products could flip; the full products below keep it).
        const float half = (turnsX ? r.x : turnsY ? r.y : r.z) * 0.5f;
        const float s = std::sin(half), c = std::cos(half);
        if (s != 0 && c != 0 && std::isfinite(s) && std::isfinite(c)) {
            const float inverse = 1.0f / std::sqrt(c * c + s * s);
            const float w = c * inverse, v = s * inverse;
            return turnsX ? Quat(w, v, 0, 0) : turnsY ? Quat(w, 0, v, 0) : Quat(w, 0, 0, v);
        }
    }
    const Quat qx = turnAbout(r.x, Vec3(1, 0, 0));
    const Quat qy = turnAbout(r.y, Vec3(0, 1, 0));
    const Quat qz = turnAbout(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 toEuler(const Quat& qIn) {
    // Inverse of fromEuler (y * x * z); angles in [0, 360).
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz ; m[col][row]
    float x, y, z;
    const float sinX = -m[2][1];
    if (std::fabs(sinX) < 0.9999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i] + 360.0f, 360.0f);
        if (deg[i] >= 359.9995f) {
            deg[i] = 0;
        }
    }
    return deg;
}

Quat lookRotation(const Vec3& direction, const Vec3& upHint) {
    if (glm::length(direction) < 1e-6f) {
        return Quat(1, 0, 0, 0);
    }
    const Vec3 f = glm::normalize(direction);
    Vec3 u = upHint;
    if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) {
        u = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    }
    const Vec3 r = glm::normalize(glm::cross(u, f));
    const Vec3 realUp = glm::cross(f, r);
    glm::mat3 m(r, realUp, f);
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) {
        return 0;
    }
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) {
        return target;
    }
    return current + d / len * maxDelta;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

} // namespace engine::math
