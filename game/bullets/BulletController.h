#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace game {

class BulletBase;
struct BulletData;

// Keeps every live bullet so a level change can clear them at once, and the player's bullets that
// were aimed at a robot (the boss watches those).
class BulletController : public engine::Component {
public:
    static BulletController* self;

    std::vector<engine::Ref<BulletBase>> bulletList;
    std::vector<engine::Ref<BulletBase>> playerBulletList;

    void awake() override { self = this; }
    void onDestroy() override;

    void AddBullet(BulletBase* b);
    void AddPlayerBullet(BulletBase* b);
    void RemoveBullet(BulletBase* b);
    void RemovePlayerBullet(BulletBase* b);
    void RemoveBulletBase(BulletBase*) {}
    // Every live bullet back to its pool; both lists empty.
    void ClearBullet();
    // The muzzle flash of a shot: at the muzzle, turned a quarter left of the bullet, under the controller.
    static void ShowMuzzleFlash(engine::Scene& scene, const BulletData& data, const engine::Vec3& muzzle,
                                const engine::Quat& bulletRotation);
};

} // namespace game
