#pragma once

#include "game/autopilot/ScreenTouch.h"
#include "game/autopilot/SpendPilot.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Input;
} // namespace engine

namespace game {

// Plays the home screen the way a person would, from what is on the screen: first spends the coins
// (see SpendPilot), then goes to the level select, swipes the chapter carousel to the highest open
// chapter, and presses start. Call Act once per frame, before the frame is stepped; it feeds the
// finger through the engine's input.
class HomePilot {
public:
    enum class Result {
        NotHome,   // the home screen is not showing (a battle, or another screen on top)
        Busy,      // a gesture is under way on the home screen
        Spending,  // coins are being spent on the upgrade pages
        Started,   // start is being pressed on the chosen chapter
        NoStamina, // the stamina display shows 0: no battle can start now
        Stuck,     // the home screen does not react (logged once, with what was tried)
    };

    Result Act(engine::Input& input);

    // The chapter (0-based) the last press of start chose, -1 before any.
    int chosenChapter() const { return m_chosen; }
    // What the pilot did last, for the run's log.
    const std::string& lastAction() const { return m_lastAction; }
    // The spending between battles (on by default).
    SpendPilot& spending() { return m_spend; }

private:
    void tap(const engine::GameObject& target, const char* what);
    void swipe(const engine::GameObject& area, float dx, const char* what);

    TouchScript m_finger;
    SpendPilot m_spend;
    int m_chosen = -1;
    int m_tries = 0;
    bool m_reportedStuck = false;
    std::string m_lastAction;
};

} // namespace game
