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

engine::Transform& BulletPoolManager::PoolRoot(engine::Scene& scene) {
    if (!Objectpool) {
        engine::GameObject* root = scene.createObject("BulletPool");
        root->transform().setPosition({100000, 100000, 100000});
        Objectpool = root;
    }
    return Objectpool->transform();
}

void BulletPoolManager::BuildSpares(engine::Scene& scene, const engine::Template& prefab,
                                    std::string_view type,
                                    engine::FifoQueue<engine::Ref<engine::GameObject>>& queue) {
    if (!SparePool) {
        engine::GameObject* holder = scene.createObject("Spares", &PoolRoot(scene));
        holder->setActive(false);
        SparePool = holder;
    }
    for (int i = 0; i < kSpareEffects; ++i) {
        // Built under the switched-off holder, so nothing of it wakes before it is first taken.
        if (engine::GameObject* g = prefab.instantiate(scene, &SparePool->transform())) {
            g->setName(type);
            RecoverWhenDone(*g, type);
            queue.emplace_back(g);
        }
    }
}

void BulletPoolManager::RecoverWhenDone(engine::GameObject& g, std::string_view type) {
    // A muzzle flash or hit effect that would remove itself when done comes back here instead,
    // so a battle's effects are built once per pool rather than once per shot.
    auto* burst = g.getComponent<engine::ParticleBurst>();
    if (burst && burst->stopAction == engine::ParticleBurst::StopAction::Destroy) {
        burst->onFinished = [type = std::string(type)](engine::GameObject& done) { Recovery(type, &done); };
    }
}

engine::GameObject* BulletPoolManager::GetGameObject(engine::Scene& scene, std::string_view type) {
    auto it = PoolDic.find(type);
    const bool firstOfKind = it == PoolDic.end();
    if (!firstOfKind) {
        auto& queue = it->second;
        while (!queue.empty()) {
            engine::GameObject* g = queue.front().get();
            queue.pop_front();
            if (!g) {
                continue; // gone with an earlier scene
            }
            g->setName(type);
            g->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
            if (SparePool && g->transform().parent() == &SparePool->transform()) {
                g->transform().setParent(&PoolRoot(scene));
            }
            g->setActive(true);
            return g;
        }
    } else {
        it = PoolDic.emplace(std::string(type), engine::FifoQueue<engine::Ref<engine::GameObject>>{}).first;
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
        RecoverWhenDone(*g, type);
        // The first effect of a kind makes room for the effects of that kind that play at once, so
        // a battle's bursts of hits take their objects from the pool rather than building them.
        if (firstOfKind && g->getComponent<engine::ParticleBurst>()) {
            BuildSpares(scene, *prefab, type, it->second);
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
    g->transform().setParent(&PoolRoot(g->scene()));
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
    SparePool.reset();
}

} // namespace game
