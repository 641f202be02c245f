#pragma once

#include "engine/routines/Routine.h"
#include "game/frame/UIChildViewBase.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class RectTransform;
}

namespace game {

class PowerItemBase;
class PowerUpBtn;

// The upgrades page, page 0 of the home screen: nine skill tiles and the "Power Up" button. A
// purchase raises one skill by one level, picked by the game: the first six purchases follow a fixed
// order, later ones keep the skills within about a level of each other. A highlight ring then runs
// over the tiles like a lottery wheel and stops on the skill that was raised.
class PowerView : public UIChildViewBase {
public:
    // Tiles in the order of the children of "bg": the revive tile is the last.
    static constexpr int kTileCount = 9;
    static constexpr int kReviveTile = 8;
    // The tiles the first six purchases raise: ATK SPD, ATK, HP, CRIT, Revive, Time Reward.
    static constexpr std::array<int, 6> kFirstPicks = {1, 0, 3, 2, 8, 7};
    // The highlight run: the ring visits 16 tiles, one every 0.15 s of game time; the chosen tile
    // then swells to 1.2 and back over 0.5 s each way, and the page is ready again 1.5 s after the
    // ring stopped (3.75 s after the purchase).
    static constexpr int kRunLength = 16;
    static constexpr float kRingStep = 0.15f;
    static constexpr float kSwellScale = 1.2f;
    static constexpr float kSwellSeconds = 0.5f;
    static constexpr float kSettleSeconds = 1.5f;

    PowerView();
    ~PowerView() override;

    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;
    void ViewEnter() override;
    void ViewExit() override {}

    // Buys one upgrade at `currentMoney` coins: stores the upgrade and spends the coins, then plays
    // the highlight run.
    void BtnClickBlock(int currentMoney);
    // The tiles the ring visits: 15 drawn at random, none the same as the one before it, then the
    // tile to raise.
    std::vector<int> GetUpItem();
    // A tile drawn from the eight skills other than revive whose level is at most `minSkill` + 1.
    int RandomSkill(int minSkill);
    // The timed highlight run over `order`, ending on `item`.
    void AnimationStart(std::vector<int> order, PowerItemBase* item);
    // A highlight run is playing.
    bool Running() const { return mRunning; }

    engine::RectTransform* rt = nullptr;
    std::vector<std::unique_ptr<PowerItemBase>> list;
    engine::GameObject* quan = nullptr;
    std::unique_ptr<PowerUpBtn> mPowerUpBtn;

private:
    engine::Routine HighlightRun(std::vector<int> order, int chosen);
    // Puts the ring on the anchor of tile `index`.
    void PlaceRing(int index);
    // The chosen tile swells and settles, then tells the player what was raised.
    void Swell(PowerItemBase& item);
    void ShowFirstTimePointer();

    engine::RoutineHandle mRun;
    bool mRunning = false;
    // Lives as long as the page: the swell's callbacks check it before touching a tile.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace game
