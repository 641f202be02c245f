#pragma once

#include "engine/core/Math.h"
#include "game/data/PlayerPrefabData.h"
#include "game/frame/UIChildViewBase.h"

#include <string_view>

namespace engine {
class Text;
}

namespace game {

// What each of the nine skill tiles of the upgrades page stands for, in tile order.
struct SkillTile {
    std::string_view title;
    PlayerPrefabData skill;
    std::string_view alert; // shown when the skill is raised
};
inline constexpr int kSkillTileCount = 9;
const SkillTile& SkillTileAt(int index);

// One skill tile of the upgrades page: the skill's icon and title, its level, and the anchor where
// the highlight ring sits on it.
class PowerItemBase : public UIChildViewBase {
public:
    explicit PowerItemBase(int index) : mIndex(index) {}

    void Awake() override;
    void ElementInit() override;

    // Shows the tile's skill: its title and its level as the player model holds it now.
    virtual void InitUI();
    // Floats the tile's "... Power Up" text up the screen.
    virtual void PowerUpAlert();
    // "Lv." and the level (dimmed while 0); hides the question mark and shows the skill's icon.
    virtual void SetLevel(int level);

    int index() const { return mIndex; }

    int skillLevel = 0;
    engine::GameObject* quanPostion = nullptr;
    engine::GameObject* wenhao = nullptr;
    engine::GameObject* image = nullptr;
    engine::Text* levelText = nullptr;
    PlayerPrefabData data = PlayerPrefabData::atk;
    engine::Text* node = nullptr;
    engine::Color c{1, 1, 1, 1};

private:
    int mIndex;
};

// The tiles by index; each knows its skill from the tile table.
template <int Index> class PowerItem : public PowerItemBase {
public:
    PowerItem() : PowerItemBase(Index) {}
};
using PowerItem1 = PowerItem<0>;
using PowerItem2 = PowerItem<1>;
using PowerItem3 = PowerItem<2>;
using PowerItem4 = PowerItem<3>;
using PowerItem5 = PowerItem<4>;
using PowerItem6 = PowerItem<5>;
using PowerItem7 = PowerItem<6>;
using PowerItem8 = PowerItem<7>;
// The revive tile: one level is all there is, so a bought revive reads "Max".
class PowerItem9 : public PowerItem<8> {
public:
    void SetLevel(int level) override;
};

} // namespace game
