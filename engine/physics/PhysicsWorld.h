#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneSystem.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

// The scene's physics on Bullet: colliders and bodies, fixed steps of 0.02 s of scaled time
// (none while the time scale is 0), contact callbacks and ray casts.
//   scene.addSystem<PhysicsWorld>();  ...  scene.system<PhysicsWorld>()->raycast(...)
// After each step, every component of both objects of a contact pair that began touching gets
// onCollisionEnter once. Queries always see the transforms as they are at the moment of the call.
class PhysicsWorld : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);

    // The closest hit along the ray within `maxDistance` (unbounded by default). `direction`
    // need not be unit length; a zero direction or a negative distance hits nothing. Colliders
    // that contain the origin are not hit. `layerMask` selects object layers.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = physics::kInfinity,
                                      unsigned layerMask = physics::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = physics::kInfinity,
                                      unsigned layerMask = physics::kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    // The closest hit on the segment from `from` to `to`.
    std::optional<RaycastHit> linecast(const Vec3& from, const Vec3& to,
                                       unsigned layerMask = physics::kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider the ray passes into, nearest first, one hit per collider.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = physics::kInfinity,
                                       unsigned layerMask = physics::kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders whose shape touches the sphere, in the order they entered the world.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                         unsigned layerMask = physics::kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    // Number of physics steps taken so far.
    long long stepCount() const;

    void onAttach(Scene& scene) override;
    void fixedStep(Scene& scene, float dt) override;
    void onComponentDestroyed(Component& component) override;

    struct Impl;
    // Bullet-side state, for the physics components' own code.
    Impl& impl() { return *m_impl; }

private:
    friend class Collider;
    friend class Rigidbody;
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodyChanged(Rigidbody& body);

    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
