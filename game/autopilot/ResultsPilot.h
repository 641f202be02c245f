#pragma once

#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// What a person does on the screens that end a battle: the advert on screen, the revive offer, the
// rating prompt and the results. It takes a revival and the doubled coins when an advert is ready,
// gives up or collects otherwise, and waits out the count-downs, the count-ups and the black cover
// until the home screen is back. One decision per call; the caller presses the chosen element.
class ResultsPilot {
public:
    enum class State {
        None,    // none of these screens is showing: the battle (or the home screen) is in charge
        Waiting, // one is showing and nothing is to be pressed yet
        Press,   // press `target` now
        Home,    // the battle's results were collected and the home screen took over
    };
    struct Step {
        State state = State::None;
        const engine::GameObject* target = nullptr;
        std::string what; // for the run's log
    };

    // `battleEnded`: the battle has ended on the results, won or lost.
    Step Next(bool battleEnded);

    // Off: the pilot never watches an advert for a revival or for doubled coins.
    bool watchAdverts = true;

private:
    bool m_askedRevive = false;
    bool m_askedDouble = false;
    // Asked every frame of a battle.
    OpenedView m_offerOpen{ViewNames::SituResultView};
    OpenedView m_resultsOpen{ViewNames::ResultViewModule};
    OpenedView m_rateOpen{ViewNames::RateGameView};
    OpenedView m_homeOpen{ViewNames::HomeViewModel};
};

} // namespace game
