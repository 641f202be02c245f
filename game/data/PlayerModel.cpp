/*
 * Keeps the player's progress in memory, loads it from the protected store on construction and
 * writes changes back through PlayerDataModule. Upgrade counters and base values are what is
 * saved; the combat stats are computed from them, so a counter has to change before its stat is
 * recomputed. A change to coins, stamina or a counter updates the member, then the store, then
 * posts to NotificationCenter, so a listener that reads the model sees the new value. Integer sums
 * and products saturate at the 32-bit limits.
 */
#include "game/data/PlayerModel.h"

#include "engine/core/Log.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/TallyManager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>

namespace game {

// Set by the constructor and cleared by the destructor, so it is null while no model exists.
PlayerModel* PlayerModel::self = nullptr;

namespace {

// Coins, counters and stats stay inside the 32-bit range instead of wrapping round to the other sign.
int clampToInt(long long value) {
    // The clamp has to come before the cast: 3,000,000,000 becomes 2,147,483,647 here, while a
    // bare cast would give a negative number.
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Without a hub in the scene nobody listens; the change is stored all the same.
template <LocalMessageType Id, typename... Payload>
void post(const PlayerModel* model, const Payload&... payload) {
    // The model goes last, after the message's own payload, so a listener's parameters have to
    // follow that order.
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<Id>(payload..., model);
    }
}

int saturatingAdd(int a, int b) {
    // One operand is widened first so that the sum itself cannot overflow; 2,147,483,647 + 1 stays
    // 2,147,483,647.
    return clampToInt(static_cast<long long>(a) + b);
}

int scaled(int counter, int factor) {
    // The product of two ints fits in 64 bits, so only the clamp can change the result: a counter
    // of 300,000,000 times 10 ends at 2,147,483,647.
    return clampToInt(static_cast<long long>(counter) * factor);
}

// Writes the comma-separated form that InitData splits again: guns 1 and 3 become "1,3", with no
// trailing comma, which would read back as an empty entry.
std::string joinIds(const std::vector<int>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(ids[i]);
    }
    return out;
}

} // namespace

PlayerModel::PlayerModel() {
    self = this;
    // Counters and base values have to be loaded before InitData, which ends by computing the
    // stats from them.
    InitSkill();
    InitBase();
    InitData();
}

PlayerModel::~PlayerModel() {
    // If a newer model has already taken over `self`, destroying the older one must not clear it.
    if (self == this) {
        self = nullptr;
    }
}

// Loads only the raw counters; the stats still hold their old values until the Init method of each
// one runs.
void PlayerModel::InitSkill() {
    skillatk = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::atk), 0);
    skilldef = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::def), 0);
    skillatkSpeed = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::atkSpeed), 0);
    skillhp = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::hp), 0);
    skilladdHp = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::addHp), 0);
    skilldoubleAtk = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::doubleAtk), 0);
    skillgold = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::gold), 0);
    skilllixianGold = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::lixianGold), 0);
    skillpowerEnemy = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::powerEnemy), 0);
    skillrevive = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::revive), 0);
    SkillPoint = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::skillPoint), 0);
}

void PlayerModel::InitBase() {
    baseHp = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::baseHp), 0);
    baseAtk = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::baseAtk), 0);
}

