/*
 * Plays chapters from the home screen by injecting presses and stepping the runtime frame by
 * frame, and gathers what happened into a report. PlayChaptersFromHome runs the loop:
 * pressStartOnHome brings up a battle, PlayBattle plays it, then the saved coins and the open
 * chapters are read back; after a run that reached its end, spendOnHome spends once more. One
 * HomePilot, ResultsPilot and Presser serve the entire loop, so their counts and a half-finished
 * press carry over between steps. The remaining functions turn the report into JSON and terminal
 * lines.
 */
#include "game/app/HomeLoopRun.h"

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "game/autopilot/HomePilot.h"
#include "game/autopilot/ResultsPilot.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/PowerItem.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// A person's presses on the screens after a battle: down on one frame, up on the next.
class Presser {
public:
    // Keeps the position, not the object, so the release lands where the press did even if the
    // target moved in between. Call it once feed has returned false; a new press during an old one
    // can lose the old one's release.
    void press(const engine::GameObject& target) {
        m_at = CentreOf(target);
        m_phase = 2;
    }
    // Feeds the next half of a press; false when no press is under way.
    bool feed(engine::Input& input) {
        // A press set in frame 10 goes down in frame 11 (phase 2 to 1) and up in frame 12 (1 to
        // 0); in frame 13 feed returns false and the pilots are asked again.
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

// Three minutes of game time to visit the shop (five adverts of five seconds and their loading),
// then find and press start.
constexpr int kHomeFrames = 60 * 180;
// Spending has its own allowance: each power-up's highlight run takes 3.75 s of game time.
constexpr int kSpendFrames = 60 * 60 * 20;
// The last visit's spending ends when the home screen stays covered this long.
constexpr int kCoveredFrames = 60 * 10;

// Steps frames on the home screen until start is pressed and the battle has taken the screen; the
// pilot spends the coins first. Empty when the battle began; `outOfStamina` when the person had no
// stamina and took no refill.
std::string pressStartOnHome(engine::Runtime& rt, HomePilot& home, ResultsPilot& leftovers, Presser& finger,
                             bool& outOfStamina) {
    bool pressed = false;
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    int spendFrames = 0;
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
                // After start was pressed the home pilot keeps being called even when the results
                // pilot no longer reports Home, until the home screen has closed or the frames run
                // out.
                switch (home.Act(rt.input())) {
                case HomePilot::Result::Started:
                    pressed = true;
                    break;
                case HomePilot::Result::NoStamina:
                    outOfStamina = true;
                    // An empty text here does not mean that a battle began, so the caller has to
                    // look at outOfStamina before it goes on.
                    return {};
                case HomePilot::Result::Stuck:
                    return "the home screen did not react: " + home.lastAction();
                case HomePilot::Result::Spending:
                    // Cancels the loop's own increment for the first 71,999 spending frames; from
                    // the 72,000th on they count against kHomeFrames, so a pilot that keeps on
                    // spending cannot hold the loop forever.
                    if (++spendFrames < kSpendFrames) {
                        --frame; // buying does not use up the time to find start
                    }
                    break;
                case HomePilot::Result::NotHome:
                case HomePilot::Result::Busy:
                    break;
                }
            }
        }
        rt.step();
    }
    return pressed ? "start was pressed but the battle never began" : "the level select was never ready";
}

// Steps frames on the home screen until the pilot has spent what it will on this visit.
void spendOnHome(engine::Runtime& rt, HomePilot& home, ResultsPilot& leftovers, Presser& finger) {
    // Counts Waiting answers of the spending pilot. A different answer sets it back to 0, so 599
    // Waiting frames and then one other start the ten seconds afresh; frames that feed a press
    // leave it as it is.
    int covered = 0;
    for (int frame = 0; frame < kSpendFrames && covered < kCoveredFrames; ++frame) {
        if (!finger.feed(rt.input())) {
            const ResultsPilot::Step step = leftovers.Next(true);
            if (step.state == ResultsPilot::State::Press && step.target) {
                finger.press(*step.target);
            } else if (step.state == ResultsPilot::State::Home) {
                // Asks the spending pilot directly, because home.Act can also press start and
                // would open another battle.
                const SpendPilot::Result r = home.spending().Act(rt.input());
                if (r == SpendPilot::Result::Done) {
                    return;
                }
                covered = r == SpendPilot::Result::Waiting ? covered + 1 : 0;
            }
        }
        rt.step();
    }
}

