#pragma once

#include "engine/core/Math.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, and its place among its
// siblings. The world matrix is kept from the last time it was asked for and computed again only
// after this transform or one above it changed (parent's world matrix times the local matrix).
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    const Vec3& localPosition() const { return m_localPosition; }
    const Quat& localRotation() const { return m_localRotation; }
    const Vec3& localScale() const { return m_localScale; }
    void setLocalPosition(const Vec3& p) {
        m_localPosition = p;
        changed();
    }
    void setLocalRotation(const Quat& q) {
        m_localRotation = glm::normalize(q);
        changed();
    }
    void setLocalScale(const Vec3& s) {
        m_localScale = s;
        changed();
    }
    Vec3 localEulerAngles() const { return math::toEuler(m_localRotation); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    const Vec3& lossyScale() const;
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    void setEulerAngles(const Vec3& degrees) { setRotation(math::fromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * math::forward; }
    Vec3 right() const { return rotation() * math::right; }
    Vec3 up() const { return rotation() * math::up; }

    Mat4 localMatrix() const;
    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void translate(const Vec3& delta, bool worldSpace = false);
    void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = math::up);

    // Hierarchy. worldPositionStays keeps the world pose, as when a prop is reparented in place.
    Transform* parent() const { return m_parent; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    bool isChildOf(const Transform& other) const;

    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    // Finds a descendant by a "/"-separated path of names, inactive objects included.
    Transform* find(std::string_view path) const;

    // Grows whenever any transform's pose, scale or parent changes; systems that mirror poses
    // (physics) compare it to skip re-reading transforms that cannot have moved.
    static std::uint64_t changeStamp() { return s_changeStamp; }
    // Grows whenever a laid-out transform (a user-interface element) gets another parent or another
    // place among its siblings; the user interface lays itself out again only after such a change
    // (or a change of a rectangle). Bullets going back to their pool do not count.
    static std::uint64_t hierarchyStamp() { return s_hierarchyStamp; }
    void setLaidOut() { m_laidOut = true; }
    // Grows whenever a watched transform changes: one that carries a collider, or lies above one.
    // Physics compares it to skip the colliders altogether while only other objects (bullets,
    // user interface) move.
    static std::uint64_t watchedChangeStamp() { return s_watchedStamp; }
    // A watched transform that moves is logged in its scene's moved log
    // (`Scene::takeMovedWatched`), with every watched transform below it that the move carried,
    // each once until the log is taken.
    // Watches this transform and every one above it, now and under any later parent.
    void watch() {
        m_watchedItself = true;
        for (Transform* t = this; t && !t->m_watched; t = t->m_parent) {
            t->m_watched = true;
        }
    }
    // Whether watch() was called on this transform itself (it carries what is watched), not only on
    // one below it.
    bool watchedItself() const { return m_watchedItself; }
    // Whether this transform or one above it changed after the moment `stamp` was read.
    bool changedSince(std::uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->m_parent) {
            if (t->m_changedAt > stamp) {
                return true;
            }
        }
        return false;
    }

private:
    friend class Scene;
    // Leaves the parent's children; setParent then brings the branch's active state up to date.
    void detachFromParent();
    void changed() {
        m_localDirty = true;
        m_changedAt = ++s_changeStamp;
        if (m_watched) {
            ++s_watchedStamp;
            if (!m_movedSlot) {
                logMoved();
            }
        }
        worldMoved();
    }
    // Enters this transform and the watched ones below it that are not logged yet into the log.
    void logMoved();
    // A transform whose world matrix is out of date has every descendant out of date too, so the
    // walk down stops at a branch that is already marked.
    void worldMoved() {
        if (m_worldDirty) {
            return;
        }
        m_worldDirty = true;
        for (Transform* child : m_children) {
            child->worldMoved();
        }
    }

    GameObject& m_owner;
    Vec3 m_localPosition{0, 0, 0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    std::uint64_t m_changedAt = 0; // the stamp of this transform's own last change
    // World values kept from the last time they were asked for; all out of date together.
    void refreshWorld() const;
    // The local matrix kept from the last refresh: an animated parent moves its children without
    // changing their own position, rotation or scale.
    mutable Mat4 m_local{1.0f};
    mutable bool m_localDirty = true;
    mutable Mat4 m_world{1.0f};
    mutable Vec3 m_worldScale{1, 1, 1};
    mutable Mat4 m_worldInverse{1.0f};
    mutable bool m_inverseDirty = true; // the inverse is computed from the world matrix when asked
    mutable bool m_worldDirty = true;
    bool m_watched = false;
    bool m_watchedItself = false;
    std::uint32_t m_movedSlot = 0; // 1 + the place in the scene's moved log; 0 while not in it
    bool m_laidOut = false;
    static inline std::uint64_t s_changeStamp = 0;
    static inline std::uint64_t s_hierarchyStamp = 0;
    static inline std::uint64_t s_watchedStamp = 0;
};

} // namespace engine
