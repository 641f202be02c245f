/*
 * Runs a level prop that takes damage until it explodes. awake finds the renderer and, if it uses
 * the flash shader, keeps the material's colour in localC, which Init, flash and Destroy put back.
 * DesHp lowers hp and then either starts a flash or switches the object off and posts its id.
 * Destroy is a separate step that strips the physics body and hands the object to its pool or
 * removes it from the scene.
 */
#include "game/level/EnvironmentBase.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/frame/BattleEffects.h"
#include "game/frame/GameObjType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/level/BattleNavigation.h"
#include "game/level/LevelDesigner.h"

#include <nlohmann/json.hpp>

namespace game {

void EnvironmentBase::configure(const nlohmann::json& s) {
    mass = s.value("mass", mass);
}

void EnvironmentBase::awake() {
    r = gameObject().getComponentInChildren<engine::MeshRenderer>(true);
    if (usesFlashShader()) {
        localC = r->material().getColor("_Color");
    }
}

bool EnvironmentBase::usesFlashShader() const {
    return r && r->material().shader() == kFlashShader;
}

void EnvironmentBase::setColor(const engine::Color& color) {
    if (usesFlashShader()) {
        r->material().setColor("_Color", color);
    }
}

void EnvironmentBase::Init() {
    engine::GameObject& go = gameObject();
    if (move) {
        // The body is added only if there is none, so a second Init on the same object keeps the
        // one it has.
        if (!go.getComponent<engine::Rigidbody>()) {
            go.addComponent<engine::Rigidbody>()->setMass(mass);
        }
        // A prop that physics pushes around does not shape the ground.
        SetNavMarker(go, false);
    } else if (!go.compareTag("noNav")) {
        SetNavMarker(go, true);
    } else {
        return;
    }
    setColor(localC);
}

void EnvironmentBase::DesHp(int powr) {
    // Damage counts only while the level is at this prop's own group; without a LevelDesigner none
    // lands.
    if (!LevelDesigner::self || group != LevelDesigner::self->levelGroup) {
        return;
    }
    hp -= powr;
    if (hp <= 0) {
        // The cover goes up in a burst of its own colour, with a bang the player feels.
        engine::Vec3 centre = transform().position();
        // The mesh may sit on a child object, so the burst starts there and falls back to the
        // prop's own position.
        if (r) {
            centre = r->transform().position();
        }
        AudioManager::Play(SoundName::explosion, centre);
        BattleEffects::Explode(scene(), centre, 1.2f,
                               usesFlashShader() ? localC : engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
        BattleEffects::KickCamera(scene(), 0.22f, 0.25f);
        gameObject().setActive(false);
        if (NotificationCenter::self) {
            NotificationCenter::self->Post<LocalMessageType::EnvironmentDestroy>(static_cast<int32_t>(id));
        }
        return;
    }
    if (usesFlashShader()) {
        setColor(c);
        // A hit during a flash restarts the 0.1 second wait; without the stop, the older routine
        // would put localC back too early.
        stopRoutine(m_flash);
        m_flash = startRoutine(flash());
    }
}

engine::Routine EnvironmentBase::flash() {
    co_await engine::WaitForSeconds{0.1f};
    setColor(localC);
}

void EnvironmentBase::ShakePosition() {
    scene().tweens().shakePosition(transform(), 0.05f, {0, 0, 0.2f}, 10, 90, true);
}

void EnvironmentBase::Destroy() {
    engine::GameObject& go = gameObject();
    if (move) {
        if (auto* body = go.getComponent<engine::Rigidbody>()) {
            scene().destroy(body);
        }
    }
    // A flash still waiting could otherwise recolour the object after it was handed on, and a
    // pooled prop would keep the hit colour.
    stopRoutine(m_flash);
    setColor(localC);
    if (auto type = GameObjTypeFromName(go.name())) {
        PoolManager::Recovery(*type, &go);
    } else {
        scene().destroy(&go);
    }
}

} // namespace game
