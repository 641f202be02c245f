/*
 * Hands out scene objects by type and takes them back for reuse, so a template is copied only when
 * no usable object waits. GetGameObject takes from the front of a type's queue and Recovery
 * appends to the back. The queues and their holder are static, shared by every caller. The first
 * GetGameObject for a type creates its queue, and Recovery refuses a type that has none.
 */
#include "game/frame/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <string>

namespace game {

// Entries that died while waiting are dropped on the way: with two dead ones ahead of a live one,
// the call pops three and returns the third.
engine::GameObject* PoolManager::GetGameObject(engine::Scene& scene, GameObjType type, bool player) {
    auto pool = PoolDic.find(type);
    if (pool != PoolDic.end()) {
        while (!pool->second.empty()) {
            engine::GameObject* g = pool->second.front().get();
            pool->second.pop_front();
            if (!g || g->destroyPending()) {
                continue; // destroyed while waiting (a cleared scene); not reusable
            }
            // Only the rotation and the active flag are restored here; anything else, such as the
            // position, is for the caller to set.
            g->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
            g->setActive(true);
            return g;
        }
    } else {
        // The queue is made before the template is looked up, so Recovery knows the type even if
        // the copy fails.
        PoolDic.emplace(type, engine::FifoQueue<engine::Ref<engine::GameObject>>{});
    }
    const auto prefab = GetPrefab(scene.services().resources(), type, player);
    if (!prefab) {
        engine::logError("PoolManager: there is no template {}{} to copy; add it to the resources or fix the "
                         "name that asked for it.",
                         player ? "Prefabs/Role/" : "Prefabs/Pool/", GameObjTypeName(type));
        return nullptr;
    }
    engine::GameObject* g = prefab->instantiate(scene);
    if (g) {
        g->setName(std::string(GameObjTypeName(type)));
    }
    return g;
}

void PoolManager::Recovery(GameObjType type, engine::GameObject* g) {
    auto pool = PoolDic.find(type);
    if (pool == PoolDic.end()) {
        engine::logError("没有这个对象池！！！=={}", GameObjTypeName(type));
        return;
    }
    if (!g) {
        return;
    }
    for (const auto& waiting : pool->second) {
        if (waiting.get() == g) {
            // Returned twice: queueing it again would hand the same object to two callers later.
            engine::logWarning(
                "PoolManager: {} '{}' is already waiting in its pool; the second return is ignored.",
                GameObjTypeName(type), g->name());
            return;
        }
    }
    // Built on the first return, in the returned object's scene, and again after Reset has dropped
    // it.
    if (!Objectpool) {
        engine::GameObject* holder = g->scene().createObject("ObjectPool");
        holder->transform().setPosition({100000, 100000, 100000});
        Objectpool = holder;
    }
    g->transform().setParent(&Objectpool->transform(), true);
    g->setActive(false);
    pool->second.emplace_back(g);
}

std::shared_ptr<const engine::Template> PoolManager::GetPrefab(engine::Resources& resources, GameObjType type,
                                                               bool player) {
    std::string path = player ? "Prefabs/Role/" : "Prefabs/Pool/";
    path += GameObjTypeName(type);
    return resources.loadTemplate(path);
}

void PoolManager::ClearAllPrefab(GameObjType type) {
    auto pool = PoolDic.find(type);
    if (pool == PoolDic.end()) {
        return;
    }
    for (auto& ref : pool->second) {
        if (engine::GameObject* g = ref.get()) {
            g->scene().destroy(g);
        }
    }
    // Objects still handed out are not in the queue, so they survive; Recovery refuses them until
    // GetGameObject makes a new queue.
    PoolDic.erase(pool);
}

void PoolManager::ClearALL() {
    for (auto& [type, queue] : PoolDic) {
        for (auto& ref : queue) {
            if (engine::GameObject* g = ref.get()) {
                g->scene().destroy(g);
            }
        }
    }
    PoolDic.clear();
}

size_t PoolManager::WaitingCount(GameObjType type) {
    auto pool = PoolDic.find(type);
    // Objects destroyed while waiting still count until GetGameObject reaches their entries or the
    // pool is cleared.
    return pool == PoolDic.end() ? 0 : pool->second.size();
}

void PoolManager::Reset() {
    PoolDic.clear();
    Objectpool.reset();
}

} // namespace game
