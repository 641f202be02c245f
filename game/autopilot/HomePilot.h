#pragma once

#include "game/autopilot/HomeOffersPilot.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/autopilot/ShopPilot.h"
#include "game/autopilot/SpendPilot.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Input;
} // namespace engine

namespace game {

// Plays the home screen the way a person would, from what is on the screen: first spends the coins
// (see SpendPilot); once per visit home, a next upgrade that is just out of reach sends it to the coin
// shop for the free-coin adverts (ShopPilot), and what they bring is spent too. It claims the timed
// reward when the home screen offers it or the clock button shows its red dot, goes to the level
// select, swipes the chapter carousel to the highest open chapter, and presses start; with no
// stamina left it presses start anyway to see the stamina offer, which it answers as a person would
// (HomeOffersPilot). Call Act once per frame, before the frame is stepped; it feeds the finger
// through the engine's input.
class HomePilot {
public:
    enum class Result {
        NotHome,   // the home screen is not showing (a battle, or another screen on top)
        Busy,      // a gesture is under way on the home screen
        Spending,  // coins are being spent on the upgrade pages
        Started,   // start is being pressed on the chosen chapter (or a refill that leads into it)
        NoStamina, // no stamina, and the stamina offer was turned down: no battle can start now
        Stuck,     // the home screen does not react (logged once, with what was tried)
    };

    Result Act(engine::Input& input);

    // The chapter (0-based) the last press of start chose, -1 before any.
    int chosenChapter() const { return m_chosen; }
    // What the pilot did last, for the run's log.
    const std::string& lastAction() const { return m_lastAction; }
    // The pilot's errands in the coin shop (its switches for adverts and purchases).
    ShopPilot& shop() { return m_shop; }
    // The pop-ups' pilot, with the choice of watching adverts.
    HomeOffersPilot& offers() { return m_offers; }
    // The spending between battles (on by default).
    SpendPilot& spending() { return m_spend; }

private:
    void tap(const engine::GameObject& target, const char* what);
    void swipe(const engine::GameObject& area, float dx, const char* what);

    HomeOffersPilot m_offers;
    TouchScript m_finger;
    SpendPilot m_spend;
    bool m_looked = false; // the home screen has been looked at once before the first gesture
    int m_chosen = -1;
    int m_tries = 0;
    bool m_reportedStuck = false;
    std::string m_lastAction;
    ShopPilot m_shop;
    bool m_shopping = false; // an errand in the shop is under way
    bool m_shopped = false;  // this visit home has been to the shop already
};

} // namespace game
