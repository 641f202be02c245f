/*
 * Keeps a local pose per transform and works out world matrices and scale lazily from it. Pose
 * setters turn world values into the parent's space, store them and end in changed(), which marks
 * the branch below as out of date and logs watched transforms with the scene. Matrix and scale
 * readers then refresh what is dirty, parents first. These const readers write the mutable kept
 * values, so even a read changes state. Reparenting and sibling order are handled here too, while
 * the order of roots is left to the scene.
 */
#include "engine/scene/Transform.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Transform::~Transform() {
    // The entry is nulled, not erased, because other logged transforms hold their own places in
    // the same vector and erasing would shift them.
    if (m_movedSlot) {
        m_owner.scene().m_movedWatched[m_movedSlot - 1] = nullptr;
    }
}

void Transform::logMoved() {
    // A logged transform has every watched transform below it logged as well (a child that joins
    // it later logs itself as its parent changes), so the walk stops there.
    std::vector<Transform*>& log = m_owner.scene().m_movedWatched;
    // Pushing before descending puts a parent ahead of its children in the log. The slot is the
    // size after the push, so the first entry, at index 0, gets slot 1 and 0 stays free to mean
    // "not logged".
    log.push_back(this);
    m_movedSlot = static_cast<std::uint32_t>(log.size());
    for (Transform* child : m_children) {
        if (child->m_watched && !child->m_movedSlot) {
            child->logMoved();
        }
    }
}

Mat4 Transform::localMatrix() const {
    // Built as translation * rotation * scale, so a point is scaled first, then rotated, then
    // moved.
    Mat4 m = glm::translate(Mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    m = glm::scale(m, m_localScale);
    return m;
}

void Transform::refreshWorld() const {
    if (m_localDirty) {
        m_local = localMatrix();
        m_localDirty = false;
    }
    if (m_parent) {
        if (m_parent->m_worldDirty) {
            m_parent->refreshWorld();
        }
        m_world = m_parent->m_world * m_local;
        // Scales multiply per axis and ignore rotation: 2 on the parent's x and 3 here give 6,
        // even if this transform is turned.
        m_worldScale = m_parent->m_worldScale * m_localScale;
    } else {
        m_world = m_local;
        m_worldScale = m_localScale;
    }
    m_worldDirty = false;
    // The inverse is only marked here, so a transform nobody asks for an inverse of never pays for
    // one.
    m_inverseDirty = true;
}

const Mat4& Transform::worldToLocalMatrix() const {
    if (m_worldDirty) {
        refreshWorld();
    }
    if (m_inverseDirty) {
        m_worldInverse = glm::inverse(m_world);
        m_inverseDirty = false;
    }
    return m_worldInverse;
}

const Mat4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        refreshWorld();
    }
    return m_world;
}

Vec3 Transform::position() const {
    if (!m_parent) {
        return m_localPosition;
    }
    return m_parent->transformPoint(m_localPosition);
}

// Composed up the chain on every call: composing it from a kept parent rotation would round
// differently and change the battles that recorded seeds replay.
Quat Transform::rotation() const {
    Quat q = m_localRotation;
    for (const Transform* p = m_parent; p; p = p->m_parent) {
        q = p->m_localRotation * q;
    }
    return q;
}

const Vec3& Transform::lossyScale() const {
    if (m_worldDirty) {
        refreshWorld();
    }
    return m_worldScale;
}

void Transform::setPosition(const Vec3& world) {
    m_localPosition = m_parent ? m_parent->inverseTransformPoint(world) : world;
    changed();
}

void Transform::setRotation(const Quat& world) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    m_localRotation =
        m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * world) : glm::normalize(world);
    changed();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::translate(const Vec3& delta, bool worldSpace) {
    if (worldSpace) {
        setPosition(position() + delta);
    } else {
        // The delta is rotated into world space but not scaled: 1 along x moves one world unit
        // even when the scale is 2.
        setPosition(position() + transformDirection(delta));
    }
}

void Transform::rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat r = math::fromEuler(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; on the right, below, about the
        // transform's own.
        setRotation(r * rotation());
    } else {
        setLocalRotation(m_localRotation * r);
    }
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 dir = worldTarget - position();
    // A target at the transform's own position gives no direction to face, so the rotation is
    // kept.
    if (glm::length(dir) > 1e-6f) {
        setRotation(math::lookRotation(dir, worldUp));
    }
}

void Transform::detachFromParent() {
    if (!m_parent) {
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) {
        return;
    }
    // isChildOf doesn't count the transform itself, hence the separate test. A cycle would make
    // every walk up the parents endless.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        logError("Transform: cannot parent '{}' under its own descendant '{}'; the parent is unchanged.",
                 m_owner.name(), parent->gameObject().name());
        return;
    }
    // The world pose is copied before detaching, since afterwards it would be computed from the
    // new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = m_owner.activeInHierarchy();
    const bool wasRoot = m_parent == nullptr;
    detachFromParent();
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
    }
    m_owner.refreshActiveInHierarchy();
    m_owner.scene().onRootChanged(m_owner, wasRoot, parent == nullptr);
    if (m_watched && parent) {
        m_watched = false; // watch() stops at the first watched transform; this one leads up the new chain
        // watch() also marks this transform as watched itself, so the earlier value is put back
        // for one that only lies above a watched transform.
        const bool itself = m_watchedItself;
        watch();
        m_watchedItself = itself;
    }
    changed();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 becomes
        // 3. On an axis where the parent is 0, the world value is stored as it is.
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
        setLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    if (m_laidOut) {
        ++s_hierarchyStamp;
    }
    // Told last, when parent, pose and stamp are settled, with the active state from before the
    // move.
    m_owner.scene().onHierarchyActivationMaybeChanged(m_owner, wasActive);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) {
        t = t->m_parent;
    }
    return t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* p = m_parent; p; p = p->m_parent) {
        if (p == &other) {
            return true;
        }
    }
    return false;
}

int Transform::siblingIndex() const {
    if (!m_parent) {
        return m_owner.scene().rootSiblingIndex(m_owner);
    }
    const auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!m_parent) {
        m_owner.scene().setRootSiblingIndex(m_owner, index);
        return;
    }
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after the removal: moving a to 1 in [a, b, c] inserts into [b, c]
    // and gives [b, a, c]. An index equal to the size appends.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    if (m_laidOut) {
        ++s_hierarchyStamp;
    }
}

void Transform::setAsLastSibling() {
    setSiblingIndex(1 << 30);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        // Takes one name per pass. Empty parts are skipped, so "a//b" equals "a/b", and an empty
        // path returns this transform.
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* c : current->m_children) {
            if (c->m_owner.name() == part) {
                next = c;
                // The first child with the name is final: if two are called "a" and only the
                // second holds "b", "a/b" returns null.
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

} // namespace engine
