#pragma once

#include "engine/core/Math.h"

#include <deque>
#include <string>

namespace engine {
class GameObject;
class Input;
} // namespace engine

namespace game {

class ShopView;

// Uses the coin shop the way a person who wants an upgrade does: opens the shop (unless the screen
// that wanted the coins already sent the player there), watches the free-coin adverts left today one
// after the other, and follows the shop's way back to the upgrade. It buys a coin pack or the weekly
// pack only when told it may (then it presses the store's confirm); otherwise it declines every
// purchase. Call TopUpFor once per frame, before the frame is stepped, until it stops being Busy; it
// feeds the finger through the engine's input.
class ShopPilot {
public:
    enum class Result {
        Busy,    // a gesture, an advert or a purchase is under way
        Covered, // the coins now cover the price
        GaveUp,  // the shop cannot bring the rest now (no advert left or ready, purchases declined)
    };

    // The coins the free-coin adverts left today would still bring, one after the other.
    static int FreeCoinsLeftToday();
    // Short of `price` by less than those adverts would bring.
    static bool JustOutOfReach(int price);
    // Whether a person in the pilot's shoes goes to the shop for `price` now.
    bool Wants(int price) const;

    // One step towards holding `price` coins; see the class comment. The entry point for any screen
    // of the pilot that finds an upgrade out of reach.
    Result TopUpFor(int price, engine::Input& input);

    // Off: no advert is watched (the command line's --skip-ads).
    bool watchAdverts = true;
    // On: coin packs and the weekly pack are bought (the command line's --purchases accept).
    bool acceptPurchases = false;

    // Free-coin adverts asked for (each one watched to its end) and purchases confirmed, over the
    // pilot's life.
    int advertsWatched() const { return m_adverts; }
    int purchasesMade() const { return m_purchases; }
    // What the pilot did last, for the run's log.
    const std::string& lastAction() const { return m_lastAction; }

private:
    struct Touch {
        enum class Kind { Down, Move, Up } kind;
        engine::Vec2 at;
        int holdFrames = 0; // frames to wait after this touch
    };
    void tap(const engine::GameObject& target, const std::string& what);
    void drag(engine::Vec2 from, engine::Vec2 by, const std::string& what);
    bool feed(engine::Input& input);
    // Scrolls the shop's list until `target` is in its window; true when it already is.
    bool inView(ShopView& shop, const engine::GameObject& target);
    // Presses the next thing worth buying; false when nothing is.
    bool buySomething(ShopView& shop, int shortfall);
    Result finish(Result r, const std::string& why);

    std::deque<Touch> m_touches;
    int m_wait = 0;
    bool m_visited = false; // this errand reached the shop page
    int m_opens = 0;        // presses that should have opened the shop
    int m_waitedForAdvert = 0;
    int m_leftWhenPressed = -1; // free adverts left when the free-coins button was last pressed
    int m_buys = 0;             // purchases asked for in this errand
    int m_adverts = 0;
    int m_purchases = 0;
    std::string m_lastAction;
};

} // namespace game
