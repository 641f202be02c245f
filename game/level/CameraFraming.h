#pragma once

#include "engine/core/Math.h"

namespace game {

// How the battle camera frames a group. The camera keeps one orientation for the whole battle
// (set on the camera object of the battle scene): it looks down the lane towards -x, tilted down.
// Each layout puts its camera points where that view shows the group's player and robots.
//
// The view stands high behind the player's cover and looks down the lane with a long lens, so near
// and far shrink little against each other: the crouching player sits at the bottom edge of the
// portrait screen, the robots' cover rows fill the screen above it, and a standing robot is at least
// 12 % of the screen's height at every robot point (the layouts keep their robot points within the
// width this view shows, about 3.4 m either side of the lane's middle at the near robot row, 1.9 m
// at the player's row). From this height, low cover hides little of a risen robot.
struct CameraFraming {
    static constexpr float kPitch = 18.0f;             // degrees below the horizon
    static constexpr float kYaw = -90.0f;              // looking towards -x
    static constexpr float kVerticalFov = 20.0f;       // degrees
    static constexpr float kAspect = 720.0f / 1280.0f; // portrait screen, width / height
    static constexpr float kFar = 60.0f;
    // A standing robot, feet to the top of its head (the smallest body model).
    static constexpr float kRobotHeight = 1.86f;
    // The least share of the screen's height a robot standing on a robot point may fill.
    static constexpr float kLeastRobotShare = 0.12f;
    static constexpr engine::Vec3 kOffset{20.6f, 11.85f, 0.0f}; // camera point from the group position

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

// The share of the screen's height that a robot standing with its feet at `feet` fills in the
// battle camera's view from `camera` (0 when it stands behind the camera).
float StandingRobotShare(const engine::Vec3& camera, const engine::Vec3& feet);

} // namespace game
