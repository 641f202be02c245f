#pragma once

#include "game/frame/UIChildViewBase.h"

#include <memory>

namespace engine {
class Button;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class BattleCenterView;

// The level select, page 2 of the home screen: the chapter carousel, its title, the start button
// (one stamina point per battle) and the timed-reward button with its red dot.
class BattleView : public UIChildViewBase {
public:
    BattleView();
    ~BattleView() override;

    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;
    void ViewEnter() override;
    void ViewExit() override {}

    // Shows the timed-reward button and rests the carousel on the highest open chapter.
    void RefreshUI();
    // The carousel's report: card `index`, open (`b`), the last card (`max`).
    void BattleCenterBlock(int index, bool b, bool max);
    // What the start button does: spends a stamina point and starts the chapter, or offers stamina.
    void OnStart();

    engine::RectTransform* rt = nullptr;
    engine::Button* startBtn = nullptr;
    engine::Button* timeWardRewardBtn = nullptr;
    engine::GameObject* redPoint = nullptr;
    std::unique_ptr<BattleCenterView> mBattleCenterView;
    engine::Text* level = nullptr;
    int currentLevel = 0;
    int maxLv = 6;
};

// Starts the battle at the loader's current level behind the black cover, and closes the home
// screen. A level that cannot be loaded leaves the player on the home screen with a notice.
void StartChapterBattle();

// Opens the stamina purchase screen; with `enterGame` a refill there goes straight into the battle.
void OpenStaminaOffer(bool enterGame);

} // namespace game
