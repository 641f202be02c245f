#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "game/frame/NoticeViews.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// One bonus as the offer shows it and as the battle gets it: sizes grow with the chapter,
// k = LevelID / 5.
struct RandomBuff {
    static constexpr int kAtk = 0;
    static constexpr int kMaxHp = 1;
    static constexpr int kAtkSpeed = 2;
    static constexpr int kCrit = 3;
    static constexpr int kDef = 4;
    static constexpr int kCount = 5;

    int index = kAtk;
    std::string name;  // "ATK", "MaxHp", "ATK SPD", "CRIT", "DEF"
    int value = 0;     // what the battle gains (CRIT: percentage points of the double-damage chance)
    std::string shown; // the value as shown: "+15", "+10%"
    std::string icon;  // the icon's picture
    std::string alert; // the alert once granted: "ATK+15", "CRIT+10%"

    // "ATK" followed by the value in the coin gold: "ATK<color=#FBF130>+15</color>".
    std::string Message() const;
};

// Bonus `index` (0 to 4) at level `levelID`.
RandomBuff BuffFor(int index, int levelID);

// Between the levels of a battle: one random bonus for the rest of the battle, for watching a
// rewarded advert. Each bonus is offered at most once per battle ("MaxHp" never in the first
// chapter); "NoThanks" appears after 1.5 s of real time. Closing it, with or without the bonus,
// sends the battle on to the next level 1.3 s later.
class RandomBuffView : public NoticeView {
public:
    // Real seconds before "NoThanks" appears, counted down in steps of kCountDownStep.
    static constexpr float kDeclineDelay = 1.5f;
    static constexpr float kCountDownStep = 0.1f;
    // Real seconds between closing and the next level.
    static constexpr float kNextLevelDelay = 1.3f;

    RandomBuffView();
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;
    void OnOpen() override;
    void OnClose() override;

    // Draws the bonus on offer from those left in this battle and shows it; "NoThanks" hides until
    // its count-down has run.
    void RefreshUI();
    void AdBtnClick();
    void NoThanksClick();
    void CloseView();

    engine::Button* adBtn = nullptr;
    engine::Button* noThanks = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* message = nullptr;
    std::vector<int> BuffList; // the bonuses still to be offered in this battle
    int currentIndex = -1;     // the bonus on offer

    // The bonuses granted in this battle, in order (the run's summary lists them).
    const std::vector<RandomBuff>& Granted() const { return mGranted; }

protected:
    void Bind(engine::GameObject& root) override;

private:
    // Shows "NoThanks" once 1.5 s of real time have passed, in steps of 0.1 s.
    engine::Routine TimeCoutDown2();
    void Grant();

    std::vector<RandomBuff> mGranted;
};

} // namespace game
