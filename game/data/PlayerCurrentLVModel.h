#pragma once

namespace game {

// The bonuses the random buffs of the current battle add on top of the player's lasting stats.
struct PlayerCurrentLVModel {
    int atk = 0;
    int def = 0;
    float atkSpeed = 0.0f;
    int hp = 0;
    int addHp = 0;
    float doubleAtk = 0.0f;

    void InitData() { *this = PlayerCurrentLVModel{}; }
};

} // namespace game
