/*
 * Compares saved progress with the present when the game starts, announces what has changed and
 * records it so the next start stays quiet. The first check sends two reports around a one-time
 * switch, and the second compares the stored day with today. Both dispatch their event before
 * writing the new value.
 */
#include "game/data/StartChecks.h"

#include "engine/core/Log.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"
#include "game/frame/TallyManager.h"

#include <fmt/format.h>

namespace game {

void CheckFirstStart() {
    TallyManager::Report(TallyManager::voltarro_levelnum,
                         fmt::format("scenes={0}&level={1}&group_level={2}&action={3}",
                                     static_cast<int>(LevelNumScene::GameStart), 0, 0,
                                     static_cast<int>(LevelNumAction::None)));
    // An absent flag reads as 0, so a fresh save enters here; the 1 written afterwards keeps later
    // starts out.
    if (PlayerDataModule::GetInt(PlayerDataKey::Player_LiXianOpen, 0) == 0) {
        Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_OPEN_TIMEREWARD>();
        PlayerDataModule::SetInt(PlayerDataKey::Player_LiXianOpen, 1);
    }
    // Only the coin report needs the player model, so the start report and the switch above are
    // already done by now.
    if (!PlayerModel::self) {
        engine::logError(
            "UIManager: there is no player model, so the start-up coin report is not sent; build "
            "the scene with its player model.");
        return;
    }
    TallyManager::Report(TallyManager::voltarro_coin,
                         fmt::format("scenes={0}&coin_num={1}", static_cast<int>(MoneyEnum::OpenGame),
                                     PlayerModel::self->money));
}

void CheckNewDay() {
    // The default "0" stands for the earliest moment, so a save without a stored day counts as a
    // new day without logging an error.
    const std::string storedText = PlayerDataModule::GetString(PlayerDataKey::DateTimeNow, "0");
    std::optional<DateTime> stored = DateTime::ParseTicks(storedText);
    if (!stored) {
        // Not a tick count: the day is unknown, so it counts as the earliest one and is written anew.
        engine::logError(
            "UIManager: the stored day \"{}\" under DateTimeNow is not a tick count; treating it as "
            "a new day.",
            storedText);
        stored = DateTime{};
    }
    // One clock reading serves both the comparison and the write, so midnight passing in between
    // cannot make them disagree.
    const DateTime now = DateTimeTool::NowTime();
    if (!DateTimeTool::IsSameDay(*stored, now)) {
        Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_Is_Same_Date>();
        PlayerDataModule::SetString(PlayerDataKey::DateTimeNow, now.TicksText());
    }
}

} // namespace game
