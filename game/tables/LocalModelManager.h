/*
 * Declares the owner of the game's tables, with one getter and one slot per table. A getter fills
 * its slot on the first call and returns the same object afterwards, so a table nobody asks for is
 * never loaded. The resources used are either those given at construction or those of the current
 * runtime.
 */
#pragma once

#include "game/tables/TableModels.h"

#include <memory>

namespace engine {
class Resources;
}

namespace game {

// Owns every table. Each is read from its file on its first request and kept for the whole run.
// The game reaches it through Singleton<LocalModelManager>; tests and tools may build their own on other
// resource roots.
class LocalModelManager {
public:
    // Tables come from the current runtime's resources.
    LocalModelManager() = default;
    // Keeps only the address, so the resources must outlive every first request for a table.
    explicit LocalModelManager(const engine::Resources& resources) : m_resources(&resources) {}
    ~LocalModelManager();
    // Callers hold references into the owned tables, so there is one owner and no second set of
    // slots.
    LocalModelManager(const LocalModelManager&) = delete;
    LocalModelManager& operator=(const LocalModelManager&) = delete;

    // The returned references stay valid until the manager is destroyed. A further table needs a
    // getter here, its definition and a slot below.
    Bullet_effectModel& GetBullet_effectModelInstance();
    Level_RobotDesignerModel& GetLevel_RobotDesignerModelInstance();
    Robot_gunModel& GetRobot_gunModelInstance();
    SkillPoint_SkillPointModel& GetSkillPoint_SkillPointModelInstance();
    PlayerGuns_SkillPointModel& GetPlayerGuns_SkillPointModelInstance();
    Product_PropModel& GetProduct_PropModelInstance();
    Bullet_styleModel& GetBullet_styleModelInstance();
    Language_languagetableModel& GetLanguage_languagetableModelInstance();
    PlayerGuns_BulletproofModel& GetPlayerGuns_BulletproofModelInstance();
    Robot_roleModel& GetRobot_roleModelInstance();
    Product_neigouModel& GetProduct_neigouModelInstance();
    Level_LevelIDModel& GetLevel_LevelIDModelInstance();
    Robot_animModel& GetRobot_animModelInstance();
    PlayerGuns_gun_coinModel& GetPlayerGuns_gun_coinModelInstance();
    Product_giftModel& GetProduct_giftModelInstance();

private:
    const engine::Resources& resources() const;

    // Null means the current runtime's resources; it is set at construction and not changed later.
    const engine::Resources* m_resources = nullptr;
    // Each slot is null until its getter is first called, then holds its table until destruction.
    std::unique_ptr<Bullet_effectModel> Bullet_effectModelInstance;
    std::unique_ptr<Level_RobotDesignerModel> Level_RobotDesignerModelInstance;
    std::unique_ptr<Robot_gunModel> Robot_gunModelInstance;
    std::unique_ptr<SkillPoint_SkillPointModel> SkillPoint_SkillPointModelInstance;
    std::unique_ptr<PlayerGuns_SkillPointModel> PlayerGuns_SkillPointModelInstance;
    std::unique_ptr<Product_PropModel> Product_PropModelInstance;
    std::unique_ptr<Bullet_styleModel> Bullet_styleModelInstance;
    std::unique_ptr<Language_languagetableModel> Language_languagetableModelInstance;
    std::unique_ptr<PlayerGuns_BulletproofModel> PlayerGuns_BulletproofModelInstance;
    std::unique_ptr<Robot_roleModel> Robot_roleModelInstance;
    std::unique_ptr<Product_neigouModel> Product_neigouModelInstance;
    std::unique_ptr<Level_LevelIDModel> Level_LevelIDModelInstance;
    std::unique_ptr<Robot_animModel> Robot_animModelInstance;
    std::unique_ptr<PlayerGuns_gun_coinModel> PlayerGuns_gun_coinModelInstance;
    std::unique_ptr<Product_giftModel> Product_giftModelInstance;
};

} // namespace game
