#pragma once

#include "engine/scene/Component.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerPrefabData.h"

#include <vector>

namespace game {

enum class LocalMessageType : int;

// The player's lasting progression in memory: coins, stamina, upgrade counters, base values, the
// derived combat stats and the guns. Loaded from the protected store when created; every change is
// stored first and announced on the message hub second, so a stored value never lags behind an
// announced one.
class PlayerModel : public engine::Component {
public:
    static constexpr int kMaxSpirit = 4;
    // One stamina point comes back this long after the one before.
    static constexpr int kSpiritRefillSeconds = 30 * 60;
    static constexpr int kMultiGunGrant = 5000;

    static PlayerModel* self;

    PlayerModel();
    ~PlayerModel() override;
    PlayerModel(const PlayerModel&) = delete;
    PlayerModel& operator=(const PlayerModel&) = delete;

    // Derived stats.
    int atk = 0;
    int def = 0;
    float atkSpeed = 0.0f;
    int hp = 0;
    int addHp = 0;
    float doubleAtk = 0.0f;
    float gold = 0.0f;
    int lixianGold = 0;
    int powerEnemy = 0;
    int revive = 0;
    int currentGunID = 0;
    int spirit = 0;
    int money = 0;
    // Upgrade counters, one per stat.
    int skillatk = 0;
    int skilldef = 0;
    int skillatkSpeed = 0;
    int skillhp = 0;
    int skilladdHp = 0;
    int skilldoubleAtk = 0;
    int skillgold = 0;
    int skilllixianGold = 0;
    int skillpowerEnemy = 0;
    int skillrevive = 0;
    int SkillPoint = 0;
    int baseHp = 0;
    int baseAtk = 0;
    std::vector<int> gunList;

    // Adds `gold` (negative to spend), reports sources above 0, stores, then posts CC_PLAYEGOLD_CHANGE.
    // `id` is not used. Callers check that a purchase is affordable first.
    void AddMoney(int gold, int id, MoneyEnum m);
    // Stamina up to 4 at most; stores, then posts CC_PLAYER_Spirit_CHANGE.
    void AddSpirit(int value);
    // Adds `value` to the counter of `data`, stores it, recomputes that row's derived stat, then posts
    // CC_PLAYERMODEL_CHANGE. For `spirit` and `money` only the message is posted.
    void ADDPlayerSkill(PlayerPrefabData data, int value);
    void SetPlayerGun(int id);
    void AddPlayerGun(int id);
    // The stored counter behind a stat (the level of a skill, the upgrades bought, a base value);
    // 0 for `spirit` and `money`, which have none.
    int Counter(PlayerPrefabData data) const;

    void InitAtk();
    void Initdef();
    void InitatkSpeed();
    void Inithp();
    void InitaddHp();
    void InitdoubleAtk();
    void Initgold();
    void InitRevive();
    void InitlixianGold();
    void InitpowerEnemy();

    void InitSkill();
    void InitBase();
    void InitData();

private:
    // The stored counter behind a stat; null for `spirit` and `money`, which ADDPlayerSkill leaves alone.
    int* CounterOf(PlayerPrefabData data);
    void Recompute(PlayerPrefabData data);
};

} // namespace game
