#pragma once

#include "game/screens/home/WeaponCard.h"

namespace game {

// The armour card: the armour's level, the maximum health the next battle starts with, and the
// upgrade, which adds the level's health gain to the player's base health for good.
class BulletproofView : public WeaponCard {
public:
    void Awake() override;

    void RefreshUI() override;
    void OnUpgrade() override;
};

} // namespace game
