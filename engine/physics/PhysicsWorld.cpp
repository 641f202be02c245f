/*
 * Mirrors the scene's colliders and rigid bodies in a Bullet world, steps it, and answers ray and
 * overlap queries. Component changes only raise dirty flags; Impl::sync() turns those and moved
 * transforms into Bullet state, and it must run before a step or query reads the world. A
 * collider's record is placed either as a static object of its own or as a child of its body's
 * compound shape. step() syncs, simulates, writes awake dynamic bodies back to their transforms,
 * and then delivers the contacts that began. Queries share scratch lists held by the world, so a
 * result list is copied out before the next cast.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

using physics::BodyRec;
using physics::ColliderRec;
using physics::fromBt;
using physics::toBt;

namespace physics {

// A contact pair that began touching in the last step, waiting for its callbacks.
struct PendingCollision {
    // Held as Ref because a callback for an earlier event may destroy either collider; step()
    // tests both again before using them.
    Ref<Collider> a;
    Ref<Collider> b;
    Vec3 point{0, 0, 0};
    Vec3 normalOnB{0, 0, 0}; // from b towards a
    // Velocities at the contact point from before the step, as the solver has already altered the
    // bodies' own by the time contacts are read.
    Vec3 velocityA{0, 0, 0};
    Vec3 velocityB{0, 0, 0};
};

namespace {

// User index of a Bullet object, telling what its user pointer leads to: a ColliderRec for
// kStandalone, a BodyRec for kBody. The casts in colliderOf() depend on the two being set
// together.
constexpr int kStandalone = 0;
constexpr int kBody = 1;
// A pair starts touching once its closest points are this near; it stops only when Bullet
// drops the contact, which is farther, so resting bodies do not flicker in and out of contact.
constexpr float kEnterDistance = 0.005f;
// Smallest half extent or radius handed to Bullet, so a box of size 0 still gets a thickness of
// 0.002.
constexpr float kMinExtent = 0.001f;
constexpr float kPoseEpsilon = 1e-5f;

// A quaternion and its negative are the same rotation, so the sign of the dot product is ignored.
// That product is the cosine of half the angle between them, so turns below roughly 0.16 degrees
// count as no change.
bool samePose(const Vec3& p, const Quat& q, const Vec3& p2, const Quat& q2) {
    return glm::all(glm::lessThan(glm::abs(p - p2), Vec3(kPoseEpsilon))) &&
           std::abs(std::abs(glm::dot(q, q2)) - 1.0f) < 1e-6f;
}

float maxAbs(const Vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// World pose of a collider's shape: the object's pose with `center` scaled and rotated in.
void colliderPose(const Collider& c, Vec3& pos, Quat& rot) {
    const Transform& t = c.gameObject().transform();
    rot = t.rotation();
    pos = t.position() + rot * (c.center() * t.lossyScale());
}

// Converts drag in "share of speed per second" into Bullet's per-second damping factor for the
// fixed step, so a body loses the same speed per step as v / (1 + drag × dt).
float toDamping(float drag) {
    if (drag <= 0) {
        return 0;
    }
    const float dt = Time::kFixedDeltaTime;
    // Bullet multiplies velocity by (1 - damping) to the power dt, so the per-step factor is
    // raised to 1 / dt to cancel that. With drag 1 and a step of 0.02 s, perStep is 0.980, its
    // 50th power 0.37 and the damping 0.63.
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

} // namespace
} // namespace physics

using physics::PendingCollision;

// --- Impl -----------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Scenery only moves when its transform does; sync() refreshes those bounds itself.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world holds plain pointers to objects that the records own, so they leave the world
    // before the records go.
    for (auto& b : bodies) {
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
        }
    }
    for (auto& c : colliders) {
        if (c->inWorld) {
            world.removeCollisionObject(c->object.get());
        }
    }
}

ColliderRec* PhysicsWorld::Impl::recOf(const Collider& collider) {
    auto it = colliderIndex.find(&collider);
    return it == colliderIndex.end() ? nullptr : it->second;
}

BodyRec* PhysicsWorld::Impl::recOf(const Rigidbody& rigidbody) {
    auto it = bodyIndex.find(&rigidbody);
    return it == bodyIndex.end() ? nullptr : it->second;
}

// An unregistered body is turned away before paying for a sync. The sync then applies pending
// changes, so the caller gets a body with its current shape, mass and flags.
btRigidBody* PhysicsWorld::Impl::bodyOf(const Rigidbody& rigidbody) {
    if (!recOf(rigidbody)) {
        return nullptr;
    }
    sync();
    BodyRec* rec = recOf(rigidbody);
    return rec && rec->inWorld ? rec->body.get() : nullptr;
}

// Maps a Bullet object back to its collider. For a body, `part` is the child index within the
// compound; it matches `parts` because rebuildBody() adds the children in that order, which holds
// once sync() has run.
Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* object, int part) const {
    if (!object || !object->getUserPointer()) {
        return nullptr;
    }
    if (object->getUserIndex() == physics::kStandalone) {
        return static_cast<ColliderRec*>(object->getUserPointer())->collider;
    }
    const auto* body = static_cast<BodyRec*>(object->getUserPointer());
    if (body->parts.empty()) {
        return nullptr;
    }
    // An index of -1, or one past the end, falls back to the first part.
    const size_t index =
        part >= 0 && static_cast<size_t>(part) < body->parts.size() ? static_cast<size_t>(part) : 0;
    return body->parts[index]->collider;
}

Rigidbody* PhysicsWorld::Impl::rigidbodyOf(const Collider& collider) {
    // Ownership is settled in assignOwners(), so a pending change must be applied before the owner
    // is read. Triggers and fixed scenery give null.
    sync();
    ColliderRec* rec = recOf(collider);
    return rec && rec->owner ? rec->owner->rigidbody : nullptr;
}

void PhysicsWorld::Impl::addCollider(Collider& collider) {
    if (recOf(collider)) {
        return;
    }
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    // Registration number. sync() sorts moved colliders by it, so they are updated in the same
    // order as a walk over the full list.
    rec->order = nextOrder++;
    // sync() finds moved colliders through the scene's log of watched transforms, so this one has
    // to be watched from the start.
    collider.gameObject().transform().watch();
    colliderIndex[&collider] = rec.get();
    // One object may carry several colliders, so the index from a transform leads to a list.
    collidersOn[&collider.gameObject().transform()].push_back(rec.get());
    colliders.push_back(std::move(rec));
    ownersDirty = true;
    anyDirty = true;
}

void PhysicsWorld::Impl::forgetPairs(const btCollisionObject* object) {
    // Erasing keeps the remaining pairs in order, which the binary search in collectContacts()
    // needs. A forgotten pair that touches again counts as new and fires onCollisionEnter again.
    // It also stops a later object at the same address from inheriting the old pair.
    std::erase_if(touching, [&](const auto& pair) { return pair.first == object || pair.second == object; });
}

// Undoes whichever placement the record has, as a static object or as a part of a body. The
// owner's compound still has the part as a child, so the owner is marked for a rebuild before the
// next step or query.
void PhysicsWorld::Impl::detach(ColliderRec& rec) {
    if (rec.inWorld) {
        forgetPairs(rec.object.get());
        world.removeCollisionObject(rec.object.get());
        rec.inWorld = false;
    }
    if (rec.owner) {
        std::erase(rec.owner->parts, &rec);
        rec.owner->dirty = true;
        rec.owner = nullptr;
    }
}

void PhysicsWorld::Impl::removeCollider(Collider& collider) {
    ColliderRec* rec = recOf(collider);
    if (!rec) {
        return;
    }
    // Bullet and the owning body refer to the record by plain pointer, so it is detached before
    // the erase below frees it.
    detach(*rec);
    colliderIndex.erase(&collider);
    const auto on = collidersOn.find(&collider.gameObject().transform());
    if (on != collidersOn.end()) {
        std::erase(on->second, rec);
        // An empty list is dropped so that no key remains for a transform that may itself be going
        // away.
        if (on->second.empty()) {
            collidersOn.erase(on);
        }
    }
    std::erase_if(colliders, [&](const auto& p) { return p.get() == rec; });
    anyDirty = true;
}

void PhysicsWorld::Impl::addBody(Rigidbody& rigidbody) {
    if (recOf(rigidbody)) {
        return;
    }
    auto rec = std::make_unique<BodyRec>();
    rec->rigidbody = &rigidbody;
    rec->compound = std::make_unique<btCompoundShape>();
    const btVector3 inertia(1, 1, 1);
    // Mass, inertia and the empty compound are placeholders. rebuildBody() gives the body its real
    // shape, mass and flags before putting it into the world.
    rec->body = std::make_unique<btRigidBody>(1.0f, nullptr, rec->compound.get(), inertia);
    // The record is allocated on its own, so this pointer stays valid when the list of bodies
    // grows.
    rec->body->setUserPointer(rec.get());
    rec->body->setUserIndex(physics::kBody);
    bodyIndex[&rigidbody] = rec.get();
    bodies.push_back(std::move(rec));
    ownersDirty = true;
    anyDirty = true;
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rigidbody) {
    BodyRec* rec = recOf(rigidbody);
    if (!rec) {
        return;
    }
    if (rec->inWorld) {
        // Keep what the body was doing, in case it comes back (re-enabled).
        rigidbody.m_velocity = fromBt(rec->body->getLinearVelocity());
        rigidbody.m_angularVelocity = fromBt(rec->body->getAngularVelocity());
        forgetPairs(rec->body.get());
        world.removeRigidBody(rec->body.get());
    }
    // The parts are left with no owner and outside the world. assignOwners() then finds them
    // another body further up, or lets them become standalone.
    for (ColliderRec* part : rec->parts) {
        part->owner = nullptr;
    }
    bodyIndex.erase(&rigidbody);
    std::erase_if(bodies, [&](const auto& p) { return p.get() == rec; });
    ownersDirty = true;
    anyDirty = true;
}

// Gives each collider the nearest registered body, looking on its own object first and then up
// through the parents. Triggers get none, so they stay standalone even below a body.
void PhysicsWorld::Impl::assignOwners() {
    ownersDirty = false;
    for (auto& c : colliders) {
        BodyRec* owner = nullptr;
        if (!c->collider->isTrigger()) {
            for (Transform* t = &c->collider->gameObject().transform(); t && !owner; t = t->parent()) {
                for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>()) {
                    // A Rigidbody without a record, such as a disabled one, is passed over and the
                    // search goes on upwards.
                    if (BodyRec* b = recOf(*rb)) {
                        owner = b;
                        break;
                    }
                }
            }
        }
        // Unchanged colliders are skipped, which keeps their contacts. One with no owner that is
        // not in the world yet must go on, so that it gets placed.
        if (owner == c->owner && (owner || c->inWorld)) {
            continue;
        }
        detach(*c);
        c->owner = owner;
        if (owner) {
            owner->parts.push_back(c.get());
            owner->dirty = true;
        }
        c->shapeDirty = true;
    }
    // Sends the sync that called this through the full list of colliders, which places those that
    // have just lost their body.
    anyDirty = true;
}

// Builds the Bullet shape with the scale baked in. Dimensions use the absolute scale, as a
// mirrored object has the same size, while shapeScale keeps the sign because callers compare it
// with lossyScale() to notice a change.
void PhysicsWorld::Impl::rebuildShape(ColliderRec& rec, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    rec.shapeScale = scale;
    rec.shapeDirty = false;
    switch (rec.collider->shape()) {
    case Collider::Shape::Box: {
        const auto& box = static_cast<const BoxCollider&>(*rec.collider);
        // Bullet takes half extents. Size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5) and a
        // volume of 6; the volume later weighs the part in the body's centre of mass.
        const Vec3 half = glm::max(box.size() * s * 0.5f, Vec3(physics::kMinExtent));
        rec.shape = std::make_unique<btBoxShape>(toBt(half));
        rec.volume = 8 * half.x * half.y * half.z;
        break;
    }
    case Collider::Shape::Sphere: {
        const auto& sphere = static_cast<const SphereCollider&>(*rec.collider);
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes
        // 1.
        const float r = std::max(sphere.radius() * physics::maxAbs(s), physics::kMinExtent);
        rec.shape = std::make_unique<btSphereShape>(r);
        rec.volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
        break;
    }
    case Collider::Shape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(*rec.collider);
        const int axis = capsule.direction();
        // The two axes across the capsule are found by wrapping round: for axis 1 they are 2 and
        // 0. The larger of their scales sets the radius.
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::max(capsule.radius() * across, physics::kMinExtent);
        // Bullet's capsule height leaves out the caps. Height 2 with radius 0.5 gives a cylinder
        // of 1; height 0.5 with the same radius would give -0.5, so it is held at 0 and the
        // capsule becomes a sphere.
        const float cylinder = std::max(capsule.height() * s[axis] - 2 * r, 0.0f);
        if (axis == 0) {
            rec.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        } else if (axis == 2) {
            rec.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        } else {
            rec.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        }
        rec.volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
        break;
    }
    }
}

// Brings one ownerless collider up to date in Bullet. It returns early when neither shape, scale
// nor pose has changed, so callers may pass records that turn out to need nothing.
void PhysicsWorld::Impl::placeStandalone(ColliderRec& rec) {
    const Vec3 scale = rec.collider->gameObject().transform().lossyScale();
    const bool reshape = rec.shapeDirty || !rec.shape || scale != rec.shapeScale;
    Vec3 pos;
    Quat rot;
    physics::colliderPose(*rec.collider, pos, rot);
    const bool moved = !physics::samePose(pos, rot, rec.pos, rec.rot);
    if (!reshape && !moved && rec.inWorld) {
        return;
    }
    if (reshape) {
        // The object leaves the world before its shape is replaced, so Bullet drops the contacts
        // it cached against the old one. It is added again further down.
        if (rec.inWorld) {
            forgetPairs(rec.object.get());
            world.removeCollisionObject(rec.object.get());
            rec.inWorld = false;
        }
        rebuildShape(rec, scale);
    }
    if (!rec.object) {
        rec.object = std::make_unique<btCollisionObject>();
        rec.object->setUserPointer(&rec);
        rec.object->setUserIndex(physics::kStandalone);
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rec.collider->isTrigger()) {
        // Bullet still reports overlaps with such an object but does not push anything;
        // collectContacts() uses the same flag to leave triggers out.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    rec.object->setCollisionFlags(flags);
    rec.object->setCollisionShape(rec.shape.get());
    rec.object->setWorldTransform(toBt(pos, rot));
    rec.pos = pos;
    rec.rot = rot;
    if (!rec.inWorld) {
        // Static objects are filtered against each other, so the broadphase makes no pairs of
        // scenery with scenery.
        world.addCollisionObject(rec.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Asleep, as the world keeps its own static bodies: a prop at rest on it is then left
        // alone until something wakes it, and the step no longer refreshes its bounds (moving it
        // does, below).
        rec.object->setActivationState(ISLAND_SLEEPING);
        rec.inWorld = true;
    } else {
        // The world does not refresh the bounds of sleeping objects, so without this call rays and
        // bodies would still meet the collider at its old place.
        world.updateSingleAabb(rec.object.get());
    }
}

// Applies a body's settings and parts to Bullet from scratch: out of the world, new compound, mass
// and flags, then back in. The btRigidBody itself is kept, so each flag below has to be cleared as
// well as set.
void PhysicsWorld::Impl::rebuildBody(BodyRec& rec) {
    rec.dirty = false;
    Rigidbody& rb = *rec.rigidbody;
    btRigidBody& body = *rec.body;
    Vec3 linear = rb.m_velocity;
    Vec3 angular = rb.m_angularVelocity;
    // A body in the world has its live velocity in Bullet, and one coming back has it on the
    // component, where removeBody() left it. Either way it is restored at the end, so a change of
    // settings does not stop a moving body.
    if (rec.inWorld) {
        linear = fromBt(body.getLinearVelocity());
        angular = fromBt(body.getAngularVelocity());
        forgetPairs(&body);
        world.removeRigidBody(&body);
        rec.inWorld = false;
    }

    const Transform& t = rb.gameObject().transform();
    const Vec3 bodyPos = t.position();
    const Quat bodyRot = t.rotation();
    const Quat toLocal = glm::inverse(bodyRot);

    // The centre of mass is the volume-weighted centre of the parts, so a prop whose pivot sits
    // at its base still tumbles about its middle.
    float totalVolume = 0;
    Vec3 weighted(0);
    for (ColliderRec* part : rec.parts) {
        const Vec3 scale = part->collider->gameObject().transform().lossyScale();
        if (part->shapeDirty || !part->shape || scale != part->shapeScale) {
            rebuildShape(*part, scale);
        }
        Vec3 pos;
        Quat rot;
        physics::colliderPose(*part->collider, pos, rot);
        // Part poses are stored relative to the body's position and rotation. Scale is left out
        // because the shapes already contain it.
        part->pos = toLocal * (pos - bodyPos);
        part->rot = glm::normalize(toLocal * rot);
        totalVolume += part->volume;
        // A part of volume 1 at the pivot and one of volume 3 at height 2 put the centre at 6 / 4
        // = 1.5. With no parts the centre is the pivot.
        weighted += part->pos * part->volume;
    }
    rec.centerOfMass = totalVolume > 0 ? weighted / totalVolume : Vec3(0);

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.parts.size()));
    for (ColliderRec* part : rec.parts) {
        // Bullet turns a body about its own origin, so the children are shifted to make the centre
        // of mass that origin. The compound refers to the part's shape by pointer, which is why a
        // replaced shape calls for a new compound.
        compound->addChildShape(toBt(part->pos - rec.centerOfMass, part->rot), part->shape.get());
    }

    // Bullet reads mass 0 as immovable, which is what a kinematic body needs: nothing in the
    // simulation pushes it.
    const float mass = rb.m_isKinematic ? 0.0f : rb.m_mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (rec.parts.empty()) {
            // There is no shape to derive inertia from, so a small one in proportion to the mass
            // stands in: mass 5 gives 0.5 about each axis, and torque can still turn the body.
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        } else {
            compound->calculateLocalInertia(mass, inertia);
        }
    }
    // The body is pointed at the new compound before the assignment below frees the old one.
    body.setCollisionShape(compound.get());
    rec.compound = std::move(compound);
    body.setMassProps(mass, inertia);

    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.m_isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    // Set before the body is added, because addRigidBody() gives the world's gravity to dynamic
    // bodies that lack this flag.
    int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.m_useGravity) {
        bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    }
    body.setFlags(bodyFlags);
    body.setDamping(physics::toDamping(rb.m_drag), physics::toDamping(rb.m_angularDrag));
    const unsigned c = rb.m_constraints;
    using namespace RigidbodyConstraints;
    // A factor of 0 cancels motion along that axis, so FreezePositionY alone gives (1, 0, 1).
    body.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                   (c & FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                    (c & FreezeRotationZ) ? 0 : 1));

    const btTransform pose = toBt(bodyPos + bodyRot * rec.centerOfMass, bodyRot);
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so both are set and the rebuild does not look like a sudden move.
    body.setInterpolationWorldTransform(pose);
    rec.pos = bodyPos;
    rec.rot = bodyRot;

    if (rec.parts.empty()) {
        // A body with no shape falls and flies but touches nothing and no ray finds it.
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, 0);
    } else {
        world.addRigidBody(&body);
    }
    // With world gravity disabled, addRigidBody() leaves the body's own value alone, so what
    // remains from a time with gravity on is cleared here.
    if (!rb.m_useGravity) {
        body.setGravity(btVector3(0, 0, 0));
    }
    rec.inWorld = true;
    if (rb.m_isKinematic) {
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Forced, because the plain setter does nothing while the state is DISABLE_DEACTIVATION,
        // which a body that was kinematic until now still has.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        body.setLinearVelocity(toBt(linear));
        body.setAngularVelocity(toBt(angular));
    }
}

// Brings Bullet up to date with the scene and leaves every dirty flag handled. Owners come first,
// then standalone colliders, then bodies, since the later stages rely on the ownership settled by
// the first.
void PhysicsWorld::Impl::sync() {
    if (ownersDirty) {
        assignOwners();
    }
    // The cheap way out for the usual case of many queries in a row with nothing changed in
    // between.
    if (Transform::watchedChangeStamp() == syncedWatchedStamp && !anyDirty) {
        return;
    }
    // After a collider joined, left or changed, every collider is looked at. Otherwise every
    // standalone collider is placed and sound (each sync leaves them so), and only those the
    // scene logged as moved are read again, in the order the whole walk takes: a bullet's ray
    // cast after an animation moved a robot does not walk every prop of the level.
    const bool everyCollider = anyDirty || !scene;
    anyDirty = false;
    if (scene) {
        scene->takeMovedWatched([&](const Transform& t) {
            // The log is taken even when every collider is looked at anyway, so that its entries
            // do not come up again in the next sync.
            if (everyCollider || !t.watchedItself()) {
                return;
            }
            const auto on = collidersOn.find(&t);
            if (on == collidersOn.end()) {
                return;
            }
            for (ColliderRec* rec : on->second) {
                if (!rec->owner) {
                    movedColliders.push_back(rec);
                } else {
                    // A part that moved says nothing yet about its body, which may have moved
                    // along with it. The loop over bodies decides between a new pose and a new
                    // compound.
                    rec->owner->partMoved = true;
                }
            }
        });
    }
    const auto moved = [this](const Collider& c) {
        return c.gameObject().transform().changedSince(syncedStamp);
    };
    if (everyCollider) {
        for (auto& c : colliders) {
            if (!c->owner && (!c->inWorld || c->shapeDirty || moved(*c->collider))) {
                placeStandalone(*c);
            }
        }
    } else {
        // Sorted by registration so that Bullet sees the updates in an order that does not depend
        // on how the scene logged the moves.
        std::sort(movedColliders.begin(), movedColliders.end(),
                  [](const ColliderRec* a, const ColliderRec* b) { return a->order < b->order; });
        for (ColliderRec* rec : movedColliders) {
            placeStandalone(*rec);
        }
    }
    movedColliders.clear();
    for (auto& b : bodies) {
        BodyRec& rec = *b;
        // Outside a sync that looks at everything, each body is sound and in the world, and one
        // with parts has moved only if the log named a part: its own transform lies above them,
        // so its moves log them.
        if (!std::exchange(rec.partMoved, false) && !everyCollider && !rec.parts.empty()) {
            continue;
        }
        if (!rec.dirty && rec.inWorld && !rec.rigidbody->gameObject().transform().changedSince(syncedStamp) &&
            std::none_of(rec.parts.begin(), rec.parts.end(), [&](const ColliderRec* part) {
                return part->shapeDirty || moved(*part->collider);
            })) {
            continue;
        }
        if (!rec.dirty) {
            // A part that changed scale or moved against its body means a new compound.
            const Transform& t = rec.rigidbody->gameObject().transform();
            const Vec3 bodyPos = t.position();
            const Quat bodyRot = t.rotation();
            const Quat toLocal = glm::inverse(bodyRot);
            for (ColliderRec* part : rec.parts) {
                const Transform& pt = part->collider->gameObject().transform();
                if (part->shapeDirty || pt.lossyScale() != part->shapeScale) {
                    rec.dirty = true;
                    break;
                }
                // A part on the body's own object cannot move against it, and a changed centre
                // arrives as shapeDirty, so the comparison is needed just for other objects.
                if (&pt != &t) {
                    Vec3 pos;
                    Quat rot;
                    physics::colliderPose(*part->collider, pos, rot);
                    if (!physics::samePose(toLocal * (pos - bodyPos), glm::normalize(toLocal * rot),
                                           part->pos, part->rot)) {
                        rec.dirty = true;
                        break;
                    }
                }
            }
            // Poses written back by step() are recorded in rec.pos and rec.rot, so they compare
            // equal here and are not mistaken for a move made by the game.
            if (!rec.dirty && rec.inWorld && !physics::samePose(bodyPos, bodyRot, rec.pos, rec.rot)) {
                // The game moved the object: a kinematic body follows, a dynamic one is teleported.
                const btTransform pose = toBt(bodyPos + bodyRot * rec.centerOfMass, bodyRot);
                rec.body->setWorldTransform(pose);
                // A kinematic body keeps its old interpolation transform, from which Bullet works
                // out the velocity of the move and so pushes what is in the way. A dynamic body
                // gets both, so a teleport adds no speed, and is woken to react to its new
                // surroundings.
                if (!rec.rigidbody->m_isKinematic) {
                    rec.body->setInterpolationWorldTransform(pose);
                    rec.body->activate(true);
                }
                world.updateSingleAabb(rec.body.get());
                rec.pos = bodyPos;
                rec.rot = bodyRot;
            }
        }
        if (rec.dirty) {
            rebuildBody(rec);
        }
    }
    // Taken at the end, so that the next sync compares transforms with the state just applied.
    syncedStamp = Transform::changeStamp();
    syncedWatchedStamp = Transform::watchedChangeStamp();
}

// Finds the pairs touching after the step and records an event for those that were not touching
// before. Both pair lists are kept sorted, which the binary searches need.
void PhysicsWorld::Impl::collectContacts() {
    std::vector<Pair>& now = touchingNext;
    now.clear();
    events.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) {
            continue; // triggers push nothing and report no collisions
        }
        // Bullet may report the two objects in either order, so the pair is put in address order
        // to give it a single key.
        const Pair key = a < b ? Pair(a, b) : Pair(b, a);
        const bool was = std::binary_search(touching.begin(), touching.end(), key);
        // The deepest point stands for the whole contact; distances are negative when the shapes
        // overlap, so the smallest is the deepest.
        int deepest = 0;
        for (int k = 1; k < n; ++k) {
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) {
                deepest = k;
            }
        }
        const btManifoldPoint& p = m->getContactPoint(deepest);
        // At a distance of 0.008 a new pair is not taken yet, while one already touching stays in
        // the list.
        if (!was && p.getDistance() > physics::kEnterDistance) {
            continue;
        }
        const auto slot = std::lower_bound(now.begin(), now.end(), key);
        // Two objects can have more than one manifold, for example through several parts, yet the
        // pair gives at most one event per step.
        if (slot != now.end() && *slot == key) {
            continue;
        }
        now.insert(slot, key);
        if (was) {
            continue;
        }
        PendingCollision e;
        e.a = colliderOf(a, p.m_index0);
        e.b = colliderOf(b, p.m_index1);
        if (!e.a || !e.b) {
            continue;
        }
        e.point = (fromBt(p.getPositionWorldOnA()) + fromBt(p.getPositionWorldOnB())) * 0.5f;
        e.normalOnB = fromBt(p.m_normalWorldOnB);
        const btVector3 at = toBt(e.point);
        auto velocityAt = [&](const btCollisionObject* o) {
            // Velocity at the point is linear plus angular cross arm: a spin of 2 about z with the
            // point 1 away along x adds (0, 2, 0). Standalone colliders have no BodyRec and count
            // as still.
            if (o->getUserIndex() != physics::kBody) {
                return Vec3(0);
            }
            const auto* rec = static_cast<const BodyRec*>(o->getUserPointer());
            return fromBt(rec->stepLinear + rec->stepAngular.cross(at - rec->stepCenter));
        };
        e.velocityA = velocityAt(a);
        e.velocityB = velocityAt(b);
        events.push_back(std::move(e));
    }
    // The two lists trade places, so their memory is used again in the next step.
    std::swap(touching, touchingNext);
}

namespace {

// Calls the components on the collider's object and, when the body sits on another object, those
// on the body's object too. An object that holds both is called once.
void deliver(Collider& self, const Collision& collision, Rigidbody* selfBody) {
    std::vector<GameObject*> objects{&self.gameObject()};
    if (selfBody && &selfBody->gameObject() != &self.gameObject()) {
        objects.push_back(&selfBody->gameObject());
    }
    for (GameObject* go : objects) {
        // A callback may add or remove components, so the list is copied first, and each entry is
        // tested again just before its turn.
        std::vector<Ref<Component>> components;
        for (const auto& c : go->components()) {
            components.emplace_back(c.get());
        }
        for (const Ref<Component>& c : components) {
            if (c && c->isActiveAndEnabled()) {
                c->onCollisionEnter(collision);
            }
        }
    }
}

} // namespace

void PhysicsWorld::Impl::step(float dt) {
    sync();
    // Motion is saved before the solver runs, for the impact velocities in collectContacts().
    for (auto& b : bodies) {
        b->stepLinear = b->body->getLinearVelocity();
        b->stepAngular = b->body->getAngularVelocity();
        b->stepCenter = b->body->getCenterOfMassPosition();
    }
    // Forces added since the last step act over this one. With every body asleep (and none
    // kinematic, which never sleeps) a step moves nothing and starts no contact, since Bullet
    // pairs nothing that is asleep with what is at rest: it is skipped. Anything that pushes a
    // body wakes it first.
    const bool anyAwake = std::any_of(bodies.begin(), bodies.end(), [](const auto& b) {
        return b->inWorld && (b->rigidbody->m_isKinematic || b->body->isActive());
    });
    if (anyAwake) {
        // With 0 substeps Bullet advances once by exactly dt instead of dividing time itself; the
        // caller already supplies fixed steps.
        world.stepSimulation(dt, 0, dt);
    }
    ++steps;
    if (!anyAwake) {
        // Nothing moved, and contacts change only in a step: the pairs touching stay as the last
        // step left them (an object that leaves takes its pairs along), so nothing starts either.
        return;
    }

    for (auto& b : bodies) {
        BodyRec& rec = *b;
        // Kinematic bodies are driven by their transforms, and sleeping ones have not moved, so
        // neither is written back.
        if (!rec.inWorld || rec.rigidbody->m_isKinematic || !rec.body->isActive()) {
            continue;
        }
        const btTransform& pose = rec.body->getWorldTransform();
        const Quat rot = glm::normalize(fromBt(pose.getRotation()));
        // Bullet's origin is the centre of mass, so the rotated offset is taken off again: with
        // the centre at (0, 1, 0) and an upright body at height 3, the object's pivot is at 2.
        const Vec3 pos = fromBt(pose.getOrigin()) - rot * rec.centerOfMass;
        Transform& t = rec.rigidbody->gameObject().transform();
        t.setPosition(pos);
        t.setRotation(rot);
        // Read back from the transform rather than copied from pos, so that the next sync compares
        // with the value the transform really returns.
        rec.pos = t.position();
        rec.rot = t.rotation();
    }

    collectContacts();
    // Callbacks may move, disable or destroy anything; each event checks its colliders again.
    for (const PendingCollision& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) {
            continue;
        }
        // Looked up for each event, with a sync inside, because callbacks of earlier events may
        // have changed which body a collider belongs to.
        Rigidbody* bodyA = rigidbodyOf(*a);
        Rigidbody* bodyB = rigidbodyOf(*b);
        Collision forA{b, &b->gameObject(), bodyB, a, e.point, e.normalOnB, e.velocityB - e.velocityA};
        deliver(*a, forA, bodyA);
        // The callbacks for the first side may have destroyed either collider, so both are fetched
        // again before the second side is told, with normal and relative velocity reversed.
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) {
            continue;
        }
        Collision forB{a, &a->gameObject(), bodyA, b, e.point, -e.normalOnB, e.velocityA - e.velocityB};
        deliver(*b, forB, bodyB);
    }
}

// --- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}

// Components can outlive the world, and a collider's onDisable() goes through m_world, so the
// pointers are cleared here.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : m_impl->colliders) {
        c->collider->m_world = nullptr;
    }
    for (auto& b : m_impl->bodies) {
        b->rigidbody->m_world = nullptr;
    }
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(m_impl->world.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    m_impl->world.setGravity(toBt(gravity));
    for (auto& b : m_impl->bodies) {
        // Bullet passes new world gravity to active bodies alone, so sleeping ones are set and
        // woken here. Bodies outside the world receive it when they are added.
        if (b->inWorld && b->rigidbody->useGravity()) {
            b->body->setGravity(toBt(gravity));
            b->body->activate(true);
        }
    }
}

long long PhysicsWorld::stepCount() const {
    return m_impl->steps;
}

namespace {

// Visits the object's own components before its children, so registration order follows the
// hierarchy.
void registerTree(Transform& t, PhysicsWorld& world, void (*fn)(Component&, PhysicsWorld&)) {
    for (const auto& c : t.gameObject().components()) {
        fn(*c, world);
    }
    for (Transform* child : t.children()) {
        registerTree(*child, world, fn);
    }
}

} // namespace

void PhysicsWorld::onAttach(Scene& scene) {
    m_impl->scene = &scene;
    // Objects made before the world was added join it now.
    for (GameObject* root : scene.roots()) {
        registerTree(root->transform(), *this, [](Component& c, PhysicsWorld& w) {
            // Disabled components are left out, since they register themselves when they are
            // enabled.
            if (!c.isActiveAndEnabled()) {
                return;
            }
            if (auto* collider = dynamic_cast<Collider*>(&c)) {
                w.addCollider(*collider);
            } else if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
                w.addBody(*body);
            }
        });
    }
}

void PhysicsWorld::fixedStep(Scene&, float dt) {
    m_impl->step(dt);
}

// The component may already have left through onDisable(); removing one that has no record does
// nothing.
void PhysicsWorld::onComponentDestroyed(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        removeCollider(*collider);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        removeBody(*body);
    }
}

void PhysicsWorld::addCollider(Collider& collider) {
    collider.m_world = this;
    m_impl->addCollider(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    m_impl->removeCollider(collider);
    collider.m_world = nullptr;
}

// Raises flags only, so several setters in a row cost one rebuild. Owners are reconsidered as
// well, because the trigger flag decides whether a collider may belong to a body.
void PhysicsWorld::colliderChanged(Collider& collider) {
    if (ColliderRec* rec = m_impl->recOf(collider)) {
        rec->shapeDirty = true;
        if (rec->owner) {
            rec->owner->dirty = true;
        }
        m_impl->ownersDirty = true;
        m_impl->anyDirty = true;
    }
}

void PhysicsWorld::addBody(Rigidbody& body) {
    body.m_world = this;
    m_impl->addBody(body);
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    m_impl->removeBody(body);
    body.m_world = nullptr;
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
    if (BodyRec* rec = m_impl->recOf(body)) {
        rec->dirty = true;
        m_impl->anyDirty = true;
    }
}

// --- Queries -------------------------------------------------------------------------------------

namespace {

// Whether a world point lies inside a collider's shape (a ray that starts inside does not hit it).
bool containsPoint(const btCollisionObject& object, const btCollisionShape& shape,
                   const btTransform& shapePose, const btVector3& point) {
    (void)object;
    // Brought into the shape's own space, the test needs no rotation.
    const btVector3 local = shapePose.invXform(point);
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return std::abs(local.x()) <= half.x() && std::abs(local.y()) <= half.y() &&
               std::abs(local.z()) <= half.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return local.length() <= static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const int axis = capsule.getUpAxis();
        btVector3 onAxis(0, 0, 0);
        // The nearest point on the capsule's inner segment. With half height 0.5 and radius 0.5,
        // the point (0.3, 0.9, 0) has (0, 0.5, 0) as its nearest, lies 0.5 from it and counts as
        // inside.
        onAxis[axis] = std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
        return (local - onAxis).length() <= capsule.getRadius();
    }
    default:
        return false;
    }
}

// Turns Bullet's reports into RaycastHits. For a closest-hit query it keeps one hit and shortens
// the ray; with `all` it keeps the nearest hit of each collider and leaves the ray at full length.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(PhysicsWorld::Impl& impl, const btVector3& from, const btVector3& to, unsigned mask,
                QueryTriggers triggers, bool all)
        : impl(impl), from(from), to(to), mask(mask), triggers(triggers), all(all), hits(impl.rayHits) {
        hits.clear();
    }

    bool accepts(const Collider& c) const {
        if (c.isTrigger() && triggers == QueryTriggers::Ignore) {
            return false;
        }
        const int layer = c.gameObject().layer();
        // The mask has 32 bits, so a layer outside 0 to 31 cannot be named in it and is accepted.
        // The range test also guards the shift.
        return layer < 0 || layer >= 32 || (mask & (1u << layer)) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* object = r.m_collisionObject;
        int part = -1;
        if (object->getUserIndex() == physics::kBody && r.m_localShapeInfo) {
            // For a compound, Bullet puts the child index into this field, which leads
            // colliderOf() to the part that was struck.
            part = r.m_localShapeInfo->m_triangleIndex;
        }
        Collider* collider = impl.colliderOf(object, part);
        if (!collider || !accepts(*collider)) {
            // Returning the fraction unchanged ignores this hit without shortening the ray, so
            // shapes behind it can still be found.
            return m_closestHitFraction;
        }
        if (r.m_hitFraction <= 1e-6f) {
            // Bullet reports a ray that starts inside a shape at its origin; such a ray does not hit it.
            btTransform pose = object->getWorldTransform();
            const btCollisionShape* shape = object->getCollisionShape();
            if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && part >= 0) {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                // The child's pose is relative to the body, so the two are combined before testing
                // the part itself.
                pose = pose * compound->getChildTransform(part);
                shape = compound->getChildShape(part);
            }
            if (containsPoint(*object, *shape, pose, from)) {
                return m_closestHitFraction;
            }
        }
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.length2() > 0) {
            normal.normalize();
        }
        RaycastHit hit;
        hit.collider = collider;
        hit.gameObject = &collider->gameObject();
        hit.rigidbody = object->getUserIndex() == physics::kBody
                            ? static_cast<physics::BodyRec*>(object->getUserPointer())->rigidbody
                            : nullptr;
        hit.point = fromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = fromBt(normal);
        hit.distance = static_cast<float>((to - from).length() * r.m_hitFraction);
        m_collisionObject = object;
        if (all) {
            // A collider reported more than once stays a single entry, with the nearer hit.
            auto same = std::find_if(hits.begin(), hits.end(),
                                     [&](const RaycastHit& h) { return h.collider == collider; });
            if (same == hits.end()) {
                hits.push_back(hit);
            } else if (hit.distance < same->distance) {
                *same = hit;
            }
            return m_closestHitFraction;
        }
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, hit);
        }
        return m_closestHitFraction;
    }

    PhysicsWorld::Impl& impl;
    btVector3 from;
    btVector3 to;
    unsigned mask;
    QueryTriggers triggers;
    bool all;
    std::vector<RaycastHit>& hits; // the world's scratch list
};

// Gathers the objects whose bounds the ray enters, with the entry point along the ray, without
// testing their shapes: the shapes are then tested nearest first, so a closest-hit query stops
// at the first box it meets instead of testing every box along the line.
struct BoundsCallback : btCollisionWorld::RayResultCallback {
    BoundsCallback(const btVector3& from, const btVector3& to,
                   std::vector<std::pair<float, const btCollisionObject*>>& found)
        : from(from), to(to), found(found) {
        found.clear();
    }

    // Notes the candidate and answers false, so Bullet goes on through the broadphase without
    // testing a shape.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        float enter = 0;
        if (entered(proxy, enter)) {
            found.emplace_back(enter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        return false;
    }

    // Whether the ray may meet the object and enters its bounds; `enter` is where, along the ray.
    bool entered(btBroadphaseProxy* proxy, float& enter) const {
        if (!RayResultCallback::needsCollision(proxy)) {
            return false;
        }
        // The stretch of the ray inside the box, as fractions of its length, narrowed axis by
        // axis. From x = 0 to 10, a box spanning 4 to 6 leaves 0.4 to 0.6; once the stretch is
        // empty the ray misses.
        enter = 0;
        float leave = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const float start = from[axis];
            const float delta = to[axis] - start;
            const float lo = proxy->m_aabbMin[axis];
            const float hi = proxy->m_aabbMax[axis];
            // The ray hardly moves along this axis, so there is nothing to divide by: it either
            // starts between the two faces or misses.
            if (std::abs(delta) < 1e-12f) {
                if (start < lo || start > hi) {
                    return false;
                }
                continue;
            }
            float t0 = (lo - start) / delta;
            float t1 = (hi - start) / delta;
            // A ray running towards smaller coordinates meets the far face first, so the two are
            // swapped.
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) {
                return false;
            }
        }
        return true;
    }

    // Whether any object in the broadphase passes entered(). The walk looks only at the boxes
    // that touch the ray's own box, widened by far more than the rounding of entered() can
    // reach: a box the ray enters always lies inside such a box, and inside every box above it.
    // A tree too deep for the walk's stack counts as entered, which leaves the answer to Bullet.
    bool entersAny(const btDbvtBroadphase& broadphase) const {
        btVector3 lo = from;
        btVector3 hi = from;
        lo.setMin(to);
        hi.setMax(to);
        btVector3 size = hi.absolute();
        size.setMax(lo.absolute());
        // The margin grows with the coordinates, as rounding does: 0.01 when the largest is 99.
        const float margin = 1e-4f * (1.0f + std::max({size.x(), size.y(), size.z()}));
        lo -= btVector3(margin, margin, margin);
        hi += btVector3(margin, margin, margin);
        const auto touches = [&](const btDbvtNode* node) {
            const btVector3& mi = node->volume.Mins();
            const btVector3& mx = node->volume.Maxs();
            return mi.x() <= hi.x() && mi.y() <= hi.y() && mi.z() <= hi.z() && mx.x() >= lo.x() &&
                   mx.y() >= lo.y() && mx.z() >= lo.z();
        };
        constexpr int kDepth = 64;
        const btDbvtNode* stack[kDepth];
        // Bullet's broadphase keeps two trees, one for moving and one for settled objects, and
        // both have to be walked.
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root || !touches(set.m_root)) {
                continue;
            }
            int depth = 0;
            stack[depth++] = set.m_root;
            while (depth > 0) {
                const btDbvtNode* node = stack[--depth];
                if (node->isleaf()) {
                    float enter = 0;
                    if (entered(static_cast<btBroadphaseProxy*>(node->data), enter)) {
                        return true;
                    }
                    continue;
                }
                for (const btDbvtNode* child : node->childs) {
                    if (touches(child)) {
                        if (depth == kDepth) {
                            return true;
                        }
                        stack[depth++] = child;
                    }
                }
            }
        }
        return false;
    }

    // needsCollision() returns false for each object, so the bounds walk does not get as far as a
    // shape result; the base class still requires the method.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }

    btVector3 from;
    btVector3 to;
    std::vector<std::pair<float, const btCollisionObject*>>& found; // the world's scratch list
};

} // namespace

// Longest cast that first asks the cheap walk whether it enters anything: a bullet's flight in a
// frame is well under it.
constexpr float kShortHop = 4.0f;

// The hits, nearest first, in the world's scratch list: valid until the next cast.
static const std::vector<RaycastHit>& castRay(PhysicsWorld::Impl& impl, const Vec3& origin,
                                              const Vec3& direction, float maxDistance, unsigned mask,
                                              QueryTriggers triggers, bool all) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away too. An infinite maxDistance
    // passes and is cut down further on.
    if (!(length > 1e-12f) || !(maxDistance >= 0) || !std::isfinite(length) ||
        !std::isfinite(origin.x + origin.y + origin.z)) {
        impl.rayHits.clear();
        return impl.rayHits;
    }
    impl.sync();
    const Vec3 dir = direction / length;
    // Nothing lies beyond the bounds of everything in the world, so an unbounded ray stops there.
    btVector3 lo, hi;
    impl.broadphase.getBroadphaseAabb(lo, hi);
    const Vec3 center = fromBt((lo + hi) * 0.5f);
    // Distance to the middle of the world's bounds, plus half their diagonal, plus 1 to spare: 20
    // away from bounds with a diagonal of 10 gives 26.
    const float reach = glm::length(origin - center) + 0.5f * glm::length(fromBt(hi - lo)) + 1.0f;
    const float distance = std::min(maxDistance, std::isfinite(reach) ? reach : 1e6f);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * distance);
    RayCallback callback(impl, from, to, mask, triggers, all);
    // A cast of length 0 has nothing to meet and returns the empty list.
    if (distance > 0) {
        BoundsCallback bounds(from, to, impl.rayBounds);
        // Most shots fly through open air: a cheap walk that finds no bounds the ray enters
        // spares Bullet's own, which would find none either. A long look (a line of fire across
        // the field) nearly always enters something, and its own box covers most of the world,
        // so it goes to Bullet's walk straight away.
        if (distance > kShortHop || bounds.entersAny(impl.broadphase)) {
            impl.world.rayTest(from, to, bounds);
            std::sort(bounds.found.begin(), bounds.found.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            const btTransform start(btQuaternion::getIdentity(), from);
            const btTransform end(btQuaternion::getIdentity(), to);
            for (const auto& [enter, object] : bounds.found) {
                // Entry points and hit fractions are measured along the same ray, so once a box
                // begins beyond the nearest hit, neither it nor those after it can hold a closer
                // one.
                if (!all && enter > callback.m_closestHitFraction) {
                    break;
                }
                btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(object),
                                                object->getCollisionShape(), object->getWorldTransform(),
                                                callback);
            }
        }
    }
    std::sort(callback.hits.begin(), callback.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return callback.hits;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                unsigned layerMask, QueryTriggers triggers) {
    const auto& hits = castRay(*m_impl, origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, unsigned layerMask,
                                                QueryTriggers triggers) {
    return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::linecast(const Vec3& from, const Vec3& to, unsigned layerMask,
                                                 QueryTriggers triggers) {
    // The length of the segment is the limit of the cast. Equal end points give a zero direction,
    // which castRay() answers with no hit.
    const Vec3 d = to - from;
    return raycast(from, d, glm::length(d), layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 unsigned layerMask, QueryTriggers triggers) {
    // Returned by value, so the caller's list outlasts the next cast, which clears the scratch
    // list.
    return castRay(*m_impl, origin, direction, maxDistance, layerMask, triggers, true);
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(PhysicsWorld::Impl& impl, const btCollisionObject& probe, unsigned mask,
                    QueryTriggers triggers)
        : impl(impl), probe(probe), mask(mask), triggers(triggers) {}

    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet also reports points that are near but still apart; a positive distance is such a
        // gap.
        if (p.getDistance() > 0) {
            return 0;
        }
        // Bullet may pass the probe on either side, so the other object and its part index are
        // picked to match.
        const bool probeIsA = a->getCollisionObject() == &probe;
        const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = impl.colliderOf(other, probeIsA ? indexB : indexA);
        if (!c || (c->isTrigger() && triggers == QueryTriggers::Ignore)) {
            return 0;
        }
        const int layer = c->gameObject().layer();
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) {
            return 0;
        }
        // One collider can give several contact points but is listed once.
        if (std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
        return 0;
    }

    PhysicsWorld::Impl& impl;
    const btCollisionObject& probe;
    unsigned mask;
    QueryTriggers triggers;
    std::vector<Collider*> found;
};

} // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, unsigned layerMask,
                                                   QueryTriggers triggers) {
    // Turns away negative radii and NaN. Radius 0 is accepted and becomes the smallest sphere of
    // 0.001.
    if (!(radius >= 0)) {
        return {};
    }
    m_impl->sync();
    btSphereShape sphere(std::max(radius, physics::kMinExtent));
    // The probe stays outside the world, so the test leaves no trace in its pairs or bounds.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback callback(*m_impl, probe, layerMask, triggers);
    m_impl->world.contactTest(&probe, callback);
    // Registration order, so the answer does not depend on Bullet's internal pair order.
    std::vector<Collider*> ordered;
    for (const auto& rec : m_impl->colliders) {
        if (std::find(callback.found.begin(), callback.found.end(), rec->collider) != callback.found.end()) {
            ordered.push_back(rec->collider);
        }
    }
    return ordered;
}

} // namespace engine
