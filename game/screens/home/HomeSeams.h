#pragma once

namespace game {

// What the home screen asks of screens and models that arrive on their own: each implements the
// interface on the module registered under its name, and the home screen finds it there.

// The stamina purchase screen ("BuyTiliViewModule"): told whether a successful refill goes straight
// into the battle.
class IStaminaOffer {
public:
    virtual ~IStaminaOffer() = default;
    virtual void SetEnterGame(bool enterGame) = 0;
};

// The timed reward's model (data module "TimeWardDataModel").
class ITimedRewardClock {
public:
    virtual ~ITimedRewardClock() = default;
    // A reward can be claimed now.
    virtual bool CanTake() const = 0;
    // Hours since the reward began to accrue (with the fraction).
    virtual double TimeSpanReward() const = 0;
};

} // namespace game
