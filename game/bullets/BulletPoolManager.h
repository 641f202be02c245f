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
} // namespace engine

namespace game {

// Pools of bullet, muzzle-flash and hit-effect objects, keyed by template name under "BulletPrefab/".
class BulletPoolManager {
public:
    static inline std::map<std::string, engine::FifoQueue<engine::Ref<engine::GameObject>>, std::less<>>
        PoolDic;
    static inline engine::Ref<engine::GameObject> Objectpool;

    // An active object of template `type`, built in `scene` when none waits; null (logged) when the
    // template does not exist.
    static engine::GameObject* GetGameObject(engine::Scene& scene, std::string_view type);
    static void Recovery(std::string_view type, engine::GameObject* g);
    static std::shared_ptr<const engine::Template> GetPrefab(engine::Resources& resources,
                                                             std::string_view type);
    static bool HasKey(std::string_view type) { return PoolDic.find(type) != PoolDic.end(); }
    static void ClearALL();
    // Forgets the pools without touching scene objects: a new run of the application.
    static void Reset();
};

} // namespace game
