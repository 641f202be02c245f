#pragma once

#include "engine/core/Object.h"

#include "engine/core/FifoQueue.h"
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Resources;
class Scene;
class Template;
class Transform;
} // namespace engine

namespace game {

// Pools of bullet, muzzle-flash and hit-effect objects, keyed by template name under "BulletPrefab/".
class BulletPoolManager {
public:
    static inline std::map<std::string, engine::FifoQueue<engine::Ref<engine::GameObject>>, std::less<>>
        PoolDic;
    static inline engine::Ref<engine::GameObject> Objectpool;
    // The switched-off holder, under the pool's root, of the effects built ahead that were never taken.
    static inline engine::Ref<engine::GameObject> SparePool;
    // Effects of a kind built ahead when its first one is built: more than play at once in the
    // busiest battle (the hit sparks of a full group's fire and the player's).
    static constexpr int kSpareEffects = 8;

    // An active object of template `type`, built in `scene` when none waits; null (logged) when the
    // template does not exist.
    static engine::GameObject* GetGameObject(engine::Scene& scene, std::string_view type);
    static void Recovery(std::string_view type, engine::GameObject* g);
    static std::shared_ptr<const engine::Template> GetPrefab(engine::Resources& resources,
                                                             std::string_view type);
    static bool HasKey(std::string_view type) { return PoolDic.find(type) != PoolDic.end(); }
    static void ClearALL();
    // The pool's root object far from the battle, made on first need.
    static engine::Transform& PoolRoot(engine::Scene& scene);
    // Forgets the pools without touching scene objects: a new run of the application.
    static void Reset();

private:
    static void RecoverWhenDone(engine::GameObject& g, std::string_view type);
    static void BuildSpares(engine::Scene& scene, const engine::Template& prefab, std::string_view type,
                            engine::FifoQueue<engine::Ref<engine::GameObject>>& queue);
};

} // namespace game
