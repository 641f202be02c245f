/*
 * Plans a route over the navigation surface and walks an object along it. setDestination() stores
 * the request, and plan() turns Navigation's answer into m_corners, where m_next is the first
 * corner still ahead. move() adjusts the speed, spends the frame's distance along those corners,
 * turns the object and finishes through arrive(). m_lastPosition holds where the agent last knew
 * its object to be; a gap from the real position means something else moved it, and the route is
 * planned again.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

namespace {

// Closer than this to where the agent left its object, the object has not been moved by others.
constexpr float kMovedByOthers = 1e-3f;
// A destination this near the surface (across; and within a step up or down) is taken as given.
constexpr float kOnSurface = 0.01f;

float horizontalDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

} // namespace

bool NavMeshAgent::setDestination(const Vec3& target) {
    if (!isActiveAndEnabled() || !m_navigation) {
        logError("NavMeshAgent on '{}': a destination can only be set on an enabled agent of an active "
                 "object in a "
                 "scene with Navigation; ({}, {}, {}) was ignored.",
                 gameObject().name(), target.x, target.y, target.z);
        return false;
    }
    if (!m_navigation->isBuilt()) {
        logError("NavMeshAgent on '{}': no navigation surface is built; call Navigation::build() once the "
                 "level is "
                 "placed. ({}, {}, {}) was ignored.",
                 gameObject().name(), target.x, target.y, target.z);
        return false;
    }
    // Stored before plan(), which reads it. Later replans also aim at this request, not at the
    // clamped target.
    m_requested = target;
    const Vec3 from = transform().position();
    if (!plan(from)) {
        logError(
            "NavMeshAgent on '{}': no route from ({}, {}, {}) to ({}, {}, {}); the agent stays where it is.",
            gameObject().name(), from.x, from.y, from.z, target.x, target.y, target.z);
        resetPath();
        return false;
    }
    m_lastPosition = from;
    return true;
}

Vec3 NavMeshAgent::destination() const {
    return m_hasPath ? m_target : transform().position();
}

bool NavMeshAgent::plan(const Vec3& from) {
    NavPath& path = m_planned;
    if (m_navigation) {
        m_navigation->calculatePath(from, m_requested, path);
    } else {
        path.status = NavPathStatus::Invalid;
        path.corners.clear();
    }
    // Failure leaves the old route untouched; the callers drop it with resetPath().
    if (path.status == NavPathStatus::Invalid || path.corners.empty()) {
        return false;
    }
    const Vec3 end = path.corners.back();
    // With agentMaxClimb 0.4, a request 0.3 above the surface keeps its own height, while one 0.6
    // above is replaced by the route's end.
    const bool onSurface = path.status == NavPathStatus::Complete &&
                           horizontalDistance(end, m_requested) <= kOnSurface &&
                           std::abs(end.y - m_requested.y) <= m_navigation->settings().agentMaxClimb + 0.1f;
    m_target = onSurface ? m_requested : end;
    m_corners.swap(path.corners); // both lists keep their room for the next plan
    // The planned start is a point on the surface; the object's real position replaces it so that
    // the route begins where the object is. Corner 0 is therefore already reached, and m_next
    // starts at 1.
    m_corners.front() = from;
    m_corners.back() = m_target;
    m_next = 1;
    m_status = path.status;
    m_hasPath = true;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!m_hasPath || m_next >= m_corners.size()) {
        return 0;
    }
    // From (1, 0, 0) with corners (4, 0, 0) and (4, 0, 4) ahead, this gives 3 + 4 = 7.
    float total = glm::length(m_corners[m_next] - transform().position());
    for (size_t i = m_next + 1; i < m_corners.size(); ++i) {
        total += glm::length(m_corners[i] - m_corners[i - 1]);
    }
    return total;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    m_isStopped = stopped;
    if (stopped) {
        m_currentSpeed = 0;
        m_velocity = Vec3(0);
    }
}

void NavMeshAgent::resetPath() {
    m_hasPath = false;
    m_status = NavPathStatus::Invalid;
    m_corners.clear();
    m_next = 0;
    m_currentSpeed = 0;
    m_velocity = Vec3(0);
}

// Unlike resetPath(), this keeps m_status, so pathStatus() still tells whether the finished route
// was complete or partial.
void NavMeshAgent::arrive() {
    m_hasPath = false;
    m_corners.clear();
    m_next = 0;
    m_currentSpeed = 0;
    m_velocity = Vec3(0);
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!m_navigation) {
        return false;
    }
    const Vec3 p = transform().position();
    const auto nearest = m_navigation->samplePosition(p, m_navigation->settings().agentMaxClimb + 0.2f);
    return nearest && horizontalDistance(*nearest, p) <= 0.05f;
}

bool NavMeshAgent::warp(const Vec3& position) {
    // Empty both without a Navigation and without a built surface.
    const auto nearest = m_navigation ? m_navigation->nearestPoint(position) : std::nullopt;
    if (!nearest) {
        logError("NavMeshAgent on '{}': cannot warp to ({}, {}, {}) without a built navigation surface.",
                 gameObject().name(), position.x, position.y, position.z);
        return false;
    }
    const bool onSurface = horizontalDistance(*nearest, position) <= kOnSurface &&
                           std::abs(nearest->y - position.y) <= m_navigation->settings().agentMaxClimb + 0.1f;
    // Done only once a point is found, so a failed warp keeps the current route.
    resetPath();
    transform().setPosition(onSurface ? position : *nearest);
    m_lastPosition = transform().position();
    return true;
}

void NavMeshAgent::move(float dt) {
    Transform& t = transform();
    const Vec3 start = t.position();
    if (!m_hasPath) {
        m_velocity = Vec3(0);
        return;
    }
    // Tested before the stop check, so a stopped agent that gets pushed still has a route from its
    // new place.
    if (glm::length(start - m_lastPosition) > kMovedByOthers && !plan(start)) {
        resetPath(); // moved somewhere the route cannot be planned from
        return;
    }
    m_lastPosition = start;
    if (m_isStopped) {
        return;
    }
    const float remaining = remainingDistance();
    const float toGo = remaining - m_stoppingDistance;
    // Without a stopping distance, arrival is left to the finishing step below, which lands on the
    // target.
    if (m_stoppingDistance > 0 && toGo <= 0) {
        arrive();
        return;
    }
    float cap = m_speed;
    if (m_autoBraking && m_acceleration > 0) {
        // The speed from which the agent can still brake to rest over toGo. At acceleration 8 with
        // 1 to go the cap is 4; at speed 3.5 braking starts about 0.77 from the end.
        cap = std::min(cap, std::sqrt(2 * m_acceleration * std::max(toGo, 0.0f)));
    }
    // Acceleration 0 means the cap is reached at once.
    m_currentSpeed = m_acceleration > 0 ? math::moveTowards(m_currentSpeed, cap, m_acceleration * dt) : cap;
    const float step = m_currentSpeed * dt;
    // Braking slows the last centimetres to a crawl; within a few millimetres the agent is there.
    const bool finishing = step >= toGo - 1e-4f || (m_autoBraking && toGo <= 0.005f);
    Vec3 pos = start;
    float left = finishing ? toGo : step;
    Vec3 heading = m_corners[m_next] - start;
    // One frame may pass several corners: with 1.0 to spend and the next corner 0.4 away, 0.6 goes
    // into the segment after it.
    while (left > 0 && m_next < m_corners.size()) {
        const Vec3 seg = m_corners[m_next] - pos;
        const float d = glm::length(seg);
        // A segment of almost no length has no usable direction, so the earlier heading stays.
        if (d > 1e-6f) {
            heading = seg;
        }
        if (d <= left) {
            pos = m_corners[m_next];
            left -= d;
            ++m_next;
        } else {
            // Here d is greater than left, which is above 0, so the division is sound.
            pos += seg / d * left;
            left = 0;
        }
    }
    if (finishing && m_stoppingDistance <= 0) {
        pos = m_target; // exactly where it was sent
    }
    t.setPosition(pos);
    // Read back from the transform, so that a difference between pos and what it reports is not
    // taken for a push next frame.
    m_lastPosition = t.position();
    m_velocity = finishing ? Vec3(0) : (pos - start) / dt;

    // Height is dropped so that the object does not pitch on slopes.
    const Vec3 flat(heading.x, 0, heading.z);
    if (m_updateRotation && glm::length(flat) > 1e-4f) {
        const Quat want = math::lookRotation(flat);
        const Quat current = t.rotation();
        // A rotation and its negated quaternion are the same turn, hence the abs; min keeps
        // rounding from pushing acos out of its domain.
        const float angle = glm::degrees(2.0f * std::acos(std::min(std::abs(glm::dot(current, want)), 1.0f)));
        const float maxTurn = m_angularSpeed * dt;
        // At 120 degrees per second and dt 0.1 the limit is 12, so a 90 degree turn advances by
        // 12/90 of the way. The small-angle test avoids dividing by zero when the turn rate is 0.
        t.setRotation(angle <= maxTurn || angle < 1e-3f ? want : glm::slerp(current, want, maxTurn / angle));
    }
    if (finishing) {
        arrive();
    }
}

void NavMeshAgent::configure(const nlohmann::json& settings) {
    // The fallback is the current value, so a missing or rejected setting changes nothing.
    auto number = [&](const char* key, float fallback) {
        const float v = settings.value(key, fallback);
        if (v < 0 || !std::isfinite(v)) {
            logError("NavMeshAgent on '{}': \"{}\" must be 0 or more, not {}; using {}. Fix the object's "
                     "template.",
                     gameObject().name(), key, v, fallback);
            return fallback;
        }
        return v;
    };
    m_speed = number("speed", m_speed);
    m_angularSpeed = number("angularSpeed", m_angularSpeed);
    m_acceleration = number("acceleration", m_acceleration);
    m_stoppingDistance = number("stoppingDistance", m_stoppingDistance);
    m_autoBraking = settings.value("autoBraking", m_autoBraking);
    m_updateRotation = settings.value("updateRotation", m_updateRotation);
}

void NavMeshAgent::onEnable() {
    // If the scene has no Navigation yet, its onAttach() picks up enabled agents later.
    if (Navigation* nav = scene().system<Navigation>()) {
        nav->addAgent(*this);
    }
    m_lastPosition = transform().position();
}

void NavMeshAgent::onDisable() {
    resetPath();
    // Navigation's destructor clears this pointer, so it can be null here.
    if (m_navigation) {
        m_navigation->removeAgent(*this);
    }
}

} // namespace engine
