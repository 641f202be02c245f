#pragma once

#include <array>
#include <string_view>

namespace game {

// The names under which screens are registered, opened and closed. Five of them begin with a blank,
// and the blank is part of the name everywhere: " AddHpView" is registered, "AddHpView" is not.
struct ViewNames {
    static constexpr std::string_view LogoViewModule = "LogoViewModule";
    static constexpr std::string_view GameViewModule = "GameViewModule"; // nothing registered
    static constexpr std::string_view NewPlayerTipsViewModule = "NewPlayerTipsViewModule";
    static constexpr std::string_view ResultViewModule = "ResultViewModule";
    static constexpr std::string_view CountDownViewModule = "CountDownViewModule"; // nothing registered
    static constexpr std::string_view HomeViewModel = "HomeViewModel";
    static constexpr std::string_view GameHeadView = "GameHeadView";
    static constexpr std::string_view ShopViewModule =
        "ShopViewModule"; // the shop is a page of the home screen
    static constexpr std::string_view BuyTiliViewModule = "BuyTiliViewModule";
    static constexpr std::string_view LoadingViewModule = "LoadingViewModule";
    static constexpr std::string_view PausedView = "PausedView";
    static constexpr std::string_view TimerewardViewModule = "TimerewardViewModule";
    static constexpr std::string_view AlertViewModule = "AlertViewModule";
    static constexpr std::string_view SituResultView = "SituResultView";
    static constexpr std::string_view NewUserTips = " NewUserTips";
    static constexpr std::string_view RateGameView = " RateGameView";
    static constexpr std::string_view RandomBuffView = " RandomBuffView";
    static constexpr std::string_view AddHpView = " AddHpView";
    static constexpr std::string_view PlayerSkillViewModule = " PlayerSkillViewModule";
};

} // namespace game
