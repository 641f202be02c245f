#include "game/app/HomeLoopRun.h"

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "game/autopilot/HomePilot.h"
#include "game/autopilot/ResultsPilot.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/screens/home/HomeKit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// A person's presses on the screens after a battle: down on one frame, up on the next.
class Presser {
public:
    void press(const engine::GameObject& target) {
        m_at = CentreOf(target);
        m_phase = 2;
    }
    // Feeds the next half of a press; false when no press is under way.
    bool feed(engine::Input& input) {
        if (m_phase == 2) {
            input.injectPointerDown(m_at);
        } else if (m_phase == 1) {
            input.injectPointerUp(m_at);
        } else {
            return false;
        }
        --m_phase;
        return true;
    }

private:
    engine::Vec2 m_at{0, 0};
    int m_phase = 0;
};

constexpr int kHomeFrames = 60 * 60;    // a minute of game time to find and press start

// Steps frames on the home screen until start is pressed and the battle has taken the screen.
std::string pressStartOnHome(engine::Runtime& rt, HomePilot& home, ResultsPilot& leftovers, Presser& finger) {
    bool pressed = false;
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    for (int frame = 0; frame < kHomeFrames; ++frame) {
        // The battle has begun once the home screen closed behind the cover.
        if (pressed && !views.IsOpened(ViewNames::HomeViewModel)) {
            return {};
        }
        if (!finger.feed(rt.input())) {
            // An advert still in front of the home screen is closed first.
            const ResultsPilot::Step step = leftovers.Next(true);
            if (step.state == ResultsPilot::State::Press && step.target) {
                finger.press(*step.target);
            } else if (step.state == ResultsPilot::State::Home || pressed) {
                switch (home.Act(rt.input())) {
                case HomePilot::Result::Started: pressed = true; break;
                case HomePilot::Result::NoStamina:
                    return "the stamina bar is empty (one point comes back every 30 minutes of the clock)";
                case HomePilot::Result::Stuck: return "the home screen did not react: " + home.lastAction();
                case HomePilot::Result::NotHome:
                case HomePilot::Result::Busy: break;
                }
            }
        }
        rt.step();
    }
    return pressed ? "start was pressed but the battle never began" : "the level select was never ready";
}

} // namespace

std::string HomeLoopReport::ToJson() const {
    nlohmann::json j;
    j["chapters"] = nlohmann::json::array();
    for (const LoopChapter& c : chapters) {
        nlohmann::json one = nlohmann::json::parse(c.battle.ToJson());
        one["coins_stored"] = c.coinsStored;
        one["highest_level"] = c.highestLevel;
        one["open_card"] = c.openCard;
        j["chapters"].push_back(std::move(one));
    }
    if (!error.empty()) {
        j["error"] = error;
    }
    return j.dump(2);
}

std::string HomeLine(const LoopChapter& c) {
    return fmt::format("home: {} coins saved, highest level {}, chapters 1 to {} open", c.coinsStored,
                       c.highestLevel, c.openCard + 1);
}

HomeLoopReport PlayChaptersFromHome(engine::Runtime& rt, int count, const BattleRunSettings& settings,
                                    const std::function<void(const LevelReport&)>& onLevel,
                                    const std::function<void(const LoopChapter&)>& onChapter) {
    HomeLoopReport report;
    HomePilot home;
    ResultsPilot results;
    results.watchAdverts = settings.watchAdverts;
    Presser finger;
    for (int i = 0; i < count; ++i) {
        if (std::string why = pressStartOnHome(rt, home, results, finger); !why.empty()) {
            report.error = fmt::format("chapter {} of {}: {}", i + 1, count, why);
            break;
        }
        BattleRunSettings battle = settings;
        battle.enteredFromHome = true;
        battle.firstLevel = home.chosenChapter() * LevelDesigner::kLevelsPerChapter + 1;
        battle.levelCount = 5;
        LoopChapter chapter;
        chapter.battle = PlayBattle(rt, battle, onLevel);
        chapter.battle.chapter = home.chosenChapter() + 1;
        if (!chapter.battle.reachedEnd()) {
            report.error = fmt::format("chapter {} did not reach its end: {}", chapter.battle.chapter,
                                       chapter.battle.error);
            report.chapters.push_back(std::move(chapter));
            break;
        }
        if (!chapter.battle.home) {
            report.error = fmt::format("chapter {}: the results did not lead back to the home screen",
                                       chapter.battle.chapter);
            report.chapters.push_back(std::move(chapter));
            break;
        }
        chapter.coinsStored = PlayerDataModule::GetInt(
            PlayerModelKey(PlayerPrefabData::money), PlayerModel::self ? PlayerModel::self->money : 0);
        chapter.highestLevel = HomeKit::MaxLevel();
        chapter.openCard = HomeKit::HighestOpenCard(chapter.highestLevel, 6);
        if (onChapter) {
            onChapter(chapter);
        }
        report.chapters.push_back(std::move(chapter));
    }
    return report;
}

} // namespace game
