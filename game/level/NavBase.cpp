/*
 * Keeps the navigation points of the current level and answers which free one lies nearest to a
 * place. A point listens for destroyed props and closes itself when its own cover goes. The
 * searches walk the controller's navList and accept only points of the group that LevelDesigner is
 * currently on, returning null when none fits. They do not mark the point as taken; haveRole is
 * left to the caller.
 */
#include "game/level/NavBase.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/frame/GameObjType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/level/LevelDesigner.h"

namespace game {

// The match is exact and case-sensitive; an unknown name gives nothing, so the caller decides how
// to treat it.
std::optional<NavType> NavTypeFromName(std::string_view name) {
    if (name == "None") {
        return NavType::None;
    }
    if (name == "Dun") {
        return NavType::Dun;
    }
    return std::nullopt;
}

// m_observing keeps a repeated start from registering twice and tells onDestroy whether there is
// an observer to remove.
void NavBase::start() {
    if (!NotificationCenter::self || m_observing) {
        return;
    }
    m_observing = true;
    NotificationCenter::self->AddObserver<LocalMessageType::EnvironmentDestroy>(this, [this](int32_t id) {
        // Dun points ignore the loss of their prop, in line with GetDunPosition, which does not
        // look at canNav.
        if (type == NavType::None && id == EnvironmentID) {
            canNav = false;
        }
    });
}

void NavBase::onDestroy() {
    if (m_observing && NotificationCenter::self) {
        NotificationCenter::self->RemoveObserver(this, LocalMessageType::EnvironmentDestroy);
    }
}

void NavBase::Destroy() {
    // A point whose object name maps to a pool type goes back to the pool; others are destroyed
    // through the scene.
    if (auto t = GameObjTypeFromName(gameObject().name())) {
        PoolManager::Recovery(*t, &gameObject());
    } else {
        scene().destroy(&gameObject());
    }
}

NavPositionController* NavPositionController::self = nullptr;
BuffPostionController* BuffPostionController::self = nullptr;

void NavPositionController::onDestroy() {
    // A newer controller may have taken over self in its awake, and must not be cleared by the old
    // one.
    if (self == this) {
        self = nullptr;
    }
}

void NavPositionController::Clear() {
    // Looping over a copy keeps the iteration valid even if navList changes while points are
    // destroyed.
    auto points = navList;
    for (const auto& p : points) {
        if (NavBase* point = p.get()) {
            point->Destroy();
        }
    }
    navList.clear();
}

namespace {

// Nearest by straight-line distance; only a strictly smaller distance replaces the best, from 1000.
template <typename Pred>
NavBase* nearest(const std::vector<engine::Ref<NavBase>>& list, const engine::Vec3& pos, Pred pred) {
    NavBase* best = nullptr;
    float bestDistance = 1000;
    for (const auto& ref : list) {
        NavBase* p = ref.get();
        if (!p || !pred(*p)) {
            continue;
        }
        const float d = glm::length(p->transform().position() - pos);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

int currentGroup() {
    // Without a level designer the first group is assumed, the same value levelGroup starts with.
    return LevelDesigner::self ? LevelDesigner::self->levelGroup : 1;
}

} // namespace

NavBase* NavPositionController::GetPlayerNav(const engine::Vec3& pos) const {
    const int g = currentGroup();
    return nearest(navList, pos, [g](const NavBase& p) {
        return !p.isRobot && p.canNav && !p.haveRole && p.groupID == g && p.type == NavType::None;
    });
}

NavBase* NavPositionController::GetRobotNav(const engine::Vec3& pos) const {
    const int g = currentGroup();
    return nearest(navList, pos, [g](const NavBase& p) {
        return p.isRobot && p.canNav && !p.haveRole && p.groupID == g && p.type == NavType::None;
    });
}

// isRobot is not tested, so player and robot points of this type are both candidates.
NavBase* NavPositionController::GetDunPosition(const engine::Vec3& pos) const {
    const int g = currentGroup();
    return nearest(navList, pos,
                   [g](const NavBase& p) { return !p.haveRole && p.groupID == g && p.type == NavType::Dun; });
}

} // namespace game
