#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// Whether a person with `money` coins and `skillPoint` upgrades bought has a stamina refill's 1000
// coins to spare beyond the next upgrade they are saving for.
bool CanSpareRefill(int money, int skillPoint);

// What a person does with the pop-ups of the home screen, and with the advert either of them shows:
//   - the timed reward: claimed when it can be, doubled with an advert when one is ready and the
//     person watches adverts, closed while it still counts down;
//   - the stamina offer: one point for an advert when one is ready, otherwise a full bar when the
//     coins can be spared, otherwise closed - the person will come back later. A person tops the
//     bar up once in a sitting: the next time it runs dry the offer is closed.
// One decision per call; the caller presses the chosen element.
class HomeOffersPilot {
public:
    static constexpr int kTopUpsPerVisit = 1;

    enum class State {
        None,    // neither pop-up nor an advert is showing
        Waiting, // one is showing and nothing is to be pressed yet
        Press,   // press `target` now
    };
    struct Step {
        State state = State::None;
        const engine::GameObject* target = nullptr;
        std::string what; // for the run's log
    };

    Step Next();

    // Off: no advert is watched for stamina or for the doubled reward.
    bool watchAdverts = true;

    // The stamina offer was closed without a refill: there is nothing more to do until later.
    bool refillDeclined() const { return m_declined; }
    // A refill (advert or coins) was chosen on the last press; cleared by the call.
    bool takeRefillChosen();
    int staminaAdverts() const { return m_staminaAdverts; }
    int refillsBought() const { return m_bought; }

private:
    Step timedReward();
    Step staminaOffer();

    bool m_askedDouble = false;
    bool m_declined = false;
    bool m_refillChosen = false;
    int m_topUps = 0;
    int m_staminaAdverts = 0;
    int m_bought = 0;
};

} // namespace game
