/*
 * Turns the movement named in a shot into the component that flies its bullet. The special
 * movements share aimedMovement, which adds the component and hands it the shot's end point and
 * distance.
 */
#include "game/robots/RobotShot.h"

#include "engine/scene/GameObject.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletFadeOut.h"
#include "game/bullets/BulletShotGun.h"

namespace game {

namespace {

template <typename Movement> BulletBasics* aimedMovement(engine::GameObject& bullet, const RobotShot& shot) {
    auto* m = bullet.addComponent<Movement>();
    m->endPosition = shot.endPosition;
    m->distance = shot.distance;
    return m;
}

} // namespace

BulletBasics* AddBulletMovement(engine::GameObject& bullet, const RobotShot& shot) {
    switch (shot.move) {
    case BulletMove::Plain:
        break;
    case BulletMove::FadeOut:
        return aimedMovement<BulletFadeOut>(bullet, shot);
    case BulletMove::ShotGun1_3:
        return aimedMovement<BulletShotGun1_3>(bullet, shot);
    case BulletMove::ShotGun1_4:
        return aimedMovement<BulletShotGun1_4>(bullet, shot);
    }
    // Plain leaves the switch and lands here. With no default case, a value outside the enum does
    // too.
    return BulletBasicsNomorl::For(bullet);
}

} // namespace game
