/*
 * Plays a run of consecutive levels by stepping the engine frame by frame and turns what it sees
 * into reports. The loop in PlayBattle looks for a newly loaded level, lets the pilots use the
 * input, steps the runtime and then has LevelWatch compare the game's state with the frame before.
 * A LevelWatch goes through begin(), one observe() per frame and finish(), reading the battle
 * through global self pointers that are tested for null before use. The remaining functions add up
 * or print finished reports.
 */
#include "game/app/BattleRun.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/autopilot/BattlePilot.h"
#include "game/autopilot/ScreenPilot.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/screens/battle/RandomBuffView.h"
#include "game/tables/LocalModelManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <set>

namespace game {

namespace {

using Clock = std::chrono::steady_clock;

// The bonuses the buff offer has granted in this battle.
const std::vector<RandomBuff>* grantedBuffs() {
    // Looked up afresh on each call, because the view module may not exist yet or may have been
    // replaced since the last one.
    const auto* offer =
        Singleton<ViewModuleManager>::GetSingleton().GetViewModule<RandomBuffView>(ViewNames::RandomBuffView);
    return offer ? &offer->Granted() : nullptr;
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Counts what happens in the level being fought, from the battle's own objects and messages.
class LevelWatch {
public:
    explicit LevelWatch(engine::Runtime& rt) : m_rt(rt) {
        // Bonuses granted before the watch began belong to no level of it.
        if (const auto* granted = grantedBuffs()) {
            m_buffsSeen = granted->size();
        }
        if (NotificationCenter::self) {
            // Shots are counted whether or not a level is active; begin() discards those that came
            // in between levels. The callback holds this object's address, so the destructor has
            // to unregister it.
            NotificationCenter::self->AddObserver<LocalMessageType::CC_CHNAGE_ROBOT>(
                this, [this] { ++m_report.shots; });
        }
    }
    ~LevelWatch() {
        if (NotificationCenter::self) {
            NotificationCenter::self->RemoveObserver(this, LocalMessageType::CC_CHNAGE_ROBOT);
        }
    }
    // A copy would not be the object registered with the notification center, so its shot count
    // would stand still.
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    // Takes the starting values that finish() subtracts from. m_buffsSeen is left alone on
    // purpose: it is a position in the battle's whole list of bonuses, not a figure of one level.
    void begin(int level) {
        m_report = LevelReport{};
        m_report.level = level;
        m_dead.clear();
        m_startSim = m_rt.scene().time().time();
        m_startWall = Clock::now();
        m_startCoins = Player::self ? static_cast<int>(Player::self->currentMoney) : 0;
        m_lastHealth = Player::self ? Player::self->Health : 0;
        m_groupsCleared = 0;
        // Groups are counted one below the loader's number: maxLevelGroup 4 gives 3 groups to
        // clear, just as levelGroup 3 in observe() means 2 cleared.
        m_groupsInLevel = LevelDesigner::self ? LevelDesigner::self->maxLevelGroup - 1 : 0;
        m_active = true;
    }
    bool active() const { return m_active; }
    int level() const { return m_report.level; }

    // After each frame.
    void observe() {
        if (!m_active) {
            return;
        }
        if (const Player* p = Player::self) {
            // A hit is a frame that ends with less health than the one before. Healing only raises
            // the mark: 100, 80, 110, 90 counts two hits.
            if (p->Health < m_lastHealth) {
                ++m_report.hits_taken;
            }
            m_lastHealth = p->Health;
        }
        if (AIManager::self) {
            // A dead robot can stay in this list for many frames; the set of ids counts it once.
            // References whose robot is gone yield null and are skipped.
            for (const auto& ref : AIManager::self->currentLevelAllRobot) {
                if (const RobotBase* r = ref.get(); r && r->mState == StateStype::Death) {
                    m_dead.insert(r->robotID);
                }
            }
        }
        // Once the loader has moved on, levelGroup belongs to another level and must not be
        // counted here. The maximum keeps the count from falling back.
        if (LevelDesigner::self && LevelDesigner::self->LevelID == m_report.level) {
            m_groupsCleared = std::max(m_groupsCleared, LevelDesigner::self->levelGroup - 1);
        }
    }

    // `endReached`: the player reached the level's end, so every group was cleared.
    LevelReport finish(const std::string& result, bool endReached) {
        // Ends the watch and completes the report. It has to run before the next begin(), which
        // wipes the report and the starting values.
        m_active = false;
        m_report.result = result;
        m_report.robots_killed = static_cast<int>(m_dead.size());
        // The last observe() may have come too early to see the final group go, so a reached end
        // takes the full number instead.
        m_report.groups = endReached ? m_groupsInLevel : m_groupsCleared;
        // A killing blow can take health below zero; the report then shows 0.
        m_report.health = Player::self ? std::max(0, Player::self->Health) : 0;
        m_report.coins = (Player::self ? static_cast<int>(Player::self->currentMoney) : 0) - m_startCoins;
        m_report.sim_seconds = m_rt.scene().time().time() - m_startSim;
        m_report.wall_ms = msSince(m_startWall);
        if (result == "lost" && Player::self && Player::self->killedByRole > 0) {
            const Robot_role* role =
                Singleton<LocalModelManager>::GetSingleton().GetRobot_roleModelInstance().GetElementById(
                    Player::self->killedByRole);
            // Falls back to the bare number when the table has no row for that role.
            m_report.killed_by = role ? role->name : std::to_string(Player::self->killedByRole);
        }
        // A bonus is offered after a level's end and before the next level loads: it is this level's.
        if (const auto* granted = grantedBuffs()) {
            if (granted->size() < m_buffsSeen) {
                m_buffsSeen = 0; // a new battle began and started its list afresh
            }
            // Only the entries added since the last finish() are taken: with 2 seen and 3 granted,
            // just index 2. After a fresh battle with 3 seen and 1 granted, the mark drops to 0
            // and index 0 is taken.
            for (size_t i = m_buffsSeen; i < granted->size(); ++i) {
                m_report.buffs.push_back((*granted)[i].alert);
            }
            m_buffsSeen = granted->size();
        }
        return m_report;
    }

private:
    engine::Runtime& m_rt;
    LevelReport m_report;
    // The robotID of each robot seen dead in this level; its size becomes robots_killed.
    std::set<int> m_dead;
    double m_startSim = 0;
    Clock::time_point m_startWall;
    int m_startCoins = 0;
    int m_lastHealth = 0;
    int m_groupsCleared = 0;
    int m_groupsInLevel = 0;
    bool m_active = false;
    // How many entries of the granted list are already accounted for, carried from level to level.
    size_t m_buffsSeen = 0;
};

// The player stands at the level's end and the battle has moved on to what follows it.
bool levelEndReached() {
    const Player* p = Player::self;
    // The finish flag alone is not enough: the player must also have come to rest, with navRunTime
    // empty and the state Idle, and be alive.
    return p && p->isFinish && !p->navRunTime && p->mState == StateStype::Idle && !p->isDeath;
}

} // namespace

int ChapterFirstLevel(int chapter) {
    // With five levels to a chapter, chapter 3 starts at 5 * 2 + 1 = 11. Chapters count from 1, so
    // 0 would give a level below 1.
    return LevelDesigner::kLevelsPerChapter * (chapter - 1) + 1;
}

double BattleReport::simSeconds() const {
    double s = 0;
    for (const auto& l : levels) {
        s += l.sim_seconds;
    }
    return s;
}

// Adds up the levels' own spans only, so time spent after the last finish(), such as on the
// results screen, is not in it.
double BattleReport::wallMs() const {
    double s = 0;
    for (const auto& l : levels) {
        s += l.wall_ms;
    }
    return s;
}

std::vector<std::string> BattleReport::buffs() const {
    std::vector<std::string> all;
    for (const auto& l : levels) {
        all.insert(all.end(), l.buffs.begin(), l.buffs.end());
    }
    return all;
}

// The keys killed_by, coins_not_saved and error appear only when they have something to say, so a
// reader must allow for their absence. nlohmann::json sorts object keys, so the output does not
// follow the order of assignment here.
std::string BattleReport::ToJson() const {
    nlohmann::json j;
    j["chapter"] = chapter;
    j["seed"] = seed;
    j["result"] = result;
    j["levels"] = nlohmann::json::array();
    for (const LevelReport& l : levels) {
        j["levels"].push_back({{"level", l.level},
                               {"result", l.result},
                               {"groups", l.groups},
                               {"robots_killed", l.robots_killed},
                               {"shots", l.shots},
                               {"hits_taken", l.hits_taken},
                               {"health", l.health},
                               {"coins", l.coins},
                               {"sim_seconds", l.sim_seconds},
                               {"wall_ms", l.wall_ms},
                               {"buffs", l.buffs}});
        if (!l.killed_by.empty()) {
            j["levels"].back()["killed_by"] = l.killed_by;
        }
    }
    j["buffs"] = buffs();
    j["coins_paid"] = coins_paid;
    j["coins_saved"] = coins_not_saved.empty();
    if (!coins_not_saved.empty()) {
        j["coins_not_saved"] = coins_not_saved;
    }
    j["home"] = home;
    if (!error.empty()) {
        j["error"] = error;
    }
    return j.dump(2);
}

// Fixed column widths line up the levels of a run under each other; the bonus list varies in
// length and therefore comes last.
std::string LevelLine(const LevelReport& r) {
    std::string line =
        fmt::format("level {:>3}  {:<4}  groups {}  robots killed {:>2}  shots {:>4}  hits taken {:>3}  "
                    "health {:>4}  coins {:>4}  {:7.1f} s simulated  {:7.1f} ms",
                    r.level, r.result, r.groups, r.robots_killed, r.shots, r.hits_taken, r.health, r.coins,
                    r.sim_seconds, r.wall_ms);
    if (!r.buffs.empty()) {
        line += fmt::format("  bonus {}", fmt::join(r.buffs, ", "));
    }
    return line;
}

std::string ClosingLine(const BattleReport& r) {
    const double sim = r.simSeconds();
    const double wall = r.wallMs();
    // PlayBattle leaves chapter at 0, so a caller that wants the chapter named has to set it
    // before printing.
    const std::string what = r.chapter > 0
                                 ? fmt::format("chapter {}", r.chapter)
                                 : fmt::format("level {}", r.levels.empty() ? 0 : r.levels.front().level);
    std::string line =
        fmt::format("{} (seed {}): {} after {} level{}, {:.1f} s simulated in {:.0f} ms", what, r.seed,
                    r.result, r.levels.size(), r.levels.size() == 1 ? "" : "s", sim, wall);
    if (wall > 0) {
        // For example, 120 s simulated in 400 ms is 120 * 1000 / 400 = 300x. The test above keeps
        // a run without finished levels from dividing by zero.
        line += fmt::format(" ({:.0f}x real time)", sim * 1000.0 / wall);
    }
    if (const auto taken = r.buffs(); !taken.empty()) {
        line += fmt::format("; bonuses taken: {}", fmt::join(taken, ", "));
    }
    if (r.home) {
        line += r.coins_not_saved.empty() ? fmt::format("; {} coins paid, back home", r.coins_paid)
                                          : fmt::format("; {} coins paid but not saved ({}), back home",
                                                        r.coins_paid, r.coins_not_saved);
    }
    if (!r.error.empty()) {
        line += "; stopped: " + r.error;
    }
    return line;
}

BattleReport PlayBattle(engine::Runtime& rt, const BattleRunSettings& settings,
                        const std::function<void(const LevelReport&)>& onLevel) {
    BattleReport report;
    report.seed = rt.options().seed;
    // Stands until a branch of the loop decides otherwise; the check after the loop relies on this
    // exact word.
    report.result = "unfinished";
    // First level 6 with a count of 5 gives 10, a multiple of five, so that run waits for the
    // results. Level 3 alone does not and ends at the level's end.
    const int lastLevel = settings.firstLevel + settings.levelCount - 1;
    const bool endsWithResults =
        lastLevel % LevelDesigner::kLevelsPerChapter == 0; // a chapter's last level opens the results
    auto ended = [&](const LevelReport& l) {
        report.levels.push_back(l);
        if (onLevel) {
            onLevel(l);
        }
    };

    if (!settings.enteredFromHome) {
        // Straight into the level, past the level select: it opens no level that was not open.
        LevelProgress::EnterByJump(settings.firstLevel);
        if (!StartBattle(settings.firstLevel)) {
            report.error =
                "there is no battle scene to start level " + std::to_string(settings.firstLevel) + " in";
            return report;
        }
    }
    auto money = [] { return PlayerModel::self ? PlayerModel::self->money : 0; };
    const int moneyAtStart = money();
    // Built after the battle is entered, because it subscribes once, in its constructor, and only
    // if the notification center exists by then.
    LevelWatch watch(rt);
    BattlePilot battle;
    ScreenPilot screens;
    screens.results().watchAdverts = settings.watchAdverts;
    // During a replay the pilots' presses go to an input nobody reads.
    engine::Input unread;
    engine::Input& finger = settings.replaying ? unread : rt.input();
    engine::Scene& scene = rt.scene();
    const double startSim = scene.time().time();
    double loadedAt = -1; // the StartTime of the level being watched
    for (int frame = 0;; ++frame) {
        // Tested before the frame is played: a limit of 100 steps frames 0 to 99 and stops here at
        // 100.
        if (settings.maxFrames > 0 && frame >= settings.maxFrames) {
            report.error = fmt::format("stopped after {} frames", frame);
            break;
        }
        // Measured on the game's clock, so a slow machine does not cut a run short.
        if (scene.time().time() - startSim > settings.maxSimSeconds) {
            report.error =
                fmt::format("no end after {:.0f} s of game time (level {}, group {})", settings.maxSimSeconds,
                            watch.level(), LevelDesigner::self ? LevelDesigner::self->levelGroup : 0);
            break;
        }
        // Read again every frame, since a step can remove the loader.
        LevelDesigner* level = LevelDesigner::self;
        if (!level) {
            report.error = "the level loader went away";
            break;
        }
        // A level was loaded: a new one starts (the one before it, if any, was won).
        if (level->StartTime != loadedAt && level->loadError.empty() && level->maxLevelGroup > 0 &&
            Player::self && Player::self->gameObject().activeSelf()) {
            if (watch.active()) {
                ended(watch.finish("won", true));
            }
            loadedAt = level->StartTime;
            // Leaves the result at "unfinished" with no error, which the check after the loop
            // turns into "won".
            if (level->LevelID > lastLevel) {
                break; // the levels asked for are played
            }
            watch.begin(level->LevelID);
        }
        if (!level->loadError.empty() && !watch.active()) {
            report.error = "level " + std::to_string(level->LevelID) + " did not load: " + level->loadError;
            break;
        }
        const ScreenPilot::Result screen = screens.Act(finger);
        if (screen == ScreenPilot::Result::Results || screen == ScreenPilot::Result::BattleOver) {
            const bool won = GameManger::outcome == BattleOutcome::Won;
            // The results can stay up for many frames; the level is active only on the first of
            // them, so it is reported once.
            if (watch.active()) {
                ended(watch.finish(won ? "won" : "lost", won));
            }
            report.result = won ? "won" : "lost";
            if (screen == ScreenPilot::Result::BattleOver) {
                report.home = true;
                // The gain in balance since the run began: 500 at the start and 620 now makes 120
                // paid.
                report.coins_paid = money() - moneyAtStart;
                report.coins_not_saved =
                    PlayerDataModule::WhyNotSaved(PlayerModelKey(PlayerPrefabData::money));
                break;
            }
            if (!settings.autoplay) {
                break; // nobody collects the results
            }
        }
        // A run that stops inside a chapter ends where its last level's end is reached.
        if (!endsWithResults && watch.active() && watch.level() == lastLevel && levelEndReached()) {
            ended(watch.finish("won", true));
            report.result = "won";
            break;
        }
        if (settings.replaying) {
            // Clears the pilots' presses each frame, so that they do not carry over into the next
            // one.
            unread.reset();
        } else if (screen == ScreenPilot::Result::Clear && settings.autoplay) {
            battle.Act(scene, finger);
        } else {
            // Lets go while a screen is in the way or nobody plays, so that a press begun in the
            // fight is not held across it.
            battle.Release(finger);
        }
        // The step comes after the pilots, so that it sees this frame's input, and before
        // observe(), which reads what the step changed.
        rt.step();
        watch.observe();
    }
    // Only the break on a level past the last one gets here with both conditions true.
    if (report.error.empty() && report.result == "unfinished") {
        report.result = "won"; // every level asked for reached its end
    }
    // A level cut off by an error is still reported, with the groups cleared so far. If the
    // results were already in, the watch is inactive and the result stays beside the error.
    if (!report.error.empty() && watch.active()) {
        ended(watch.finish("unfinished", false));
    }
    return report;
}

} // namespace game
