#pragma once

#include "engine/scene/Component.h"
#include "game/level/BattleSeams.h"

#include <functional>

namespace engine {
class Image;
class Button;
class Text;
} // namespace engine

namespace game {

// The battle manager: the pause and started flags and the outcome (those of the BattleFlow the
// fighters see), the game's time scale, the moves to the next level and back home, and the back key.
class GameManger : public engine::Component, public BattleFlow {
public:
    static GameManger* self;

    void awake() override;
    void onDestroy() override;
    void update() override;

    void SetGamePause(bool paused) override;
    void SetGameManagerStart();
    void GoToNextLv() override;
    void ReturnHomeView();
    void ResetLevel() override;
    static bool hasInternet();
    // What the start panel's button does: the robots of `level`, the player, the started flag,
    // the level event and the health-bar root.
    static void StartBattleAt(int level);

private:
    engine::Routine startNextFrame();
};

// The full-screen fade used between levels and screens.
class NextLevel : public engine::Component {
public:
    static NextLevel* self;
    engine::Image* bg = nullptr;

    void awake() override;
    void onDestroy() override;
    // Fades to black, runs `ac`, fades back, on the game's scaled time.
    void SetNextLevelBg(std::function<void()> ac);
    bool fading() const { return m_fading; }

private:
    bool m_fading = false;
};

// The start panel: pressing its button starts the robots and the player.
class StartUI : public engine::Component {
public:
    static StartUI* self;
    engine::Text* text = nullptr;
    engine::Button* btn = nullptr;
    int count = 0;

    void awake() override;
    void onDestroy() override;
    void ShowStartUI(int robotCount) { count = robotCount; }
};

} // namespace game
