#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A collision shape on a game object. It follows the object's world pose (parents included) and
// is scaled by the object's lossy scale. A collider under a Rigidbody (on the same object or a
// descendant) moves with that body; any other collider is fixed scenery that follows its
// transform. Triggers are seen by ray casts only when asked for, and never push anything.
// Present in the physics world while the component is enabled and its object active.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule };

    virtual Shape shape() const = 0;

    const Vec3& center() const { return m_center; }
    void setCenter(const Vec3& center);
    bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool trigger);

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space centre of the shape: the object's pose applied to `center`.
    Vec3 worldCenter() const;

    // Template settings: "center": [x, y, z], "isTrigger": bool.
    void configure(const nlohmann::json& settings) override;

    void onEnable() override;
    void onDisable() override;

protected:
    // Shape settings changed; the physics world rebuilds the shape before its next use.
    void shapeChanged();
    // For configure(): reads a length that must not be negative; logs and uses the absolute value.
    float readLength(const nlohmann::json& settings, const char* key, float fallback) const;

private:
    friend class PhysicsWorld;

    Vec3 m_center{0, 0, 0};
    bool m_isTrigger = false;
    PhysicsWorld* m_world = nullptr; // while registered
};

// An axis-aligned box in the object's space: `size` is the full edge length per axis.
class BoxCollider : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    const Vec3& size() const { return m_size; }
    void setSize(const Vec3& size);
    // Template settings: those of Collider plus "size": [x, y, z].
    void configure(const nlohmann::json& settings) override;

private:
    Vec3 m_size{1, 1, 1};
};

// A sphere; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    Shape shape() const override { return Shape::Sphere; }
    float radius() const { return m_radius; }
    void setRadius(float radius);
    // Template settings: those of Collider plus "radius".
    void configure(const nlohmann::json& settings) override;

private:
    float m_radius = 0.5f;
};

// A capsule standing along one local axis (0 = x, 1 = y, 2 = z); `height` is the full length
// including both caps and is never less than the diameter.
class CapsuleCollider : public Collider {
public:
    Shape shape() const override { return Shape::Capsule; }
    float radius() const { return m_radius; }
    void setRadius(float radius);
    float height() const { return m_height; }
    void setHeight(float height);
    int direction() const { return m_direction; }
    void setDirection(int axis);
    // Template settings: those of Collider plus "radius", "height" and "direction" (0, 1, 2 or
    // "X", "Y", "Z").
    void configure(const nlohmann::json& settings) override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

} // namespace engine
