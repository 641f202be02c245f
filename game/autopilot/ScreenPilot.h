#pragma once

#include "engine/core/Math.h"
#include "game/autopilot/ResultsPilot.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

#include <deque>
#include <string>

namespace engine {
class GameObject;
class Input;
} // namespace engine

namespace game {

// Answers the screens that stop a battle, the way a person would, and says when the battle is
// over. Every screen the battle can put in front of the player is handled here, in one place:
// the offers between levels, the revive offer and the results. Call Act once per frame, before
// the frame is stepped, and let the battle pilot play only when it returns Clear.
class ScreenPilot {
public:
    enum class Result {
        Clear,      // no screen in the way: the battle runs
        Busy,       // a screen is showing and is being answered (or waited for)
        Results,    // the battle ended: its results are being collected
        BattleOver, // the results were collected and the home screen is back
    };

    Result Act(engine::Input& input);
    // What the pilot did last, for the run's log.
    const std::string& lastAction() const { return m_lastAction; }
    // The revive offer and the results, with its choice of watching adverts.
    ResultsPilot& results() { return m_results; }

private:
    void tap(const engine::GameObject& target, const std::string& what);
    // An advert on screen: true while it plays, tapping its close button once it may be closed.
    bool closingAdvert();

    std::deque<engine::Vec2> m_pending; // one press or release per frame: down, then up
    bool m_nextIsUp = false;
    bool m_askedHeal = false;
    bool m_askedBuff = false;
    std::string m_lastAction;
    ResultsPilot m_results;
    // Asked every frame of a battle.
    OpenedView m_healOpen{ViewNames::AddHpView};
    OpenedView m_buffOpen{ViewNames::RandomBuffView};
};

} // namespace game
