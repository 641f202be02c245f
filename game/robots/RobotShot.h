#pragma once

#include "engine/core/Math.h"
#include "game/bullets/BulletData.h"

namespace engine {
class GameObject;
}

namespace game {

class BulletBasics;

// How a robot's bullet flies: straight, or one of the special movements (a fading round, a shell
// that splits three ways or into a cross of four).
enum class BulletMove { Plain, FadeOut, ShotGun1_3, ShotGun1_4 };

// One robot shot: which bullet, what it does to the player, where it goes, and how it flies.
struct RobotShot {
    int bulletId = 0;
    BulletStyle style = BulletStyle::Normal;
    engine::Vec3 aim{0};
    float yawOffset = 0;
    bool setSpan = true; // the speed curve spans the distance to the player
    BulletMove move = BulletMove::Plain;
    engine::Vec3 endPosition{0};  // the special movements' end point
    float distance = 0;           // and its distance from the muzzle
    engine::Vec3 muzzleOffset{0}; // added to the muzzle point (a scatter gun's loose pellets)
};

// Attaches the movement a shot asks for to its bullet object and returns it. This is the one
// place that maps a BulletMove onto a movement component.
BulletBasics* AddBulletMovement(engine::GameObject& bullet, const RobotShot& shot);

} // namespace game
