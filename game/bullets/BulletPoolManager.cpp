#include "game/bullets/BulletPoolManager.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleBurst.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

std::shared_ptr<const engine::Template> BulletPoolManager::GetPrefab(engine::Resources& resources,
                                                                     std::string_view type) {
    return resources.loadTemplate(std::string("BulletPrefab/").append(type));
}

engine::GameObject* BulletPoolManager::GetGameObject(engine::Scene& scene, std::string_view type) {
    auto it = PoolDic.find(type);
    if (it != PoolDic.end()) {
        auto& queue = it->second;
        while (!queue.empty()) {
            engine::GameObject* g = queue.front().get();
            queue.pop_front();
            if (!g) {
                continue; // gone with an earlier scene
            }
            g->setName(type);
            g->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
            g->setActive(true);
            return g;
        }
    } else {
        PoolDic.emplace(std::string(type), engine::FifoQueue<engine::Ref<engine::GameObject>>{});
    }
    auto prefab = GetPrefab(scene.services().resources(), type);
    if (!prefab) {
        engine::logError("Bullet pool: no template 'BulletPrefab/{}'; the shot is skipped. Add the template.",
                         type);
        return nullptr;
    }
    engine::GameObject* g = prefab->instantiate(scene);
    if (g) {
        g->setName(type);
        // A muzzle flash or hit effect that would remove itself when done comes back here instead,
        // so a battle's effects are built once per pool rather than once per shot.
        auto* burst = g->getComponent<engine::ParticleBurst>();
        if (burst && burst->stopAction == engine::ParticleBurst::StopAction::Destroy) {
            burst->onFinished = [type = std::string(type)](engine::GameObject& done) {
                Recovery(type, &done);
            };
        }
    }
    return g;
}

void BulletPoolManager::Recovery(std::string_view type, engine::GameObject* g) {
    auto it = PoolDic.find(type);
    if (it == PoolDic.end()) {
        engine::logError("没有这个对象池！！！=={}", type);
        return;
    }
    if (!g) {
        return;
    }
    if (!Objectpool) {
        engine::GameObject* root = g->scene().createObject("BulletPool");
        root->transform().setPosition({100000, 100000, 100000});
        Objectpool = root;
    }
    g->transform().setParent(&Objectpool->transform());
    g->setActive(false);
    it->second.emplace_back(g);
}

void BulletPoolManager::ClearALL() {
    for (auto& [type, queue] : PoolDic) {
        for (auto& ref : queue) {
            if (engine::GameObject* g = ref.get()) {
                g->scene().destroy(g);
            }
        }
    }
    PoolDic.clear();
}

void BulletPoolManager::Reset() {
    PoolDic.clear();
    Objectpool.reset();
}

} // namespace game
