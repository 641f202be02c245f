/*
 * Stateless helpers that read the level and player singletons, with a fallback when one is absent,
 * and that touch a widget only when its pointer is non-null. Screens can therefore pass on widgets
 * their lookup did not find.
 */
#include "game/screens/results/ResultsKit.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerModel.h"
#include "game/frame/EventObject.h"
#include "game/frame/NotificationCenter.h"
#include "game/level/LevelDesigner.h"

namespace game::ResultsKit {

int LevelID() {
    return LevelDesigner::self ? LevelDesigner::self->LevelID : 1;
}

int LevelGroup() {
    return LevelDesigner::self ? LevelDesigner::self->levelGroup : 1;
}

int Revive() {
    return PlayerModel::self ? PlayerModel::self->revive : 0;
}

void SetText(engine::Text* text, std::string value) {
    if (text) {
        text->setText(std::move(value));
    }
}

void SetActive(engine::GameObject* g, bool active) {
    if (g) {
        g->setActive(active);
    }
}

void SetActive(engine::Button* b, bool active) {
    if (b) {
        b->gameObject().setActive(active);
    }
}

void SetClickable(engine::Button* b, bool clickable) {
    if (!b) {
        return;
    }
    b->setInteractable(clickable);
    // The dimming needs a CanvasGroup on the button's own object. Without one the button still
    // changes whether it can be pressed, but looks the same.
    if (auto* group = b->gameObject().getComponent<engine::CanvasGroup>()) {
        group->alpha = clickable ? 1.0f : 0.45f;
    }
}

bool IsRewardFor(const EventObject& eventObject, AdsScenes placement) {
    // A null payload counts as no match, so callers can pass in events of other kinds.
    const AdsScenes* scene = eventObject.Payload<LocalMessageType::CC_RewardVideo_Close>();
    return scene && *scene == placement;
}

void ShowHealthBars(const void* sender, bool show) {
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(show, sender);
    }
}

} // namespace game::ResultsKit
