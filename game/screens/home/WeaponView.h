#pragma once

#include "game/frame/UIChildViewBase.h"

#include <memory>

namespace engine {
class RectTransform;
}

namespace game {

class BulletproofView;
class GunView;

// The weapons page, page 1 of the home screen: the gun card and the armour card side by side.
class WeaponView : public UIChildViewBase {
public:
    WeaponView();
    ~WeaponView() override;

    void Awake() override;
    void ElementInit() override;
    // Both cards show what the last battle unlocked and what the coins now buy.
    void ViewEnter() override;
    void ViewExit() override {}

    engine::RectTransform* rt = nullptr;
    std::unique_ptr<GunView> gunView;
    std::unique_ptr<BulletproofView> bulletproofView;
};

} // namespace game
