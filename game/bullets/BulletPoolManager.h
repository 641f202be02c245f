#pragma once

#include "engine/core/Object.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Template;
} // namespace engine

namespace game {

// Pools of bullet, muzzle-flash and hit-effect objects, keyed by template name under "BulletPrefab/".
class BulletPoolManager {
public:
    static inline std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> PoolDic;
    static inline engine::Ref<engine::GameObject> Objectpool;

    // An active object of template `type`; null (logged) when the template does not exist.
    static engine::GameObject* GetGameObject(const std::string& type);
    static void Recovery(const std::string& type, engine::GameObject* g);
    static std::shared_ptr<const engine::Template> GetPrefab(const std::string& type);
    static bool HasKey(const std::string& type) { return PoolDic.contains(type); }
    static void ClearALL();
    // Forgets the pools without touching scene objects: a new run of the application.
    static void Reset();
};

} // namespace game
