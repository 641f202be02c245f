#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/bullets/BulletBasics.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// A round that vanishes for the middle of its way: hidden once the way still to go falls to 0.66 of
// the whole, shown again at 0.33. It keeps flying and hitting while hidden.
class BulletFadeOut : public BulletBasics {
public:
    bool show = true;
    engine::Vec3 endPosition{0}; // the point the shooter aimed at
    float distance = 0;          // from the muzzle to endPosition
    std::vector<engine::Ref<engine::GameObject>> childList;
    float yincangT = 0.66f;
    float showT = 0.33f;
    bool end = false;

    void SetBullletBase(BulletBase* b) override;
    void OnUpdate() override;
    void ShowChild(bool b);

    // The pooled bullet must not come back invisible for a later shot.
    void onDestroy() override { ShowChild(true); }
};

} // namespace game
