#include "game/frame/BattleEffects.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tweens/Tween.h"

namespace game::BattleEffects {

namespace {

void burst(engine::Scene& scene, const char* preset, const engine::Vec3& at, float size,
           const engine::Color* tint) {
    engine::GameObject* g = scene.createObject(preset);
    g->transform().setPosition(at);
    auto* b = g->addComponent<engine::ParticleBurst>();
    engine::ParticleSettings::preset(preset, b->settings);
    b->settings.startSize *= size;
    b->settings.endSize *= size;
    b->settings.speed *= size;
    if (tint) {
        b->settings.startColor = *tint;
        b->settings.endColor = engine::Color{tint->r, tint->g, tint->b, 0};
    }
    b->stopAction = engine::ParticleBurst::StopAction::Destroy;
    b->play();
}

} // namespace

void Explode(engine::Scene& scene, const engine::Vec3& at, float size, const engine::Color& debris) {
    burst(scene, "Explosion", at, size, nullptr);
    burst(scene, "Debris", at, size, &debris);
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