nlohmann::json purchaseJson(const LoopPurchase& p) {
    return {{"after_battle", p.afterBattle},
            {"what", p.purchase.what},
            {"level", p.purchase.level},
            {"price", p.purchase.price},
            {"coins_left", p.purchase.coinsLeft}};
}

} // namespace

UpgradeLevels CurrentUpgradeLevels() {
    UpgradeLevels l;
    if (PlayerModel::self) {
        l.upgradesBought = PlayerModel::self->SkillPoint;
        l.gunId = PlayerModel::self->currentGunID;
        for (int i = 0; i < kSkillTileCount; ++i) {
            l.skills.emplace_back(std::string(SkillTileAt(i).title),
                                  PlayerModel::self->Counter(SkillTileAt(i).skill));
        }
    }
    // Needs gunId from the block above; without a player model the default gun id is looked up and
    // the skill list stays empty.
    l.gunLevel = GearLevels::GunLevel(l.gunId);
    l.armourLevel = GearLevels::ArmourLevel();
    return l;
}

std::string HomeLoopReport::ToJson() const {
    nlohmann::json j;
    j["chapters"] = nlohmann::json::array();
    for (const LoopChapter& c : chapters) {
        // The battle's JSON text is parsed back so that the home figures land in the same object
        // as the battle's own.
        nlohmann::json one = nlohmann::json::parse(c.battle.ToJson());
        one["coins_stored"] = c.coinsStored;
        one["saved"] = c.notSaved.empty();
        one["highest_level"] = c.highestLevel;
        one["open_card"] = c.openCard;
        one["shop_adverts"] = c.shopAdverts;
        one["shop_purchases"] = c.shopPurchases;
        j["chapters"].push_back(std::move(one));
    }
    j["spend"] = spent ? "upgrades" : "none";
    j["purchases"] = nlohmann::json::array();
    for (const LoopPurchase& p : purchases) {
        j["purchases"].push_back(purchaseJson(p));
    }
    nlohmann::json skills = nlohmann::json::object();
    for (const auto& [name, level] : levels.skills) {
        // Object keys come out sorted by name here, while LevelsLine keeps the tile order.
        skills[name] = level;
    }
    j["final_levels"] = {{"upgrades_bought", levels.upgradesBought},
                         {"skills", skills},
                         {"gun_id", levels.gunId},
                         {"gun_level", levels.gunLevel},
                         {"armour_level", levels.armourLevel}};
    // Running out of stamina sets no error text, so a run cut short that way has no error key,
    // just fewer chapters than asked for.
    if (!error.empty()) {
        j["error"] = error;
    }
    return j.dump(2);
}

std::string LevelsLine(const HomeLoopReport& r) {
    std::string skills;
    for (const auto& [name, level] : r.levels.skills) {
        skills += fmt::format("{}{} {}", skills.empty() ? "" : ", ", name, level);
    }
    return fmt::format("{} purchase{}; {} upgrades bought ({}), gun {} at level {}, armour at level {}",
                       r.purchases.size(), r.purchases.size() == 1 ? "" : "s", r.levels.upgradesBought,
                       skills, r.levels.gunId, r.levels.gunLevel, r.levels.armourLevel);
}

std::string PurchaseLine(const Purchase& p) {
    // The widths are minimums that line up successive purchases; a name longer than 12 characters
    // is printed whole and pushes the rest to the right.
    return fmt::format("buy   {:<12} to level {:>3}  for {:>6} coins, {:>6} left", p.what, p.level, p.price,
                       p.coinsLeft);
}

std::string HomeLine(const LoopChapter& c) {
    // openCard counts from 0, so 2 reads as chapters 1 to 3 open. When saving failed, the coins in
    // memory are shown instead of the stored ones, together with the reason.
    std::string line =
        c.notSaved.empty()
            ? fmt::format("home: {} coins saved, highest level {}, chapters 1 to {} open", c.coinsStored,
                          c.highestLevel, c.openCard + 1)
            : fmt::format("home: {} coins, highest level {}, chapters 1 to {} open, not saved ({})",
                          c.coinsHeld, c.highestLevel, c.openCard + 1, c.notSaved);
    if (c.shopAdverts > 0 || c.shopPurchases > 0) {
        line += fmt::format("; in the shop before the chapter: {} free-coin advert{}, {} purchase{}",
                            c.shopAdverts, c.shopAdverts == 1 ? "" : "s", c.shopPurchases,
                            c.shopPurchases == 1 ? "" : "s");
    }
    return line;
}

