/*
 * Turns a press of the shield button into shield time on the player and restarts the ring that
 * shows it. Bind finds the button and the ring, and OnShieldClick sets the shield, then runs a
 * tween of the same length. The tween's handle is kept between presses so that the next press can
 * stop it.
 */
#include "game/screens/battle/PlayerSkillViewModule.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/player/Player.h"

namespace game {

PlayerSkillViewModule::PlayerSkillViewModule()
    : NoticeView(ViewNames::PlayerSkillViewModule, "PlayerSkillView") {}

void PlayerSkillViewModule::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    shieldBtn = ViewTools::FindWidget<engine::Button>(all, GetName(), "Button");
    if (auto it = all.find("Ring"); it != all.end()) {
        ring = it->second->getComponent<engine::Image>();
    }
    // The ring starts empty, since no shield is running yet.
    if (ring) {
        ring->setFillAmount(0.0f);
    }
    if (shieldBtn) {
        shieldBtn->addListener([this] { OnShieldClick(); });
    }
}

void PlayerSkillViewModule::OnShieldClick() {
    if (!Player::self) {
        engine::logWarning(
            "PlayerSkillViewModule: the shield was pressed with no player in the battle; nothing "
            "happens.");
        return;
    }
    // The shield comes before the test for the ring, so a template without one loses only the
    // display.
    Player::self->SetBug(kShieldSeconds);
    if (!ring) {
        return;
    }
    // The ring drains on the game's time, as the shield does, so a pause holds both.
    mRingTween.kill();
    // A press after 1 s finds the ring at about 0.67 and fills it again for a whole 3 s. Had the
    // old tween survived, both would write the fill.
    ring->setFillAmount(1.0f);
    engine::Ref<engine::Image> watched(ring);
    // The linear ease keeps the ring true to the time left: half full means 1.5 s.
    mRingTween = ring->scene()
                     .tweens()
                     .to([watched] { return watched ? watched->fillAmount : 0.0f; },
                         [watched](float v) {
                             if (engine::Image* img = watched.get()) {
                                 img->setFillAmount(v);
                             }
                         },
                         0.0f, kShieldSeconds)
                     .setEase(engine::Ease::Linear)
                     .setTarget(ring);
}

} // namespace game
