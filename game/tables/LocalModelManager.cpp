/*
 * Hands out the tables, loading each on its first request. Every getter passes its own slot and
 * the chosen resources to loadOnce, which fills an empty slot and otherwise returns what is there.
 * The slots are the only state that changes after construction.
 */
#include "game/tables/LocalModelManager.h"

#include "engine/app/Runtime.h"

namespace game {

// Destroys the loaded tables, so references handed out by the getters end with the manager. The
// resources are not owned and stay untouched.
LocalModelManager::~LocalModelManager() = default;

// Asked anew on every request: without resources of its own, the manager uses the runtime's at
// that moment.
const engine::Resources& LocalModelManager::resources() const {
    return m_resources ? *m_resources : engine::resources();
}

// If building the table throws, the slot stays empty and the next request tries again. Nothing
// locks the slot, so two threads must not make the first request for a table at once.
template <typename M> static M& loadOnce(std::unique_ptr<M>& slot, const engine::Resources& resources) {
    if (!slot) {
        slot = std::make_unique<M>(resources);
    }
    return *slot;
}

// This getter and those below differ only in slot and type; the resources argument matters only
// while the slot is empty.
Bullet_effectModel& LocalModelManager::GetBullet_effectModelInstance() {
    return loadOnce(Bullet_effectModelInstance, resources());
}

Level_RobotDesignerModel& LocalModelManager::GetLevel_RobotDesignerModelInstance() {
    return loadOnce(Level_RobotDesignerModelInstance, resources());
}

Robot_gunModel& LocalModelManager::GetRobot_gunModelInstance() {
    return loadOnce(Robot_gunModelInstance, resources());
}

SkillPoint_SkillPointModel& LocalModelManager::GetSkillPoint_SkillPointModelInstance() {
    return loadOnce(SkillPoint_SkillPointModelInstance, resources());
}

PlayerGuns_SkillPointModel& LocalModelManager::GetPlayerGuns_SkillPointModelInstance() {
    return loadOnce(PlayerGuns_SkillPointModelInstance, resources());
}

Product_PropModel& LocalModelManager::GetProduct_PropModelInstance() {
    return loadOnce(Product_PropModelInstance, resources());
}

Bullet_styleModel& LocalModelManager::GetBullet_styleModelInstance() {
    return loadOnce(Bullet_styleModelInstance, resources());
}

Language_languagetableModel& LocalModelManager::GetLanguage_languagetableModelInstance() {
    return loadOnce(Language_languagetableModelInstance, resources());
}

PlayerGuns_BulletproofModel& LocalModelManager::GetPlayerGuns_BulletproofModelInstance() {
    return loadOnce(PlayerGuns_BulletproofModelInstance, resources());
}

Robot_roleModel& LocalModelManager::GetRobot_roleModelInstance() {
    return loadOnce(Robot_roleModelInstance, resources());
}

Product_neigouModel& LocalModelManager::GetProduct_neigouModelInstance() {
    return loadOnce(Product_neigouModelInstance, resources());
}

Level_LevelIDModel& LocalModelManager::GetLevel_LevelIDModelInstance() {
    return loadOnce(Level_LevelIDModelInstance, resources());
}

Robot_animModel& LocalModelManager::GetRobot_animModelInstance() {
    return loadOnce(Robot_animModelInstance, resources());
}

PlayerGuns_gun_coinModel& LocalModelManager::GetPlayerGuns_gun_coinModelInstance() {
    return loadOnce(PlayerGuns_gun_coinModelInstance, resources());
}

Product_giftModel& LocalModelManager::GetProduct_giftModelInstance() {
    return loadOnce(Product_giftModelInstance, resources());
}

} // namespace game
