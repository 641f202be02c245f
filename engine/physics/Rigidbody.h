#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,          // mass × distance / s², applied over the next physics step
    Acceleration,   // distance / s², applied over the next step regardless of mass
    Impulse,        // mass × distance / s, applied at once
    VelocityChange, // distance / s, applied at once regardless of mass
};

// Axes a body may not move along or turn about; combine with |.
namespace RigidbodyConstraints {
enum : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
} // namespace RigidbodyConstraints

// Makes its object a simulated body: the colliders on the object and on its descendants (down
// to the next Rigidbody) move together. A dynamic body is moved by the physics steps, which
// write its pose back to the transform; a kinematic one follows its transform and pushes dynamic
// bodies out of its way. Moving the transform of a dynamic body teleports it.
// Values can be set before the body enters the world; they apply when it does.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void setMass(float mass);
    // Linear and angular drag: the share of speed lost per second is about drag × 1 s.
    float drag() const { return m_drag; }
    void setDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool use);
    bool isKinematic() const { return m_isKinematic; }
    void setIsKinematic(bool kinematic);
    unsigned constraints() const { return m_constraints; }
    void setConstraints(unsigned constraints);

    // World-space velocity; angular velocity in radians per second about world axes.
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& radiansPerSecond);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPosition, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A blast of `force` at `position`: it pushes along the line from the blast (lowered by
    // `upwardsModifier`, which lifts the body) to the body's nearest point and acts at that point,
    // so an off-centre blast also spins the body. The force falls off linearly to nothing at
    // `radius`; a radius of 0 applies the full force at any distance.
    void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    // Template settings: "mass", "drag", "angularDrag", "useGravity", "isKinematic",
    // "constraints" (a number or a list of names such as "FreezeRotation", "FreezePositionY").
    void configure(const nlohmann::json& settings) override;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void settingsChanged();

    float m_mass = 1;
    float m_drag = 0;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    unsigned m_constraints = RigidbodyConstraints::None;
    // Held while the body is outside the world.
    Vec3 m_velocity{0, 0, 0};
    Vec3 m_angularVelocity{0, 0, 0};
    PhysicsWorld* m_world = nullptr; // while registered
};

} // namespace engine
