#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// A prop of the level: it gives cover, takes damage from bullets during its own group, flashes when
// hit, shakes or is pushed, and disappears (freeing the cover points behind it) when its hit points
// run out.
class EnvironmentBase : public engine::Component {
public:
    static constexpr const char* kFlashShader = "CustomShader/Unlit/Object";

    engine::MeshRenderer* r = nullptr;
    int hp = 0;
    int id = 0;
    int group = 0;
    bool move = false;
    engine::Color c{0, 0, 0, 1};
    engine::Color localC{1, 1, 1, 1};
    float mass = 1; // of the physics body a movable prop gets

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void Init();
    void DesHp(int powr);
    void ShakePosition();
    void AddHp(int value) { hp = std::min(30, hp + value); }
    void ReduceHp(int value) { hp = std::max(1, hp - value); }
    // Back to its pool, its physics body gone.
    void Destroy();

private:
    bool usesFlashShader() const;
    void setColor(const engine::Color& color);
    engine::Routine flash();
    engine::RoutineHandle m_flash;
};

} // namespace game
