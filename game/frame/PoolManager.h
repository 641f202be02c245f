#pragma once

#include "engine/core/Object.h"
#include "game/frame/GameObjType.h"

#include "engine/core/FifoQueue.h"
#include <map>
#include <memory>

namespace engine {
class GameObject;
class Resources;
class Scene;
class Template;
} // namespace engine

namespace game {

// Pools of reusable scene objects by template. Returned objects wait, inactive, under one holder
// far outside the level; taking one gives the oldest back. Pools only grow.
class PoolManager {
public:
    // `player` picks the template folder: true "Prefabs/Role/", false "Prefabs/Pool/". Null (logged)
    // when the pool is empty and the template does not exist; a new object is built in `scene`.
    static engine::GameObject* GetGameObject(engine::Scene& scene, GameObjType type, bool player);
    static void Recovery(GameObjType type, engine::GameObject* g);
    static std::shared_ptr<const engine::Template> GetPrefab(engine::Resources& resources, GameObjType type,
                                                             bool player);
    static void ClearAllPrefab(GameObjType type);
    static void ClearALL();

    static bool HasPool(GameObjType type) { return PoolDic.contains(type); }
    static size_t WaitingCount(GameObjType type);
    static engine::GameObject* Holder() { return Objectpool.get(); }
    // Forgets every pool without touching scene objects: a new run of the application.
    static void Reset();

private:
    static inline std::map<GameObjType, engine::FifoQueue<engine::Ref<engine::GameObject>>> PoolDic;
    static inline engine::Ref<engine::GameObject> Objectpool;
};

} // namespace game
