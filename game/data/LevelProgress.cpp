#include "game/data/LevelProgress.h"

#include "engine/core/Log.h"
#include "game/data/PlayerDataModule.h"

#include <algorithm>
#include <optional>

namespace game::LevelProgress {

namespace {

// The highest level the battle under way may save; none for a battle from the level select.
std::optional<int>& jumpCeiling() {
    static std::optional<int> ceiling;
    return ceiling;
}

int chapterIndex(int level) {
    return (level - 1) / kLevelsPerChapter;
}

} // namespace

int MaxLevel() {
    return PlayerDataModule::GetInt(PlayerDataKey::player_max_level_11_18_1, 1);
}

bool IsOpen(int level, int maxLevel) {
    return level >= 1 && chapterIndex(level) <= std::max(maxLevel, 0) / kLevelsPerChapter;
}

void EnterByJump(int level) {
    const int saved = MaxLevel();
    if (IsOpen(level, saved)) {
        // As if the chapter had been started on the level select: winning it opens the next one.
        jumpCeiling() = (chapterIndex(level) + 1) * kLevelsPerChapter;
    } else {
        jumpCeiling() = saved;
        engine::logWarning("Level {} is not open in this save (highest level reached: {}); the battle is "
                           "played but opens no level.",
                           level, saved);
    }
}

void EnterFromLevelSelect() {
    jumpCeiling().reset();
}

bool Raise(int reached) {
    const int allowed = jumpCeiling() ? std::min(reached, *jumpCeiling()) : reached;
    if (allowed <= MaxLevel()) {
        return false;
    }
    return PlayerDataModule::SetInt(PlayerDataKey::player_max_level_11_18_1, allowed);
}

} // namespace game::LevelProgress
