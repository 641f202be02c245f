/*
 * Looks up upgrade prices and advert gifts in the game's tables, with an empty answer when no row
 * fits. Skill rows are found by the number of upgrades bought plus one, gun and armour rows by the
 * level itself. Past the skill rows, the price turns into a flat cap and the advert gift stays at
 * the last row's.
 */
#include "game/data/UpgradePrices.h"

#include "game/frame/Singleton.h"
#include "game/tables/LocalModelManager.h"

#include <algorithm>

namespace game::UpgradePrices {

namespace {

LocalModelManager& tables() {
    return Singleton<LocalModelManager>::GetSingleton();
}

const SkillPoint_SkillPoint* skillRow(int skillPoint) {
    // With 0 upgrades bought, the next one is row 1.
    return tables().GetSkillPoint_SkillPointModelInstance().GetElementById(skillPoint + 1);
}

} // namespace

std::optional<int> NextSkill(int skillPoint) {
    if (skillPoint >= kSkillPriceRows)
        return kSkillPriceCap;
    const SkillPoint_SkillPoint* row = skillRow(skillPoint);
    if (!row)
        return std::nullopt;
    return row->index;
}

std::optional<int> FreeCoin(int skillPoint) {
    const SkillPoint_SkillPoint* row = skillRow(skillPoint);
    if (!row)
        return std::nullopt;
    return row->free_coin;
}

std::optional<int> FreeCoinAdvert(int skillPoint, int advertsPaid) {
    std::optional<int> base = FreeCoin(skillPoint);
    if (!base) {
        // Past the last upgrade row the gift stays that of the last row.
        const auto& rows = tables().GetSkillPoint_SkillPointModelInstance().GetAllElements();
        // A negative count also finds no row, but it must not receive the last row's gift.
        if (rows.empty() || skillPoint < 0)
            return std::nullopt;
        base = rows.back().free_coin;
    }
    // With 3 adverts paid the bonus is 150; from 40 on it stays at 2000.
    return *base + std::clamp(advertsPaid, 0, kFreeCoinBonusSteps) * kFreeCoinBonusStep;
}

std::optional<LevelPrice> NextGunLevel(int level) {
    const PlayerGuns_gun_coin* row = tables().GetPlayerGuns_gun_coinModelInstance().GetElementById(level);
    if (!row)
        return std::nullopt;
    return LevelPrice{row->coin, row->min_level};
}

std::optional<LevelPrice> NextArmourLevel(int level) {
    const PlayerGuns_Bulletproof* row =
        tables().GetPlayerGuns_BulletproofModelInstance().GetElementById(level);
    if (!row)
        return std::nullopt;
    return LevelPrice{row->coin, row->min_level};
}

} // namespace game::UpgradePrices