void PlayerModel::InitData() {
    // An absent entry means full stamina, so a new save starts with 4 points.
    spirit = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::spirit), kMaxSpirit);
    money = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::money), 0);
    currentGunID = PlayerDataModule::GetInt(PlayerDataKey::Player_Current_ID, 1);

    gunList.clear();
    const std::string list = PlayerDataModule::GetString(PlayerDataKey::Player_GunList, "1");
    size_t begin = 0;
    // Using `<=` lets the last part be read: for "1,3" the parts start at 0 and 2, then `begin`
    // becomes 4, past the size of 3, and the loop ends. An empty text still gives one empty part,
    // which is logged and skipped.
    while (begin <= list.size()) {
        const size_t end = std::min(list.find(',', begin), list.size());
        const std::string_view part = std::string_view(list).substr(begin, end - begin);
        int id = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        // The whole part has to be a number that fits an int. "3x" stops before its end, and an
        // empty or oversized number sets an error code, so none of them adds a gun.
        if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) {
            gunList.push_back(id);
        } else {
            engine::logError(
                "PlayerModel: the owned gun list \"{}\" holds \"{}\", which is not a gun id; it is skipped",
                list, part);
        }
        begin = end + 1;
    }
    if (gunList.empty()) {
        // The first gun is every player's; a list with nothing usable in it still owns it.
        gunList.push_back(1);
    }

    // An owner of two or more guns gets 5000 coins once, with the stored flag marking it as paid.
    // Coins are saved before the flag, so a refused coin write leaves the flag at 0.
    if (gunList.size() >= 2) {
        if (PlayerDataModule::GetInt(PlayerDataKey::Player_sandanqiang, 0) == 0) {
            money = saturatingAdd(money, kMultiGunGrant);
            // The grant counts as made only once its coins are saved; otherwise a later start makes it.
            if (PlayerDataModule::SetInt(PlayerModelKey(PlayerPrefabData::money), money)) {
                PlayerDataModule::SetInt(PlayerDataKey::Player_sandanqiang, 1);
            }
        }
        currentGunID = 1; // for this run only; the stored choice stays
    }

    // Nothing is stored from here on; each call derives its stat from the counters and base values
    // loaded earlier.
    InitAtk();
    Initdef();
    InitatkSpeed();
    Inithp();
    InitaddHp();
    InitdoubleAtk();
    Initgold();
    InitlixianGold();
    InitpowerEnemy();
    InitRevive();
}

void PlayerModel::InitAtk() {
    // A base of 20 with 3 upgrades gives 20 + 3 * 10 = 50.
    atk = saturatingAdd(baseAtk, scaled(skillatk, 10));
}
void PlayerModel::Initdef() {
    def = scaled(skilldef, 10);
}
void PlayerModel::InitatkSpeed() {
    atkSpeed = static_cast<float>(skillatkSpeed) * 5.0f;
}
void PlayerModel::Inithp() {
    // Each upgrade is worth 100 on top of the base, so a base of 500 with 2 upgrades gives 700.
    hp = saturatingAdd(baseHp, scaled(skillhp, 100));
}
void PlayerModel::InitaddHp() {
    addHp = scaled(skilladdHp, 10);
}
void PlayerModel::InitdoubleAtk() {
    doubleAtk = static_cast<float>(skilldoubleAtk) * 5.0f;
}
void PlayerModel::Initgold() {
    gold = static_cast<float>(skillgold) * 0.1f;
}
void PlayerModel::InitRevive() {
    revive = skillrevive;
}
void PlayerModel::InitlixianGold() {
    // Without upgrades the value is 25 rather than 0; from there it is 50 per level, so level 1
    // gives 50 and level 2 gives 100.
    lixianGold = skilllixianGold == 0 ? 25 : scaled(skilllixianGold, 50);
}
void PlayerModel::InitpowerEnemy() {
    powerEnemy = 0;
}

void PlayerModel::AddMoney(int gold, int /*id*/, MoneyEnum m) {
    // The parameter `gold` hides the float stat of the same name, so this adds the amount passed
    // in.
    money = saturatingAdd(money, gold);
    if (static_cast<int>(m) > 0) {
        // The report carries the size of the change without its sign, so earning 50 and spending
        // 50 both send 50; `scenes` tells the sources apart.
        TallyManager::Report(TallyManager::voltarro_coin,
                             fmt::format("scenes={0}&coin_num={1}", static_cast<int>(m), std::llabs(gold)));
    }
    PlayerDataModule::SetInt(PlayerModelKey(PlayerPrefabData::money), money);
    // Listeners receive the amount asked for, which differs from the real change when the total
    // was clamped.
    post<LocalMessageType::CC_PLAYEGOLD_CHANGE>(this, gold);
}

