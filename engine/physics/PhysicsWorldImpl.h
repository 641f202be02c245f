#pragma once

// Bullet-side state of the physics world. Included only by the physics sources.

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

namespace physics {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

struct BodyRec;
struct PendingCollision;

// One collider as the world holds it: either a part of its body's compound shape, or (scenery
// and triggers) a collision object of its own.
struct ColliderRec {
    Collider* collider = nullptr;
    BodyRec* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // standalone only
    bool inWorld = false;
    bool shapeDirty = true;
    std::uint64_t order = 0;  // grows with each collider that joins: the registration order
    Vec3 shapeScale{0, 0, 0}; // the lossy scale the shape was built for
    float volume = 0;
    // Last pose given to Bullet: world pose when standalone, pose relative to the body otherwise.
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
};

struct BodyRec {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> parts;
    bool dirty = true;
    bool inWorld = false;
    bool partMoved = false;     // a sync's scratch: the scene logged one of the parts as moved
    Vec3 centerOfMass{0, 0, 0}; // in the body object's space
    // Motion at the start of the last step: a contact reports the velocities that met, not the
    // ones the solver left.
    btVector3 stepLinear{0, 0, 0};
    btVector3 stepAngular{0, 0, 0};
    btVector3 stepCenter{0, 0, 0};
    // The object's pose as last written to or read from the transform.
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
};

} // namespace physics

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Brings Bullet in line with the components and transforms; cheap when nothing changed.
    void sync();
    // The built body of `rigidbody`, or null when it is not in the world.
    btRigidBody* bodyOf(const Rigidbody& rigidbody);
    physics::BodyRec* recOf(const Rigidbody& rigidbody);
    physics::ColliderRec* recOf(const Collider& collider);
    // The collider a Bullet object stands for; `part` is the compound child index for bodies.
    Collider* colliderOf(const btCollisionObject* object, int part) const;
    Rigidbody* rigidbodyOf(const Collider& collider);

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& rigidbody);
    void removeBody(Rigidbody& rigidbody);

    void step(float dt);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Kept in registration order so steps, writes and callbacks run in the same order every run.
    std::vector<std::unique_ptr<physics::ColliderRec>> colliders;
    std::unordered_map<const Collider*, physics::ColliderRec*> colliderIndex;
    // The colliders on each transform, found again when the scene logs that transform as moved.
    std::unordered_map<const Transform*, std::vector<physics::ColliderRec*>> collidersOn;
    std::uint64_t nextOrder = 0;
    // The scene whose moved log the sync reads; without one every sync walks every collider.
    Scene* scene = nullptr;
    // A sync's scratch: the standalone colliders the log names, put in registration order.
    std::vector<physics::ColliderRec*> movedColliders;
    std::vector<std::unique_ptr<physics::BodyRec>> bodies;
    std::unordered_map<const Rigidbody*, physics::BodyRec*> bodyIndex;

    bool ownersDirty = false;
    bool anyDirty = false;
    std::uint64_t syncedStamp = ~std::uint64_t{0};
    std::uint64_t syncedWatchedStamp = ~std::uint64_t{0};
    // Pairs in contact after the last step, sorted; kept with the next step's list so that a step
    // allocates nothing once both have grown to the number of contacts the level keeps.
    using Pair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<Pair> touching;
    std::vector<Pair> touchingNext;
    std::vector<physics::PendingCollision> events;
    // A ray cast's scratch: the bounds it enters and the hits it keeps, reused by every cast.
    std::vector<std::pair<float, const btCollisionObject*>> rayBounds;
    std::vector<RaycastHit> rayHits;
    long long steps = 0;

private:
    void assignOwners();
    void rebuildShape(physics::ColliderRec& rec, const Vec3& scale);
    void placeStandalone(physics::ColliderRec& rec);
    void rebuildBody(physics::BodyRec& rec);
    void detach(physics::ColliderRec& rec);
    void forgetPairs(const btCollisionObject* object);
    void collectContacts();
};

} // namespace engine
