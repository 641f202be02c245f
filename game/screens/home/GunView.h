#pragma once

#include "game/screens/home/WeaponCard.h"

namespace game {

// The gun card: the shown gun's level and attack, and the upgrade of that gun's level, which the
// battle's gun reads when it is made. The arrows step through the guns (wrapping round); the gun in
// use stays as it is.
class GunView : public WeaponCard {
public:
    void Awake() override;
    void ElementInit() override;

    // Starts on the gun in use and counts the guns.
    void InitData();
    void RefreshUI() override;
    void OnUpgrade() override;
    void ShowPrevious();
    void ShowNext();

    int currentID = 1;
    int count = 0;
};

} // namespace game
