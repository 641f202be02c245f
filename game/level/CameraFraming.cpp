/*
 * Projects world points into the fixed battle view to tell where they show, whether they are
 * visible and how tall a robot looks. CameraViewPoint does the projection, and the two checks
 * below build on it.
 */
#include "game/level/CameraFraming.h"

#include <algorithm>
#include <cmath>

namespace game {

engine::Vec3 CameraPointFor(const engine::Vec3& groupPosition) {
    return groupPosition + CameraFraming::kOffset;
}

engine::Vec3 CameraViewPoint(const engine::Vec3& camera, const engine::Vec3& point) {
    const engine::Quat rotation = engine::math::fromEuler(CameraFraming::Euler());
    const engine::Vec3 d = point - camera;
    const float depth = glm::dot(d, rotation * engine::math::forward);
    // A point level with or behind the camera has no usable projection, so only its depth is
    // returned for callers to test.
    if (depth <= 0.0f) {
        return {0.0f, 0.0f, depth};
    }
    // At depth 20 the view reaches about 3.53 up and, times the aspect of 0.5625, about 1.98
    // sideways.
    const float tanHalf = std::tan(glm::radians(CameraFraming::kVerticalFov) * 0.5f);
    return {glm::dot(d, rotation * engine::math::right) / (depth * tanHalf * CameraFraming::kAspect),
            glm::dot(d, rotation * engine::math::up) / (depth * tanHalf), depth};
}

bool CameraSees(const engine::Vec3& camera, const engine::Vec3& point, float margin) {
    const engine::Vec3 v = CameraViewPoint(camera, point);
    if (v.z < 0.3f || v.z > CameraFraming::kFar) {
        return false;
    }
    // A margin of 0.05 accepts x and y from -0.95 to 0.95.
    const float limit = 1.0f - margin;
    return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit;
}

float StandingRobotShare(const engine::Vec3& camera, const engine::Vec3& feet) {
    const engine::Vec3 low = CameraViewPoint(camera, feet);
    const engine::Vec3 high = CameraViewPoint(camera, feet + engine::Vec3(0, CameraFraming::kRobotHeight, 0));
    if (low.z <= 0.0f || high.z <= 0.0f) {
        return 0.0f;
    }
    // The screen is 2 units high, so feet at -0.2 and head at 0.1 give 0.15; parts beyond the
    // edges count too.
    return std::max(0.0f, (high.y - low.y) * 0.5f);
}

} // namespace game
