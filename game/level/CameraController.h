#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tweens/Tween.h"

#include <vector>

namespace engine {
class ParticleBurst;
}

namespace game {

// The battle camera: one position per group; it jumps to the first when a level loads and glides to
// the next while the player runs there, arriving half a second after the player.
class CameraController : public engine::Component {
public:
    static CameraController* self;

    std::vector<engine::Vec3> list;
    engine::TweenHandle t;

    void awake() override { self = this; }
    void onDestroy() override;

    void SetCameraPosition(std::vector<engine::Vec3> positions) { list = std::move(positions); }
    void ResetPostion();
    void Move(int index, float time);
    void StopTweener();
};

enum class CameraEffectType : int { Yanwu = 0 };

// The smoke cloud in front of the camera when a robot's smoke canister lands.
class CameraEffect : public engine::Component {
public:
    static CameraEffect* self;
    engine::Ref<engine::GameObject> mYanWuParticleSystem;

    void awake() override;
    void onDestroy() override;
    void ShowEffect(CameraEffectType type);
    void CloseEffect(CameraEffectType type);
};

} // namespace game
