#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "game/frame/NoticeViews.h"
#include "game/level/BattleScreens.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// The battle's top bar: the coins of this run of levels with their count-up, the level's place in
// its chapter as up to five lit markers, and the pause button.
class GameHeadView : public NoticeView, public IMoneyDisplay {
public:
    // The count-up covers the added coins in this many frames.
    static constexpr float kCountUpFrames = 25.0f;
    // How far the bar's parts move down on a tall screen.
    static constexpr float kTallScreenDrop = 30.0f;

    GameHeadView();
    void OnOpen() override;

    // Shows the first (LevelID mod 5, 0 read as 5) markers and hides the rest.
    void SetLevelGroup();
    // A new battle: nothing collected yet.
    void InitMoney() override;
    // Adds coins and counts the shown total up to the new one, one step per frame.
    void SetMoney(int money) override;

    int currentMoney = 0;
    engine::Text* text = nullptr;
    engine::Ref<engine::GameObject> coin; // the coin icon the won coins fly into
    engine::Button* btn = nullptr;
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;
    std::vector<engine::Ref<engine::GameObject>> groupList;

protected:
    void Bind(engine::GameObject& root) override;
};

// How many chapter markers a level lights: its place in the chapter, 1 to 5.
int LevelPlaceInChapter(int levelID);

} // namespace game
