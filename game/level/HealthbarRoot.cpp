/*
 * Holds the shared parent of the health bars and dresses single bars. HealthbarRoot publishes
 * itself through self in awake, and from start on a CC_SHOW_HEALTH message sets the opacity of its
 * canvas group, which shows or hides the bars under it together. HeathBarBlood sits on one bar and
 * picks its look for the player or for an enemy type.
 */
#include "game/level/HealthbarRoot.h"

#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/frame/NotificationCenter.h"

#include <nlohmann/json.hpp>

namespace game {

HealthbarRoot* HealthbarRoot::self = nullptr;

void HealthbarRoot::awake() {
    self = this;
    cg = gameObject().getComponent<engine::CanvasGroup>();
    if (!cg) {
        cg = gameObject().addComponent<engine::CanvasGroup>();
    }
}

void HealthbarRoot::start() {
    if (!NotificationCenter::self) {
        return;
    }
    // The listener captures this, so onDestroy has to take it off before the object goes.
    NotificationCenter::self->AddObserver<LocalMessageType::CC_SHOW_HEALTH>(this, [this](bool show) {
        if (cg) {
            cg->alpha = show ? 1.0f : 0.0f;
        }
    });
}

void HealthbarRoot::onDestroy() {
    if (NotificationCenter::self) {
        NotificationCenter::self->RemoveObserver(this, LocalMessageType::CC_SHOW_HEALTH);
    }
    // A newer root may have taken over self already; only the current one clears it.
    if (self == this) {
        self = nullptr;
    }
}

// Rebuilds the list from the children present now, so bars added later are missing until the next
// call.
void HealthbarRoot::ResetChild() {
    healthBars.clear();
    for (engine::Transform* child : transform().children()) {
        healthBars.emplace_back(&child->gameObject());
    }
}

void HeathBarBlood::configure(const nlohmann::json& s) {
    red = s.value("red", red);
    boss = s.value("boss", boss);
    bossHead = s.value("bossHead", bossHead);
    player = engine::jsonColor(s, "player", player);
}

// The player's bar keeps its sprite and is only tinted, while SetBlood swaps sprites and leaves
// the colour alone.
void HeathBarBlood::SetPlayer() {
    if (engine::Transform* head = transform().find("head")) {
        head->gameObject().setActive(false);
    }
    if (engine::Transform* health = transform().find("Health")) {
        if (auto* img = health->gameObject().getComponent<engine::Image>()) {
            img->color = player;
        }
    }
}

void HeathBarBlood::SetBlood(int type) {
    engine::Transform* head = transform().find("head");
    engine::Transform* health = transform().find("Health");
    if (head) {
        // Only type 1 shows a head and gets the boss sprites; any other value hides the head and
        // uses the red fill.
        head->gameObject().setActive(type == 1);
        if (auto* img = head->gameObject().getComponent<engine::Image>(); img && type == 1) {
            img->sprite = bossHead;
        }
    }
    if (health) {
        if (auto* img = health->gameObject().getComponent<engine::Image>()) {
            img->sprite = type == 1 ? boss : red;
        }
    }
}

} // namespace game
