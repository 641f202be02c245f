#pragma once

namespace game {

// What the home screen asks of screens it opens but does not include: each implements the interface
// on the module registered under its name, and the home screen finds it there.

// The stamina purchase screen ("BuyTiliViewModule"): told whether a successful refill goes straight
// into the battle.
class IStaminaOffer {
public:
    virtual ~IStaminaOffer() = default;
    virtual void SetEnterGame(bool enterGame) = 0;
};

} // namespace game
