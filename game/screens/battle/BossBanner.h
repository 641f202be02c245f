#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tweens/Tween.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
} // namespace engine

namespace game {

class RobotBase;

// The boss's arrival, as players of the genre expect it: when a boss joins the battle a red banner
// sweeps across the screen with an alarm, and a wide bar with its name and health stays at the top of
// the screen, under the battle's top bar, until it falls (its own small bar rides over it as well).
// Lives on the main canvas from UI/BossBanner; it watches the spawner's robots each frame.
class BossBanner : public engine::Component {
public:
    static constexpr const char* kTemplate = "UI/BossBanner";
    static constexpr float kBannerIn = 0.2f;   // seconds the banner takes to sweep in
    static constexpr float kBannerHold = 1.8f; // seconds it stays
    static constexpr float kBannerOut = 0.3f;  // seconds it fades

    void awake() override;
    void lateUpdate() override;

    // The boss the bar follows, or null.
    RobotBase* Boss() const { return m_boss.get(); }
    bool BannerShowing() const;
    bool BarShowing() const;

private:
    RobotBase* findBoss() const;
    void announce(RobotBase& boss);

    engine::GameObject* m_bar = nullptr;
    engine::GameObject* m_banner = nullptr;
    engine::Image* m_fill = nullptr;
    engine::Image* m_trail = nullptr;
    engine::Text* m_name = nullptr;
    engine::Text* m_value = nullptr;
    engine::Text* m_subtitle = nullptr;
    engine::CanvasGroup* m_bannerGroup = nullptr;
    engine::Ref<RobotBase> m_boss;
    engine::TweenHandle m_sweep;
    engine::TweenHandle m_fade;
    OpenedView m_battleOn{ViewNames::GameHeadView}; // the battle's top bar, asked every frame
};

} // namespace game
