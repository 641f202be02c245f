#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
} // namespace engine

namespace game {

// Holds every fighter's health bar; shows or hides them all together when the battle says so.
class HealthbarRoot : public engine::Component {
public:
    static HealthbarRoot* self;

    std::vector<engine::Ref<engine::GameObject>> healthBars;
    engine::CanvasGroup* cg = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Records the root's current children, in order, as the bars.
    void ResetChild();
};

// On the bar template: the fill pictures and the boss's head icon.
class HeathBarBlood : public engine::Component {
public:
    std::string red = "UI/Sprites/bar_red";
    std::string boss = "UI/Sprites/bar_boss";
    std::string bossHead = "UI/Sprites/boss_head";
    // The player's own bar is green, so it never reads as an enemy's.
    engine::Color player{0.188f, 0.643f, 0.424f, 1.0f};

    void configure(const nlohmann::json& settings) override;
    // Robot bars use the red fill and no head; the boss (type 1) its own fill and the head icon.
    void SetBlood(int type);
    // The player's bar: the green fill and no head.
    void SetPlayer();
};

} // namespace game
