/*
 * Reaches the scene through the owning game object, hands routine calls to its scheduler, and
 * stores each changed flag before notifying the scene, which reads the flag to update its frame
 * lists.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return m_gameObject->transform();
}

Scene& Component::scene() const {
    return m_gameObject->scene();
}

const Services& Component::services() const {
    return m_gameObject->scene().services();
}

void Component::configure(const nlohmann::json&) {}

// The object pointer is tested too, so a component not yet attached answers false.
bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyPending && m_gameObject && m_gameObject->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    scene().onComponentEnabledChanged(*this);
}

void Component::setUpdateAsleep(bool asleep) {
    if (m_updateAsleep != asleep) {
        m_updateAsleep = asleep;
        scene().onUpdateAsleepChanged(*this);
    }
}

void Component::setLateUpdateAsleep(bool asleep) {
    if (m_lateUpdateAsleep != asleep) {
        m_lateUpdateAsleep = asleep;
        // One notification serves both sleep flags: the scene checks both lists again, and a list
        // already in the right state is left alone.
        scene().onUpdateAsleepChanged(*this);
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    return scene().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
    scene().routines().stop(handle);
}

void Component::stopAllRoutines() {
    scene().routines().stopAllOf(*this);
}

} // namespace engine
