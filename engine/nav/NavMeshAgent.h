#pragma once

#include "engine/core/Math.h"
#include "engine/nav/NavPath.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <vector>

namespace engine {

class Navigation;

// Walks its object over the scene's navigation surface. Setting a destination plans the route at
// once (there is never a pending path); each frame the agent speeds up towards `speed`, follows
// the route's corners, turns its object towards where it is going and, unless a stopping
// distance is set, ends exactly on the destination. A destination off the surface is clamped to
// the nearest point of it. Disabling the agent drops its route.
class NavMeshAgent : public Component {
public:
    // False (and an error log) when the agent is disabled or inactive, or no surface is built.
    bool setDestination(const Vec3& target);
    // Where the agent is heading: the clamped destination (its own position when it has none).
    Vec3 destination() const;

    float speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = std::max(speed, 0.0f); }
    float angularSpeed() const { return m_angularSpeed; } // degrees per second
    void setAngularSpeed(float degreesPerSecond) { m_angularSpeed = std::max(degreesPerSecond, 0.0f); }
    float acceleration() const { return m_acceleration; }
    void setAcceleration(float acceleration) { m_acceleration = std::max(acceleration, 0.0f); }
    float stoppingDistance() const { return m_stoppingDistance; }
    void setStoppingDistance(float distance) { m_stoppingDistance = std::max(distance, 0.0f); }
    // Slow down before the end so as to arrive, rather than run through it at full speed.
    bool autoBraking() const { return m_autoBraking; }
    void setAutoBraking(bool on) { m_autoBraking = on; }
    bool updateRotation() const { return m_updateRotation; }
    void setUpdateRotation(bool on) { m_updateRotation = on; }

    // A stopped agent keeps its route and stands still until resumed.
    bool isStopped() const { return m_isStopped; }
    void setIsStopped(bool stopped);
    void resetPath();

    bool hasPath() const { return m_hasPath; }
    bool pathPending() const { return false; }
    NavPathStatus pathStatus() const { return m_status; }
    // Along the route from the agent to the end; 0 once arrived or without a route.
    float remainingDistance() const;
    const std::vector<Vec3>& pathCorners() const { return m_corners; }
    Vec3 velocity() const { return m_velocity; }
    bool isOnNavMesh() const;

    // Puts the agent at the nearest point of the surface to `position` and drops its route.
    bool warp(const Vec3& position);

    // Template settings: "speed", "angularSpeed", "acceleration", "stoppingDistance",
    // "autoBraking", "updateRotation".
    void configure(const nlohmann::json& settings) override;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;
    // One frame of movement over `dt` seconds of scaled time.
    void move(float dt);
    bool plan(const Vec3& from);
    void arrive();

    float m_speed = 3.5f;
    float m_angularSpeed = 120;
    float m_acceleration = 8;
    float m_stoppingDistance = 0;
    bool m_autoBraking = true;
    bool m_updateRotation = true;
    bool m_isStopped = false;

    bool m_hasPath = false;
    NavPathStatus m_status = NavPathStatus::Invalid;
    Vec3 m_requested{0, 0, 0};   // the destination as asked for
    Vec3 m_target{0, 0, 0};      // the clamped destination
    std::vector<Vec3> m_corners; // m_corners[m_next ...] still ahead
    NavPath m_planned;           // the last plan's answer, reused by the next
    size_t m_next = 0;
    float m_currentSpeed = 0;
    Vec3 m_velocity{0, 0, 0};
    Vec3 m_lastPosition{0, 0, 0};       // where the agent last put its object
    Navigation* m_navigation = nullptr; // while registered
};

} // namespace engine
