/*
 * Loads one table of rows on construction and then answers lookups from memory. TableModel holds a
 * TableModelImpl, whose constructor runs the load inherited from LocalModel, while its two
 * overrides supply an empty row and the key of a row. Later reads go straight to the beansMap and
 * beans members that the implementation inherits. The aliases at the end pair each row class with
 * both templates, so a new table needs its row class and two lines here.
 */
#pragma once

#include "game/tables/LocalModel.h"
#include "game/tables/TableRows.h"

#include <vector>

namespace game {

// The table of one row class, keyed by the row's `id`.
template <typename T> class TableModelImpl final : public LocalModel<T, int> {
public:
    // LocalModel is fully constructed when this body runs and the class is final, so a virtual
    // call made from initialise() reaches the overrides below. `this->` is needed because the base
    // depends on T.
    explicit TableModelImpl(const engine::Resources& resources) { this->initialise(resources); }

protected:
    T GetBuilder() const override { return T{}; }
    int GetBeanKey(const T& bean) const override { return bean.id; }
};

// What the game sees of a table: a row by id, and every row in file order.
template <typename T> class TableModel {
public:
    explicit TableModel(const engine::Resources& resources) : modelImpl(resources) {}

    // The row with this id, or null. Allocation-free.
    const T* GetElementById(int id) const {
        // One find() serves both the test and the result. An absent id ends at end() and becomes
        // null, so callers must test the pointer before using it.
        const auto it = modelImpl.beansMap.find(id);
        return it == modelImpl.beansMap.end() ? nullptr : it->second;
    }
    // Hands out the model's own vector by reference, so the result must not outlive the model.
    const std::vector<T>& GetAllElements() const { return modelImpl.beans; }

private:
    TableModelImpl<T> modelImpl;
};

using Bullet_effectModelImpl = TableModelImpl<Bullet_effect>;
using Bullet_styleModelImpl = TableModelImpl<Bullet_style>;
using Language_languagetableModelImpl = TableModelImpl<Language_languagetable>;
using Level_LevelIDModelImpl = TableModelImpl<Level_LevelID>;
using Level_RobotDesignerModelImpl = TableModelImpl<Level_RobotDesigner>;
using PlayerGuns_BulletproofModelImpl = TableModelImpl<PlayerGuns_Bulletproof>;
using PlayerGuns_SkillPointModelImpl = TableModelImpl<PlayerGuns_SkillPoint>;
using PlayerGuns_gun_coinModelImpl = TableModelImpl<PlayerGuns_gun_coin>;
using Product_PropModelImpl = TableModelImpl<Product_Prop>;
using Product_giftModelImpl = TableModelImpl<Product_gift>;
using Product_neigouModelImpl = TableModelImpl<Product_neigou>;
using Robot_animModelImpl = TableModelImpl<Robot_anim>;
using Robot_gunModelImpl = TableModelImpl<Robot_gun>;
using Robot_roleModelImpl = TableModelImpl<Robot_role>;
using SkillPoint_SkillPointModelImpl = TableModelImpl<SkillPoint_SkillPoint>;

using Bullet_effectModel = TableModel<Bullet_effect>;
using Bullet_styleModel = TableModel<Bullet_style>;
using Language_languagetableModel = TableModel<Language_languagetable>;
using Level_LevelIDModel = TableModel<Level_LevelID>;
using Level_RobotDesignerModel = TableModel<Level_RobotDesigner>;
using PlayerGuns_BulletproofModel = TableModel<PlayerGuns_Bulletproof>;
using PlayerGuns_SkillPointModel = TableModel<PlayerGuns_SkillPoint>;
using PlayerGuns_gun_coinModel = TableModel<PlayerGuns_gun_coin>;
using Product_PropModel = TableModel<Product_Prop>;
using Product_giftModel = TableModel<Product_gift>;
using Product_neigouModel = TableModel<Product_neigou>;
using Robot_animModel = TableModel<Robot_anim>;
using Robot_gunModel = TableModel<Robot_gun>;
using Robot_roleModel = TableModel<Robot_role>;
using SkillPoint_SkillPointModel = TableModel<SkillPoint_SkillPoint>;

} // namespace game
