#pragma once

#include "game/autopilot/ScreenTouch.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Input;
} // namespace engine

namespace game {

class WeaponCard;

// One purchase the built-in player made on the home screen.
struct Purchase {
    std::string what; // the skill raised ("ATK SPD"), "gun 1" or "armour"
    int level = 0;    // its level after the purchase
    int price = 0;
    int coinsLeft = 0;
};

// Spends coins on the home screen the way a thrifty person does after a battle, through the same
// finger input: on the upgrades page it presses "Power Up" while the coins cover the price (waiting
// out each highlight run), then on the weapons page it buys the gun and armour levels that are open
// and affordable, the cheapest first, for the gun in use. Off, it buys nothing and only closes the
// first-time pointer by tapping beside the button. Call Act once per frame before the frame is
// stepped, while the home screen is up.
class SpendPilot {
public:
    enum class Result {
        Waiting, // nothing to act on: no home screen in front (a battle, the black cover)
        Busy,    // a gesture or a purchase is under way
        Done,    // nothing more to buy on this visit
    };

    Result Act(engine::Input& input);
    // A battle took the screen: the next visit home spends again.
    void NewVisit();

    bool enabled = true;
    // Hears each purchase as it is made.
    std::function<void(const Purchase&)> onPurchase;
    const std::vector<Purchase>& purchases() const { return m_purchases; }

private:
    enum class Stage { Skills, Weapons, Done };
    // What the player's saved progress looked like when a press was made, to tell what it bought.
    struct Before {
        int money = 0;
        int skillPoint = 0;
        std::array<int, 9> skills{};
        int gunLevel = 0;
        int armourLevel = 0;
    };
    enum class Pending { None, Skill, Gun, Armour };

    Result ActOnSkills();
    Result ActOnWeapons();
    // Presses `button` and remembers what to look for once the press has landed.
    void Press(const engine::Button& button, Pending what);
    // Reads the outcome of the last press; false when it bought nothing.
    bool Settle();
    // Nothing the coins could buy now, on either page: no need to look.
    bool NothingAffordable() const;
    Result Tap(const engine::GameObject& target, const char* what);
    void Record(Purchase p);

    TouchScript m_finger;
    Stage m_stage = Stage::Skills;
    Pending m_pending = Pending::None;
    Before m_before;
    int m_waited = 0; // frames spent waiting for the page to be ready
    int m_taps = 0;   // taps this visit that were not purchases (page changes, arrows)
    std::vector<Purchase> m_purchases;
};

} // namespace game
