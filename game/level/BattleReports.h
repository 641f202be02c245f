#pragma once

#include "game/frame/TallyManager.h"

namespace game {

// The battle's reports, one function per report table it fills. What the numbers of their fields
// mean (LevelNumScene, LevelNumAction, AdsAction, ...) is named in ReportFields.h, beside the tables of
// TallyManager.h.
namespace BattleReports {
// "voltarro_levelnum": scenes={0}&level={1}&group_level={2}&action={3}
void LevelNum(int scenes, int level, int groupLevel, int action);
// "voltarro_ads": scenes={0}&action={1}&source={2}
void Ads(int scenes, int action, int source);
// "voltarro_page": scenes={0}&action={1}
void Page(int scenes, int action);
// "voltarro_coin_level": level={0}&coin_num={1}&is_douable={2}
void CoinLevel(int level, int coinNum, int isDouable);
// "voltarro_levelpower": scenes={0}&level_num={1}&group_level={2}&power_level={3}&gun_level={4}&gun_id={5}
void LevelPower(int scenes, int level, int groupLevel, int powerLevel, int gunLevel, int armourLevel);
} // namespace BattleReports

} // namespace game
