#include "game/frame/BattleEffects.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tweens/Tween.h"

#include <algorithm>
#include <vector>

namespace game::BattleEffects {

namespace {

enum Kind { Fireball, Chunks, KindCount };
constexpr const char* kPresets[KindCount] = {"Explosion", "Debris"};

// Finished bursts of each kind, switched off, waiting to play again: a battle's explosions take
// their objects from here rather than building and removing them.
std::vector<engine::Ref<engine::GameObject>> g_spares[KindCount];

// A burst object of `kind` that goes back to the spares when it is done; built switched off when
// `asleep`, so it wakes only when first taken.
engine::ParticleBurst* build(engine::Scene& scene, Kind kind, bool asleep) {
    engine::GameObject* g = scene.createObject(kPresets[kind]);
    if (asleep) {
        g->setActive(false);
    }
    auto* b = g->addComponent<engine::ParticleBurst>();
    b->onFinished = [kind](engine::GameObject& done) {
        done.setActive(false);
        g_spares[kind].emplace_back(&done);
    };
    return b;
}

engine::ParticleBurst* take(engine::Scene& scene, Kind kind) {
    auto& spares = g_spares[kind];
    while (!spares.empty()) {
        engine::GameObject* g = spares.back().get();
        spares.pop_back();
        if (g && &g->scene() == &scene && !g->destroyPending()) {
            g->setActive(true);
            if (auto* b = g->getComponent<engine::ParticleBurst>()) {
                return b;
            }
        }
    }
    return build(scene, kind, false);
}

void burst(engine::Scene& scene, Kind kind, const engine::Vec3& at, float size, const engine::Color* tint) {
    engine::ParticleBurst* b = take(scene, kind);
    engine::GameObject* g = &b->gameObject();
    g->transform().setPosition(at);
    engine::ParticleSettings::preset(kPresets[kind], b->settings);
    b->settings.startSize *= size;
    b->settings.endSize *= size;
    b->settings.speed *= size;
    if (tint) {
        b->settings.startColor = *tint;
        b->settings.endColor = engine::Color{tint->r, tint->g, tint->b, 0};
    }
    b->play();
}

} // namespace

void Explode(engine::Scene& scene, const engine::Vec3& at, float size, const engine::Color& debris) {
    burst(scene, Fireball, at, size, nullptr);
    burst(scene, Chunks, at, size, &debris);
}

void Prepare(engine::Scene& scene, int props) {
    const int ready = std::min(props, kExplosionsAtOnce);
    for (int kind = 0; kind < KindCount; ++kind) {
        auto& spares = g_spares[kind];
        std::erase_if(spares, [&scene](const engine::Ref<engine::GameObject>& r) {
            return !r || &r->scene() != &scene || r->destroyPending();
        });
        // Every prop explodes once at most, so the list never holds more than what waits now, the
        // ones built here and one for each prop.
        spares.reserve(spares.size() + static_cast<size_t>(ready + props));
        for (int i = static_cast<int>(spares.size()); i < ready; ++i) {
            engine::ParticleBurst* b = build(scene, static_cast<Kind>(kind), true);
            engine::ParticleSettings::preset(kPresets[kind], b->settings);
            b->reserveParticles();
            spares.emplace_back(&b->gameObject());
        }
    }
}

void Reset() {
    for (auto& spares : g_spares) {
        spares.clear();
    }
}

void KickCamera(engine::Scene& scene, float strength, float seconds) {
    engine::Camera* cam = engine::Camera::main(scene);
    if (!cam) {
        return;
    }
    engine::TweenManager& tweens = scene.tweens();
    if (tweens.isTweening(&cam->gameObject())) {
        return;
    }
    tweens.shakePosition(cam->transform(), seconds, {strength, strength, 0}, 12, 90, true);
}

} // namespace game::BattleEffects
