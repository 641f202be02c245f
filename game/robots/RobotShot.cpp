#include "game/robots/RobotShot.h"

#include "engine/scene/GameObject.h"
#include "game/bullets/BulletBasics.h"

namespace game {

BulletBasics* AddBulletMovement(engine::GameObject& bullet, const RobotShot& shot) {
    // The fading and splitting movements fly straight until they have their own components.
    switch (shot.move) {
    case BulletMove::Plain:
    case BulletMove::FadeOut:
    case BulletMove::ShotGun1_3:
    case BulletMove::ShotGun1_4:
        break;
    }
    return bullet.addComponent<BulletBasicsNomorl>();
}

} // namespace game