HomeLoopReport PlayChaptersFromHome(engine::Runtime& rt, int count, const BattleRunSettings& settings,
                                    const std::function<void(const LevelReport&)>& onLevel,
                                    const std::function<void(const LoopChapter&)>& onChapter,
                                    const HomeSpending& spending) {
    HomeLoopReport report;
    report.spent = spending.enabled;
    HomePilot home;
    home.shop().watchAdverts = settings.watchAdverts;
    home.shop().acceptPurchases = settings.acceptPurchases;
    home.offers().watchAdverts = settings.watchAdverts;
    ResultsPilot results;
    results.watchAdverts = settings.watchAdverts;
    Presser finger;
    int battles = 0;
    home.spending().enabled = spending.enabled;
    home.spending().onPurchase = [&](const Purchase& p) {
        // The count is that of the battles played so far, 0 for a purchase before the first. The
        // caller then gets a reference into the vector, which a later purchase can invalidate, so
        // it must copy what it wants to keep.
        report.purchases.push_back({p, battles});
        if (spending.onPurchase) {
            spending.onPurchase(report.purchases.back());
        }
    };
    for (int i = 0; i < count; ++i) {
        // The shop's counters run on over the whole loop, so a chapter's share is the difference:
        // 3 adverts before and 5 after the home screen give 2.
        const int advertsBefore = home.shop().advertsWatched();
        const int purchasesBefore = home.shop().purchasesMade();
        if (std::string why = pressStartOnHome(rt, home, results, finger, report.outOfStamina);
            !why.empty()) {
            report.error = fmt::format("chapter {} of {}: {}", i + 1, count, why);
            break;
        }
        // No stamina is an ordinary end: no error is set and the chapters played so far stay in
        // the report.
        if (report.outOfStamina) {
            break;
        }
        BattleRunSettings battle = settings;
        battle.enteredFromHome = true;
        // chosenChapter counts from 0: with five levels a chapter, index 2 starts at level 11 and
        // the battle runs through level 15.
        battle.firstLevel = home.chosenChapter() * LevelDesigner::kLevelsPerChapter + 1;
        battle.levelCount = 5;
        LoopChapter chapter;
        chapter.shopAdverts = home.shop().advertsWatched() - advertsBefore;
        chapter.shopPurchases = home.shop().purchasesMade() - purchasesBefore;
        chapter.battle = PlayBattle(rt, battle, onLevel);
        // Set after PlayBattle, whose result replaces the entire battle report.
        chapter.battle.chapter = home.chosenChapter() + 1;
        ++battles;
        if (!chapter.battle.reachedEnd()) {
            report.error = fmt::format("chapter {} did not reach its end: {}", chapter.battle.chapter,
                                       chapter.battle.error);
            // The failed chapter stays in the report with what its battle reached, but onChapter
            // is not called for it.
            report.chapters.push_back(std::move(chapter));
            break;
        }
        if (!chapter.battle.home) {
            report.error = fmt::format("chapter {}: the results did not lead back to the home screen",
                                       chapter.battle.chapter);
            report.chapters.push_back(std::move(chapter));
            break;
        }
        chapter.coinsStored = PlayerDataModule::GetInt(PlayerModelKey(PlayerPrefabData::money),
                                                       PlayerModel::self ? PlayerModel::self->money : 0);
        chapter.notSaved = PlayerDataModule::WhyNotSaved(PlayerModelKey(PlayerPrefabData::money));
        // The coins' reason wins; the highest level is asked about when the coins gave none, so an
        // empty notSaved means neither key reported a problem.
        if (chapter.notSaved.empty()) {
            chapter.notSaved =
                PlayerDataModule::WhyNotSaved(ToString(PlayerDataKey::player_max_level_11_18_1));
        }
        chapter.coinsHeld = PlayerModel::self ? PlayerModel::self->money : chapter.coinsStored;
        chapter.highestLevel = HomeKit::MaxLevel();
        chapter.openCard = HomeKit::HighestOpenCard(chapter.highestLevel, 6);
        if (onChapter) {
            // Called before the move below, which can leave chapter without its contents.
            onChapter(chapter);
        }
        report.chapters.push_back(std::move(chapter));
    }
    report.staminaAdverts = home.offers().staminaAdverts();
    report.refillsBought = home.offers().refillsBought();
    // Purchases made here go through the same callback and carry the full battle count.
    if (report.reachedEnd()) {
        // After the last battle too, the coins go where they buy the most.
        spendOnHome(rt, home, results, finger);
    }
    // Read last, so the levels include the final spending; after an early stop they show the state
    // at that point.
    report.levels = CurrentUpgradeLevels();
    return report;
}

} // namespace game
