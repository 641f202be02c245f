/*
 * Stores the settings of box, sphere and capsule shapes and tells the physics world when they
 * change. Setters and configure() write the fields and then call shapeChanged(), which only marks
 * the shape stale; the world rebuilds it at its next sync. Enabling registers the collider with
 * the scene's PhysicsWorld and disabling takes it out again. The world itself sets and clears
 * m_world, so a null m_world means the collider is not registered and changes need no report.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

void Collider::setCenter(const Vec3& center) {
    m_center = center;
    shapeChanged();
}

void Collider::setIsTrigger(bool trigger) {
    // A real flip also changes ownership, since the world gives triggers no body, so an unchanged
    // value returns before causing that work.
    if (m_isTrigger == trigger) {
        return;
    }
    m_isTrigger = trigger;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // While registered, the world's own record answers, after a sync; otherwise the hierarchy is
    // searched below.
    if (m_world) {
        return m_world->impl().rigidbodyOf(*this);
    }
    if (m_isTrigger) {
        return nullptr;
    }
    return gameObject().getComponentInParent<Rigidbody>();
}

Vec3 Collider::worldCenter() const {
    const Transform& t = gameObject().transform();
    // Scale comes first, then rotation, then translation. Centre (0, 1, 0) at scale 2, turned 90
    // degrees about z on an object at (5, 0, 0), becomes (0, 2, 0), then (-2, 0, 0), then (3, 0,
    // 0).
    return t.position() + t.rotation() * (m_center * t.lossyScale());
}

void Collider::shapeChanged() {
    if (m_world) {
        m_world->colliderChanged(*this);
    }
}

float Collider::readLength(const nlohmann::json& settings, const char* key, float fallback) const {
    const float v = settings.value(key, fallback);
    // NaN compares false with 0, hence the separate finite test. A length of -0.5 becomes 0.5,
    // while a value that is not finite has no usable size and gives the fallback.
    if (v < 0 || !std::isfinite(v)) {
        logError(
            "{} on '{}': \"{}\" must be a length of 0 or more, not {}; using {}. Fix the object's template.",
            shape() == Shape::Box      ? "BoxCollider"
            : shape() == Shape::Sphere ? "SphereCollider"
                                       : "CapsuleCollider",
            gameObject().name(), key, v, std::isfinite(v) ? std::abs(v) : fallback);
        return std::isfinite(v) ? std::abs(v) : fallback;
    }
    return v;
}

void Collider::configure(const nlohmann::json& settings) {
    m_center = jsonVec3(settings, "center", m_center);
    m_isTrigger = settings.value("isTrigger", m_isTrigger);
    shapeChanged();
}

void Collider::onEnable() {
    // Without a world the collider stays unregistered; PhysicsWorld::onAttach() picks it up if one
    // is added later.
    if (PhysicsWorld* world = scene().system<PhysicsWorld>()) {
        world->addCollider(*this);
    }
}

void Collider::onDisable() {
    if (m_world) {
        m_world->removeCollider(*this);
    }
}

namespace {

Vec3 checkedSize(const Vec3& size, const GameObject& go) {
    // One test of the sum covers three axes, because a NaN or infinity in one of them carries into
    // it. Size (-2, 1, 3) becomes (2, 1, 3); a size that is not finite becomes a unit cube.
    if (size.x < 0 || size.y < 0 || size.z < 0 || !std::isfinite(size.x + size.y + size.z)) {
        const Vec3 fixed = glm::abs(std::isfinite(size.x + size.y + size.z) ? size : Vec3(1));
        logError(
            "BoxCollider on '{}': \"size\" must be 0 or more on every axis, not ({}, {}, {}); using ({}, {}, "
            "{}). Fix the object's template.",
            go.name(), size.x, size.y, size.z, fixed.x, fixed.y, fixed.z);
        return fixed;
    }
    return size;
}

} // namespace

void BoxCollider::setSize(const Vec3& size) {
    m_size = checkedSize(size, gameObject());
    shapeChanged();
}

void BoxCollider::configure(const nlohmann::json& settings) {
    Collider::configure(settings);
    m_size = checkedSize(jsonVec3(settings, "size", m_size), gameObject());
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    // The sign is dropped without a log entry here, unlike in configure().
    m_radius = std::abs(radius);
    shapeChanged();
}

void SphereCollider::configure(const nlohmann::json& settings) {
    Collider::configure(settings);
    m_radius = readLength(settings, "radius", m_radius);
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    m_radius = std::abs(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    m_height = std::abs(height);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        logError("CapsuleCollider on '{}': direction {} is not an axis (0 = x, 1 = y, 2 = z); keeping {}.",
                 gameObject().name(), axis, m_direction);
        return;
    }
    m_direction = axis;
    shapeChanged();
}

void CapsuleCollider::configure(const nlohmann::json& settings) {
    Collider::configure(settings);
    m_radius = readLength(settings, "radius", m_radius);
    m_height = readLength(settings, "height", m_height);
    if (auto it = settings.find("direction"); it != settings.end()) {
        // -1 stands for an unusable value: an unknown name or another JSON type, 1.0 included,
        // leaves it in place, so the error below is logged and the old direction stays.
        int axis = -1;
        if (it->is_number_integer()) {
            axis = it->get<int>();
        } else if (it->is_string()) {
            const std::string name = it->get<std::string>();
            axis = name == "X" || name == "x"   ? 0
                   : name == "Y" || name == "y" ? 1
                   : name == "Z" || name == "z" ? 2
                                                : -1;
        }
        if (axis < 0 || axis > 2) {
            logError("CapsuleCollider on '{}': \"direction\" must be 0, 1, 2 or \"X\", \"Y\", \"Z\", not {}; "
                     "keeping "
                     "{}. Fix the object's template.",
                     gameObject().name(), it->dump(), m_direction);
        } else {
            m_direction = axis;
        }
    }
    shapeChanged();
}

} // namespace engine
