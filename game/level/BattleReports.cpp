/*
 * Turns battle figures into report text: the functions join their arguments as key=value pairs
 * with "&" and hand the result to TallyManager under the name of their table. Nothing is stored or
 * range-checked here, so values go out as passed.
 */
#include "game/level/BattleReports.h"

#include "game/frame/TallyManager.h"

#include <fmt/format.h>

namespace game {

namespace BattleReports {

// LevelNum(1, 12, 3, 2) sends "scenes=1&level=12&group_level=3&action=2".
void LevelNum(int scenes, int level, int groupLevel, int action) {
    TallyManager::Report(
        TallyManager::voltarro_levelnum,
        fmt::format("scenes={}&level={}&group_level={}&action={}", scenes, level, groupLevel, action));
}

void Ads(int scenes, int action, int source) {
    TallyManager::Report(TallyManager::voltarro_ads,
                         fmt::format("scenes={}&action={}&source={}", scenes, action, source));
}

void Page(int scenes, int action) {
    TallyManager::Report(TallyManager::voltarro_page, fmt::format("scenes={}&action={}", scenes, action));
}

void CoinLevel(int level, int coinNum, int isDouable) {
    // The key is spelled is_douable in the report itself, so correcting the spelling would change
    // the field that is sent.
    TallyManager::Report(TallyManager::voltarro_coin_level,
                         fmt::format("level={}&coin_num={}&is_douable={}", level, coinNum, isDouable));
}

void LevelPower(int scenes, int level, int groupLevel, int powerLevel, int gunLevel, int armourLevel) {
    // The level goes out as level_num here, while LevelNum sends it as level.
    TallyManager::Report(
        TallyManager::voltarro_levelpower,
        fmt::format("scenes={}&level_num={}&group_level={}&power_level={}&gun_level={}&gun_id={}", scenes,
                    level, groupLevel, powerLevel, gunLevel, armourLevel));
}

} // namespace BattleReports

} // namespace game
