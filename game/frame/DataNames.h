#pragma once

#include <string_view>

namespace game {

// The names under which data modules are registered and fetched.
struct DataNames {
    // Answered by PlayerDataModule, which is never registered: the preference store is static.
    static constexpr std::string_view PropDataModule = "PropDataModule";
    static constexpr std::string_view SettingDataModule = "SettingDataModule";
    static constexpr std::string_view TimeWardDataModel = "TimeWardDataModel";
    static constexpr std::string_view SituResultDataModel = "SituResultDataModel";
    static constexpr std::string_view WeekDataModel = "WeekDataModel";
};

} // namespace game