void PlayerModel::AddSpirit(int value) {
    // Points above the cap are dropped: 3 + 5 ends at 4. A negative value spends stamina.
    spirit = std::min(saturatingAdd(spirit, value), kMaxSpirit);
    PlayerDataModule::SetInt(PlayerModelKey(PlayerPrefabData::spirit), spirit);
    post<LocalMessageType::CC_PLAYER_Spirit_CHANGE>(this);
}

// The one mapping from a stat to its member, shared by reading and upgrading, so a new counter has
// to be added here and, if it feeds a stat, in Recompute.
int* PlayerModel::CounterOf(PlayerPrefabData data) {
    switch (data) {
    case PlayerPrefabData::atk:
        return &skillatk;
    case PlayerPrefabData::def:
        return &skilldef;
    case PlayerPrefabData::atkSpeed:
        return &skillatkSpeed;
    case PlayerPrefabData::hp:
        return &skillhp;
    case PlayerPrefabData::addHp:
        return &skilladdHp;
    case PlayerPrefabData::doubleAtk:
        return &skilldoubleAtk;
    case PlayerPrefabData::gold:
        return &skillgold;
    case PlayerPrefabData::lixianGold:
        return &skilllixianGold;
    case PlayerPrefabData::powerEnemy:
        return &skillpowerEnemy;
    case PlayerPrefabData::revive:
        return &skillrevive;
    case PlayerPrefabData::skillPoint:
        return &SkillPoint;
    case PlayerPrefabData::baseHp:
        return &baseHp;
    case PlayerPrefabData::baseAtk:
        return &baseAtk;
    case PlayerPrefabData::spirit:
    case PlayerPrefabData::money:
        return nullptr;
    }
    return nullptr;
}

int PlayerModel::Counter(PlayerPrefabData data) const {
    // The cast lets the const getter reuse the same mapping; the pointer is only read through.
    const int* counter = const_cast<PlayerModel*>(this)->CounterOf(data);
    return counter ? *counter : 0;
}

void PlayerModel::Recompute(PlayerPrefabData data) {
    switch (data) {
    case PlayerPrefabData::atk:
    // Upgrades and base value feed the same stat, so a change to either one recomputes it.
    case PlayerPrefabData::baseAtk:
        InitAtk();
        break;
    case PlayerPrefabData::def:
        Initdef();
        break;
    case PlayerPrefabData::atkSpeed:
        InitatkSpeed();
        break;
    case PlayerPrefabData::hp:
    case PlayerPrefabData::baseHp:
        Inithp();
        break;
    case PlayerPrefabData::addHp:
        InitaddHp();
        break;
    case PlayerPrefabData::doubleAtk:
        InitdoubleAtk();
        break;
    case PlayerPrefabData::gold:
        Initgold();
        break;
    case PlayerPrefabData::lixianGold:
        InitlixianGold();
        break;
    case PlayerPrefabData::powerEnemy:
        InitpowerEnemy();
        break;
    case PlayerPrefabData::revive:
        InitRevive();
        break;
    case PlayerPrefabData::spirit:
    case PlayerPrefabData::money:
    case PlayerPrefabData::skillPoint:
        break;
    }
}

void PlayerModel::ADDPlayerSkill(PlayerPrefabData data, int value) {
    if (int* counter = CounterOf(data)) {
        *counter = saturatingAdd(*counter, value);
        PlayerDataModule::SetInt(PlayerModelKey(data), *counter);
        Recompute(data);
    }
    // Posted for every stat, including those without a counter, and carrying the added value
    // rather than the new total.
    post<LocalMessageType::CC_PLAYERMODEL_CHANGE>(this, PlayerPrefabModel(data, value));
}

void PlayerModel::SetPlayerGun(int id) {
    PlayerDataModule::SetInt(PlayerDataKey::Player_Current_ID, id);
    currentGunID = id;
}

void PlayerModel::AddPlayerGun(int id) {
    // A gun already owned is not listed twice, but the list is still saved and the gun still
    // becomes the current one.
    if (std::find(gunList.begin(), gunList.end(), id) == gunList.end()) {
        gunList.push_back(id);
    }
    PlayerDataModule::SetString(PlayerDataKey::Player_GunList, joinIds(gunList));
    SetPlayerGun(id);
}

} // namespace game
