#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static Color fromHex(unsigned rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    Vec4 toVec4() const { return {r, g, b, a}; }
    static Color fromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

namespace math {

constexpr Vec3 forward{0, 0, 1};
constexpr Vec3 up{0, 1, 0};
constexpr Vec3 right{1, 0, 0};

// Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quat fromEuler(const Vec3& degrees);
Vec3 toEuler(const Quat& q);
// Rotation that looks along `direction` with `upHint` as up; identity for a zero direction.
Quat lookRotation(const Vec3& direction, const Vec3& upHint = up);
float angleBetween(const Vec3& a, const Vec3& b); // degrees
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float clamp01(float v);
float lerp(float a, float b, float t);
float inverseLerp(float a, float b, float v);

} // namespace math
} // namespace engine
