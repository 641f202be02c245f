#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/frame/UIChildViewBase.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

// The four looks of a tab button, set with the art: the button's own background and the icon (the
// image of its first child), each when not selected and when selected.
class ButtonState : public engine::Component {
public:
    struct Look {
        std::string sprite;
        engine::Color color{1, 1, 1, 1};
    };
    void configure(const nlohmann::json& settings) override;

    // Background lan2 and icon sprite2 when selected, lan1 and sprite1 otherwise.
    void Show(bool selected);

    Look lan1, lan2, sprite1, sprite2;
};

// The home screen's tab bar: five buttons in page order (upgrades, guns, level select, shop,
// settings), the current page's tab highlighted, and a red dot on the upgrades tab while an upgrade
// is affordable.
class TabBarView : public UIChildViewBase {
public:
    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;

    // Highlights the tab of page `index`; showing the upgrades page clears the red dot.
    void Highlight(int index);

    engine::Button* mWeaponView = nullptr;
    engine::Button* mPowerView = nullptr;
    engine::Button* mBattleView = nullptr;
    engine::Button* mSettingView = nullptr;
    engine::Button* mShopView = nullptr;
    std::vector<engine::Button*> list;
    std::function<void(int)> action;
    engine::GameObject* redPoint = nullptr;
    int redPointIndex = 0;
};

} // namespace game
