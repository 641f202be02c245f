#pragma once

#include "engine/core/Object.h"
#include "engine/tweens/Tween.h"
#include "game/frame/NoticeViews.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
} // namespace engine

namespace game {

// The shield button of the battle: each press makes the player invincible for a few seconds,
// counted from that press. A ring round the button shows the shield time left; it never blocks a
// press.
class PlayerSkillViewModule : public NoticeView {
public:
    static constexpr float kShieldSeconds = 3.0f;

    PlayerSkillViewModule();

    // What a press does: the shield on the player and the ring full again.
    void OnShieldClick();

    engine::Button* shieldBtn = nullptr;
    // The ring of shield time left ("Ring"); optional in the template.
    engine::Image* ring = nullptr;

protected:
    void Bind(engine::GameObject& root) override;

private:
    engine::TweenHandle mRingTween;
};

} // namespace game
