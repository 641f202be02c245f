#pragma once

#include <cstdint>
#include <string>

namespace game {

// What a robot's bullet does to the player besides damage.
enum class BulletStyle : int32_t { Normal = 0, Immobilize = 1, Reverse = 2 };

// Additive bonuses a shooter carries and adds to each bullet it fires.
struct Buffer {
    int32_t SpeedF = 0;      // added to the bullet speed
    int32_t PowerF = 0;      // added to the damage against robots and the player
    int32_t PowerEnemyF = 0; // added to the damage against props

    Buffer() = default;
    Buffer(int32_t speedF, int32_t powerF, int32_t powerEnemyF)
        : SpeedF(speedF), PowerF(powerF), PowerEnemyF(powerEnemyF) {}
    void SetData(int32_t speedF, int32_t powerF, int32_t powerEnemyF) {
        SpeedF = speedF;
        PowerF = powerF;
        PowerEnemyF = powerEnemyF;
    }
    void Clear() { SetData(0, 0, 0); }
};

// The three object templates of one bullet kind. The names are those of the bullet table's row,
// which is kept for the whole run, so a shot's data copies no text.
struct BulletModel {
    std::string_view bulletName;   // the flying bullet
    std::string_view bulletFire;   // the muzzle flash
    std::string_view bulletEffect; // the effect where it strikes

    BulletModel() = default;
    BulletModel(std::string_view name, std::string_view fire, std::string_view effect)
        : bulletName(name), bulletFire(fire), bulletEffect(effect) {}
};

// One shot's data, made fresh for every shot.
struct BulletData {
    int32_t id = 0;
    float Speed = 0;
    int32_t Power = 0;
    int32_t PowerEnemy = 0;
    bool IsRobot = false;
    float DestoryTime = 0;
    bool doubleHit = false;
    int32_t shooterRole = 0; // the Robot_role id of the robot that fired it (0: the player's)
    ::game::BulletModel BulletModel;
    BulletStyle style = BulletStyle::Normal;
};

} // namespace game
