/*
 * Holds a body's settings and turns calls on it into calls on its Bullet body. Setters store the
 * value in a field and then report the change to the physics world, if the body is registered with
 * one. Velocities, forces and sleep state go straight to the Bullet body, which each call looks up
 * afresh instead of keeping a pointer. Without a built body, forces are dropped, while velocities
 * are kept in fields. Enabling registers the body with the scene's physics world and disabling
 * removes it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

using physics::fromBt;
using physics::toBt;

namespace {

// Null when the component is not registered or the world has no body for it, so callers must test
// the result.
btRigidBody* built(PhysicsWorld* world, const Rigidbody& rb) {
    return world ? world->impl().bodyOf(rb) : nullptr;
}

// Accepts null, so callers can look up and test in one condition. Static and kinematic bodies
// fail: forces and set velocities are not meant to move them.
bool isDynamic(const btRigidBody* body) {
    return body && !body->isStaticOrKinematicObject();
}

} // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

// Outside a world there is nobody to tell; the fields simply keep the new values.
void Rigidbody::settingsChanged() {
    if (m_world) {
        m_world->bodyChanged(*this);
    }
}

void Rigidbody::setMass(float mass) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative masses.
    if (!(mass > 0) || !std::isfinite(mass)) {
        logError("Rigidbody on '{}': mass must be more than 0, not {}; keeping {}.", gameObject().name(),
                 mass, m_mass);
        return;
    }
    m_mass = mass;
    settingsChanged();
}

void Rigidbody::setDrag(float drag) {
    m_drag = std::max(drag, 0.0f);
    settingsChanged();
}

void Rigidbody::setAngularDrag(float drag) {
    m_angularDrag = std::max(drag, 0.0f);
    settingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
    m_useGravity = use;
    settingsChanged();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    m_isKinematic = kinematic;
    settingsChanged();
}

void Rigidbody::setConstraints(unsigned constraints) {
    // The mask drops bits that name no axis: 255 is stored as 126, the six freeze flags.
    m_constraints = constraints & RigidbodyConstraints::FreezeAll;
    settingsChanged();
}

Vec3 Rigidbody::velocity() const {
    const btRigidBody* body = built(m_world, *this);
    // The live value while a body exists, since the steps change it; the stored one otherwise.
    return body ? fromBt(body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::setVelocity(const Vec3& velocity) {
    // Stored even when a body exists, so the value is not lost when there is none to take it.
    m_velocity = velocity;
    if (btRigidBody* body = built(m_world, *this); isDynamic(body)) {
        body->setLinearVelocity(toBt(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping one would not
        // move.
        body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = built(m_world, *this);
    return body ? fromBt(body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vec3& radiansPerSecond) {
    m_angularVelocity = radiansPerSecond;
    if (btRigidBody* body = built(m_world, *this); isDynamic(body)) {
        body->setAngularVelocity(toBt(radiansPerSecond));
        body->activate(true);
    }
}

namespace {

// Bullet takes forces (kept until the end of the next step) and impulses; the other modes scale
// into one of those.
void push(btRigidBody& body, const btVector3& amount, const btVector3* relativePosition, ForceMode mode,
          float mass) {
    // Multiplying by the mass cancels the division Bullet does later: an acceleration of 10 on a
    // mass of 2 becomes a force of 20.
    const btVector3 value =
        (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? amount * mass : amount;
    const bool immediate = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    // With an offset from the centre of mass the push also turns the body; without one it only
    // moves it.
    if (relativePosition) {
        immediate ? body.applyImpulse(value, *relativePosition) : body.applyForce(value, *relativePosition);
    } else {
        immediate ? body.applyCentralImpulse(value) : body.applyCentralForce(value);
    }
    body.activate(true);
}

} // namespace

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (btRigidBody* body = built(m_world, *this); isDynamic(body)) {
        push(*body, toBt(force), nullptr, mode, m_mass);
    }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode) {
    if (btRigidBody* body = built(m_world, *this); isDynamic(body)) {
        // Bullet wants the point relative to the centre of mass, along world axes, not a world
        // position.
        const btVector3 rel = toBt(worldPosition) - body->getCenterOfMassPosition();
        push(*body, toBt(force), &rel, mode, m_mass);
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* body = built(m_world, *this);
    if (!isDynamic(body)) {
        return;
    }
    // The inertia scaling and the choice between torque and impulse are separate tests, because
    // VelocityChange needs both: it is scaled by inertia and then applied at once.
    btVector3 t = toBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Per unit of inertia: turn an angular acceleration into the torque that gives it.
        t = body->getInvInertiaTensorWorld().inverse() * t;
    }
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
        body->applyTorqueImpulse(t);
    } else {
        body->applyTorque(t);
    }
    body->activate(true);
}

void Rigidbody::addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* body = built(m_world, *this);
    if (!isDynamic(body)) {
        return;
    }
    btVector3 lo, hi;
    body->getAabb(lo, hi);
    // The closest point of the body's world-aligned bounding box, not of its exact shape. A blast
    // inside the box clamps to itself, giving distance 0 and so the full force.
    const Vec3 nearest = glm::clamp(position, fromBt(lo), fromBt(hi));
    const float distance = glm::length(nearest - position);
    if (radius > 0 && distance > radius) {
        return;
    }
    // With radius 4, a body 1 away gets 1 - 1/4 = 0.75 of the force. The early return above keeps
    // this from going negative.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered point; the falloff used the real one. With the blast at
    // the origin, the nearest point at (3, 0, 0) and a modifier of 4, the direction is (3, 4, 0),
    // so a force of 100 without falloff becomes (60, 80, 0).
    const Vec3 blast = position - Vec3(0, upwardsModifier, 0);
    Vec3 dir = nearest - blast;
    if (glm::length(dir) < 1e-6f) {
        // A blast on or inside the body pushes from the blast towards its centre of mass.
        dir = fromBt(body->getCenterOfMassPosition()) - blast;
    }
    // The blast sits on the centre of mass too, so no direction is left. Straight up is chosen, as
    // normalizing a zero vector would give NaN.
    if (glm::length(dir) < 1e-6f) {
        dir = Vec3(0, 1, 0);
    }
    const btVector3 amount = toBt(glm::normalize(dir) * (force * falloff));
    const btVector3 rel = toBt(nearest) - body->getCenterOfMassPosition();
    push(*body, amount, &rel, mode, m_mass);
}

bool Rigidbody::isSleeping() const {
    const btRigidBody* body = built(m_world, *this);
    // False without a body and for kinematic ones, so false does not mean that the body is moving.
    return body && !body->isStaticOrKinematicObject() && !body->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* body = built(m_world, *this)) {
        body->activate(true);
    }
}

namespace {

// Exact, case-sensitive match. An unknown name gives all bits set, which no entry can equal
// because the flags use only bits 1 to 6; None, being 0, stays a valid answer.
unsigned constraintByName(std::string_view name) {
    using namespace RigidbodyConstraints;
    static const std::pair<std::string_view, unsigned> names[] = {
        {"None", None},
        {"FreezePositionX", FreezePositionX},
        {"FreezePositionY", FreezePositionY},
        {"FreezePositionZ", FreezePositionZ},
        {"FreezeRotationX", FreezeRotationX},
        {"FreezeRotationY", FreezeRotationY},
        {"FreezeRotationZ", FreezeRotationZ},
        {"FreezePosition", FreezePosition},
        {"FreezeRotation", FreezeRotation},
        {"FreezeAll", FreezeAll},
    };
    for (const auto& [n, v] : names) {
        if (n == name) {
            return v;
        }
    }
    return ~0u;
}

} // namespace

// Settings that are absent keep their current values. Fields are written directly instead of
// through the setters, so the world hears of the whole set once, at the end.
void Rigidbody::configure(const nlohmann::json& settings) {
    if (settings.contains("mass")) {
        const float mass = settings.at("mass").get<float>();
        if (mass > 0 && std::isfinite(mass)) {
            m_mass = mass;
        } else {
            logError("Rigidbody on '{}': \"mass\" must be more than 0, not {}; using {}. Fix the object's "
                     "template.",
                     gameObject().name(), mass, m_mass);
        }
    }
    m_drag = std::max(settings.value("drag", m_drag), 0.0f);
    m_angularDrag = std::max(settings.value("angularDrag", m_angularDrag), 0.0f);
    m_useGravity = settings.value("useGravity", m_useGravity);
    m_isKinematic = settings.value("isKinematic", m_isKinematic);
    if (auto it = settings.find("constraints"); it != settings.end()) {
        if (it->is_number_unsigned() || it->is_number_integer()) {
            m_constraints = it->get<unsigned>() & RigidbodyConstraints::FreezeAll;
        } else if (it->is_array()) {
            // A list replaces the earlier flags instead of adding to them. FreezePositionX with
            // FreezeRotation gives 2 | 112 = 114; an empty list clears every constraint.
            unsigned flags = 0;
            for (const auto& n : *it) {
                // Entries that are not strings share the marker for unknown names, so both are
                // reported and skipped while the rest of the list still counts.
                const unsigned v = n.is_string() ? constraintByName(n.get<std::string>()) : ~0u;
                if (v == ~0u) {
                    logError(
                        "Rigidbody on '{}': {} is not a constraint (use names such as \"FreezeRotation\" or "
                        "\"FreezePositionY\"); it was skipped.",
                        gameObject().name(), n.dump());
                    continue;
                }
                flags |= v;
            }
            m_constraints = flags;
        } else {
            logError(
                "Rigidbody on '{}': \"constraints\" must be a number or a list of names, not {}; none set.",
                gameObject().name(), it->dump());
        }
    }
    settingsChanged();
}

void Rigidbody::onEnable() {
    // A scene without a physics world leaves the body unregistered; its setters still store
    // values.
    if (PhysicsWorld* world = scene().system<PhysicsWorld>()) {
        world->addBody(*this);
    }
}

void Rigidbody::onDisable() {
    // Null when enabling found no physics world, in which case there is nothing to remove.
    if (m_world) {
        m_world->removeBody(*this);
    }
}

} // namespace engine
