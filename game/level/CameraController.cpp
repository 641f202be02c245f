/*
 * Moves the battle camera between stored group points and switches the smoke in front of it. Both
 * components publish themselves in self when they wake and withdraw on destruction. The camera's
 * points must be set before ResetPostion or Move, which do nothing without a matching point.
 */
#include "game/level/CameraController.h"

#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

CameraController* CameraController::self = nullptr;
CameraEffect* CameraEffect::self = nullptr;

void CameraController::onDestroy() {
    // The check keeps a newer instance registered when an older one is destroyed after it.
    if (self == this) {
        self = nullptr;
    }
}

void CameraController::ResetPostion() {
    if (!list.empty()) {
        transform().setPosition(list.front());
    }
}

void CameraController::Move(int index, float time) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return;
    }
    t = scene()
            .tweens()
            .localMove(transform(), list[static_cast<size_t>(index)], time + 0.5f)
            .setEase(engine::Ease::Linear)
            .setUpdate(engine::TweenUpdate::Late);
}

void CameraController::StopTweener() {
    if (t.isActive()) {
        t.kill(false);
    }
    t = {};
}

void CameraEffect::awake() {
    self = this;
    // Without this child the reference stays empty and both effect calls do nothing.
    if (engine::Transform* smoke = transform().find("Yanwu")) {
        mYanWuParticleSystem = &smoke->gameObject();
    }
}

void CameraEffect::onDestroy() {
    if (self == this) {
        self = nullptr;
    }
}

void CameraEffect::ShowEffect(CameraEffectType type) {
    if (type != CameraEffectType::Yanwu) {
        return;
    }
    if (engine::GameObject* smoke = mYanWuParticleSystem.get()) {
        smoke->setActive(true);
        if (auto* burst = smoke->getComponent<engine::ParticleBurst>()) {
            burst->play();
        }
    }
}

void CameraEffect::CloseEffect(CameraEffectType type) {
    if (type != CameraEffectType::Yanwu) {
        return;
    }
    if (engine::GameObject* smoke = mYanWuParticleSystem.get()) {
        smoke->setActive(false);
    }
}

} // namespace game
