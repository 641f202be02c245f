/*
 * Places the battle camera at a fixed offset from a group position and tests whether a point lies
 * in its view, working from the framing constants, not a live camera.
 */
#include "game/battle/CameraFraming.h"

#include <cmath>

namespace game {

engine::Vec3 CameraPointFor(const engine::Vec3& groupPosition) { return groupPosition + CameraFraming::kOffset; }

bool CameraSees(const engine::Vec3& camera, const engine::Vec3& point, float margin) {
    const engine::Quat rotation = engine::math::fromEuler(CameraFraming::Euler());
    const engine::Vec3 forward = rotation * engine::math::forward;
    const engine::Vec3 up = rotation * engine::math::up;
    const engine::Vec3 right = rotation * engine::math::right;
    const engine::Vec3 d = point - camera;
    const float depth = glm::dot(d, forward);
    if (depth < 0.3f || depth > CameraFraming::kFar) {
        return false;
    }
    const float tanHalf = std::tan(glm::radians(CameraFraming::kVerticalFov) * 0.5f);
    // A margin of 0.1 keeps 90% of each half-extent, so a point at 95% of the way to an edge
    // counts as unseen.
    const float limit = 1.0f - margin;
    return std::fabs(glm::dot(d, up)) <= depth * tanHalf * limit &&
           std::fabs(glm::dot(d, right)) <= depth * tanHalf * CameraFraming::kAspect * limit;
}

} // namespace game
