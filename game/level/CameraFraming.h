#pragma once

#include "engine/core/Math.h"

namespace game {

// How the battle camera frames a group. The camera keeps one orientation for the whole battle
// (set on the camera object of the battle scene): it looks down the lane towards -x, tilted down.
// Each layout puts its camera points where that view shows the group's player and robots.
//
// The view stands high behind the player's cover row and looks down the lane with a long lens:
// the crouching player sits low in the portrait screen, the robots' cover rows fill the middle, a
// standing robot is 90 to 125 pixels of 1280 tall and the horizon lies above the top edge, so the
// lane and not the sky fills the picture. Seen from above, low cover hides little of a risen robot.
// The player's cover row (points within about 2.5 m of the lane's middle) fits the narrow
// portrait width at this distance.
struct CameraFraming {
    static constexpr float kPitch = 25.0f;        // degrees below the horizon
    static constexpr float kYaw = -90.0f;         // looking towards -x
    static constexpr float kVerticalFov = 40.0f;  // degrees
    static constexpr float kAspect = 720.0f / 1280.0f; // portrait screen, width / height
    static constexpr float kFar = 60.0f;
    static constexpr engine::Vec3 kOffset{11.5f, 9.0f, 0.0f}; // camera point from the group position

    // The camera object's local Euler angles in the battle scene.
    static engine::Vec3 Euler() { return {kPitch, kYaw, 0.0f}; }
};

// The camera point of a group whose player position is `groupPosition`.
engine::Vec3 CameraPointFor(const engine::Vec3& groupPosition);

// Where `point` shows in the battle camera's view from `camera`: x from -1 (left edge) to 1
// (right edge), y from -1 (bottom) to 1 (top), z the distance in front of the camera.
engine::Vec3 CameraViewPoint(const engine::Vec3& camera, const engine::Vec3& point);

// True when `point` lies inside the battle camera's view from `camera`, at least `margin`
// (a fraction of the half screen) away from the screen's edges and no farther than the far plane.
bool CameraSees(const engine::Vec3& camera, const engine::Vec3& point, float margin = 0.05f);

} // namespace game
