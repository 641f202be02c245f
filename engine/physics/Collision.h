#pragma once

#include "engine/core/Math.h"

#include <limits>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a ray cast struck. `collider` and `gameObject` stay valid until the end of the frame.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider belongs to, if any
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
};

// Handed to onCollisionEnter of every component on each side of a new contact.
// `normal` points from the other collider towards this one; `relativeVelocity` is the other
// side's velocity minus this side's at the moment of the contact.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other object
    Rigidbody* rigidbody = nullptr;   // the other body, if it has one
    Collider* thisCollider = nullptr; // this side's collider
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

enum class QueryTriggers { Ignore, Collide };

namespace physics {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Ray casts see every layer but this one unless a mask says otherwise.
constexpr int kIgnoreRaycastLayer = 2;
constexpr unsigned kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr unsigned kAllLayers = ~0u;
} // namespace physics

} // namespace engine
