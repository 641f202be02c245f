/*
 * Switches a flying bullet's direct children off and on again by how much of its way is left.
 * SetBullletBase gathers the children and rewinds the flags; OnUpdate then goes through shown,
 * hidden and shown once, until `end` stops it.
 */
#include "game/bullets/BulletFadeOut.h"

#include "engine/scene/GameObject.h"
#include "game/bullets/BulletBase.h"

namespace game {

void BulletFadeOut::SetBullletBase(BulletBase* b) {
    BulletBasics::SetBullletBase(b);
    childList.clear();
    if (b) {
        for (engine::Transform* child : b->transform().children()) {
            childList.emplace_back(&child->gameObject());
        }
    }
    ShowChild(true);
    end = false;
    show = true;
}

void BulletFadeOut::ShowChild(bool b) {
    for (auto& child : childList) {
        if (engine::GameObject* g = child.get()) {
            g->setActive(b);
        }
    }
}

void BulletFadeOut::OnUpdate() {
    BulletBasics::OnUpdate();
    if (end || !mBulletBase || mBulletBase->IsTrigger) {
        return;
    }
    const float r = glm::length(endPosition - mBulletBase->transform().position());
    if (show) {
        // With a distance of 30, the children go off at 19.8 units left and return at 9.9.
        if (r <= distance * yincangT) {
            ShowChild(false);
            show = false;
        }
    } else if (r <= distance * showT) {
        ShowChild(true);
        end = true;
    }
}

} // namespace game
