/*
 * Simulates a person who opens the game a few times a day until the requested chapters are played.
 * PlayVisits runs one loop per visit: it builds a fresh runtime and start scene at the visit's
 * time, hands the remaining chapters to PlayChaptersFromHome, reads the clock back, releases the
 * game and asks NextVisit when to return. A CoinTally listens to coin reports throughout and sorts
 * them into the report's running totals. Time is carried in UTC and shifted by the local offset
 * for calendar days, visit times and text. The finished report is then turned into JSON and
 * terminal lines.
 */
#include "game/app/VisitRun.h"

#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/TallyManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <memory>

namespace game {

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// A person opens the game at least this long after closing it.
constexpr auto kAwayAtLeast = hours(1);
// A run that needs more visits than this per chapter has stopped making progress.
constexpr int kVisitsPerChapterAtMost = 12;

std::string localText(engine::SystemTime local) {
    return DateTimeTool::DateTimeToString(DateTime::FromTimePoint(local), "yyyy-MM-dd HH:mm");
}

// Whole days since the epoch. The caller adds the local offset first, so the number changes at
// local midnight, not at UTC midnight.
int64_t dayOf(engine::SystemTime local) {
    return std::chrono::floor<std::chrono::days>(local).time_since_epoch().count();
}

// The value of `name` in a "name=value&name=value" field text; 0 when it is absent or not a number.
int field(const std::string& part, std::string_view name) {
    size_t at = 0;
    while (at < part.size()) {
        // The last pair has no '&' after it: find then gives npos, which min cuts to the text's
        // length, and the next `at` lies past the end and stops the loop.
        const size_t end = std::min(part.find('&', at), part.size());
        const std::string_view pair(part.data() + at, end - at);
        // The '=' must follow the name directly, so "coin" does not match "coin_num=5". The strict
        // size test keeps pair[name.size()] in range.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
            int value = 0;
            const std::string_view digits = pair.substr(name.size() + 1);
            // With no leading digits, or a number too large for int, from_chars leaves `value` at
            // 0. For "scenes=3&coin_num=250" and the name "coin_num", the first pair ends at 8,
            // the second starts at 9 and 250 is returned.
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
            return value;
        }
        at = end + 1;
    }
    return 0;
}

// The coin reports of a run, counted for as long as it lasts.
class CoinTally {
public:
    // The listener holds a reference to `coins`, so the counters must outlive this object.
    explicit CoinTally(CoinsBySource& coins) {
        TallyManager::SetListener([&coins](const std::string& table, const std::string& part) {
            if (table == TallyManager::voltarro_coin) {
                coins.Count(part);
            }
        });
    }
    // An empty listener takes over, so no later report writes to counters that are gone. Copying
    // is disabled because the copy's destructor would end the count early.
    ~CoinTally() { TallyManager::SetListener({}); }
    CoinTally(const CoinTally&) = delete;
    CoinTally& operator=(const CoinTally&) = delete;
};

} // namespace

// Adds one report to the total its source belongs to. Amounts are added as reported, with the same
// sign for income and spending, and a report without coin_num adds 0.
void CoinsBySource::Count(const std::string& part) {
    const int coins = field(part, "coin_num");
    switch (static_cast<MoneyEnum>(field(part, "scenes"))) {
    case MoneyEnum::FinishGame:
        battles += coins;
        break;
    case MoneyEnum::LixianReward:
        timedReward += coins;
        break;
    case MoneyEnum::Ads:
        adverts += coins;
        break;
    case MoneyEnum::Purchase:
    case MoneyEnum::week:
        purchases += coins;
        break;
    case MoneyEnum::Spirit:
        spentOnStamina += coins;
        break;
    case MoneyEnum::Talent:
    case MoneyEnum::Weapon:
    case MoneyEnum::weaponskill:
    case MoneyEnum::bulletproofskill:
        spentOnUpgrades += coins;
        break;
    default:
        break; // the balance reported at start-up is no change
    }
}

std::vector<minutes> VisitTimes(int perDay) {
    // One visit has no interval to spread, and the division by perDay - 1 below would be by zero.
    // Zero and negative counts also give noon.
    if (perDay <= 1) {
        return {hours(12)};
    }
    std::vector<minutes> times;
    const minutes first = hours(8), last = hours(18);
    for (int i = 0; i < perDay; ++i) {
        // Multiplying before dividing keeps whole-minute precision and makes the last visit land
        // exactly on 18:00. Four visits split 600 minutes into steps of 200: 08:00, 11:20, 14:40,
        // 18:00. The times ascend, which NextVisit relies on.
        times.push_back(first + (last - first) * i / (perDay - 1));
    }
    return times;
}

engine::SystemTime NextVisit(engine::SystemTime closedLocal, int perDay) {
    const engine::SystemTime earliest = closedLocal + kAwayAtLeast;
    // The day is taken from `earliest`, not from the closing time: a game closed at 23:30 may be
    // opened from 00:30, so the search begins on the following day.
    const auto today = std::chrono::floor<std::chrono::days>(earliest);
    for (int day = 0;; ++day) {
        // With three visits a day, closing at 12:30 rules out 08:00 and 13:00 and gives 18:00;
        // closing at 17:30 gives 08:00 on the next day. The search ends by the second day at the
        // latest, since all its times lie after `earliest`.
        for (const minutes at : VisitTimes(perDay)) {
            const engine::SystemTime t = today + std::chrono::days(day) + at;
            if (t >= earliest) {
                return t;
            }
        }
    }
}

std::string VisitsReport::ToJson() const {
    // Extends the loop report's own JSON object, so the visit keys stand beside the loop's keys at
    // the top level.
    nlohmann::json j = nlohmann::json::parse(loop.ToJson());
    j["days"] = days;
    j["visits"] = nlohmann::json::array();
    for (const Visit& v : visits) {
        j["visits"].push_back({{"visit", v.number},
                               {"day", v.day},
                               {"opened", v.openedAt},
                               {"closed", v.closedAt},
                               {"stamina_at_start", v.staminaAtStart},
                               {"coins_at_start", v.coinsAtStart},
                               {"chapters", v.chapters},
                               {"stamina_adverts", v.staminaAdverts},
                               {"refills_bought", v.refillsBought},
                               {"timed_reward", v.timedReward},
                               {"closed_because", v.closedBecause}});
    }
    j["coins_by_source"] = {{"battles", coins.battles},
                            {"timed_reward", coins.timedReward},
                            {"adverts", coins.adverts},
                            {"purchases", coins.purchases}};
    j["coins_spent"] = {{"stamina", coins.spentOnStamina}, {"upgrades", coins.spentOnUpgrades}};
    return j.dump(2);
}

std::string VisitOpenedLine(const Visit& v) {
    return fmt::format("visit {}, day {}, {}: stamina {}/4, {} coins", v.number, v.day, v.openedAt,
                       v.staminaAtStart, v.coinsAtStart);
}

std::string VisitClosedLine(const Visit& v) {
    // closedAt ends in "HH:mm", so its last five characters are the time alone. It must be filled
    // in before this call: on a shorter text the unsigned subtraction would wrap and substr would
    // throw.
    return fmt::format(
        "visit {} closed at {} after {} chapter{} ({} stamina advert{}, {} refill{} bought, {} coins "
        "of timed reward): {}",
        v.number, v.closedAt.substr(v.closedAt.size() - 5), v.chapters, v.chapters == 1 ? "" : "s",
        v.staminaAdverts, v.staminaAdverts == 1 ? "" : "s", v.refillsBought, v.refillsBought == 1 ? "" : "s",
        v.timedReward, v.closedBecause);
}

std::string VisitsLine(const VisitsReport& r) {
    const size_t chapters = r.loop.chapters.size();
    return fmt::format(
        "played {} chapter{} over {} visit{} on {} day{}; coins in: battles {}, timed reward {}, "
        "adverts {}, purchases {}; coins out: stamina {}, upgrades {}",
        chapters, chapters == 1 ? "" : "s", r.visits.size(), r.visits.size() == 1 ? "" : "s", r.days,
        r.days == 1 ? "" : "s", r.coins.battles, r.coins.timedReward, r.coins.adverts, r.coins.purchases,
        r.coins.spentOnStamina, r.coins.spentOnUpgrades);
}

// Calls onOpened before a visit's play, onLevel and onChapter during it, and onClosed once its
// totals are complete. An empty onOpened, onChapter or onClosed is skipped.
VisitsReport PlayVisits(const VisitSettings& s, const std::function<void(const LevelReport&)>& onLevel,
                        const std::function<void(const LoopChapter&)>& onChapter,
                        const std::function<void(const Visit&)>& onOpened,
                        const std::function<void(const Visit&)>& onClosed) {
    VisitsReport report;
    // Declared after `report`, so it is destroyed first and the listener never outlives the
    // counters.
    const CoinTally tally(report.coins);
    engine::SystemTime utc = s.startUtc;
    const int64_t firstDay = dayOf(utc + s.localOffset);
    int remaining = s.chapters;
    // Five chapters allow 60 visits; needing a 61st ends the run with an error instead of looping
    // without progress.
    const int visitsAtMost = kVisitsPerChapterAtMost * std::max(1, s.chapters);
    for (int n = 1; remaining > 0; ++n) {
        if (n > visitsAtMost) {
            report.loop.error = fmt::format("{} visits did not play {} chapters", visitsAtMost, s.chapters);
            break;
        }
        Visit v;
        v.number = n;
        // Counts calendar days, not 24-hour spans: after a first visit at 23:30, one at 08:00 the
        // next morning is already day 2.
        v.day = static_cast<int>(dayOf(utc + s.localOffset) - firstDay) + 1;
        // Leaves before the visit is built or recorded and sets no error, so report.days stays at
        // the last visit played.
        if (s.days > 0 && v.day > s.days) {
            break; // the days asked for are over
        }
        v.openedAt = localText(utc + s.localOffset);
        const int rewardBefore = report.coins.timedReward;
        // Declared outside the block because it is read after the runtime has been destroyed.
        HomeLoopReport part;
        {
            engine::RuntimeOptions options = s.runtime;
            // Each visit draws differently yet repeatably: from seed 100, visit 1 uses 100 and
            // visit 3 uses 102.
            options.seed = s.runtime.seed + static_cast<uint64_t>(n - 1);
            engine::Runtime rt(options);
            // Set before the scene is built, so start-up already sees the visit's time.
            rt.device().setClock(std::make_unique<engine::SimulatedClock>(utc, s.localOffset));
            BuildStartScene(rt);
            rt.step(); // the home screen opens, with what came back while the game was closed
            v.staminaAtStart = PlayerModel::self ? PlayerModel::self->spirit : 0;
            v.coinsAtStart = PlayerModel::self ? PlayerModel::self->money : 0;
            if (onOpened) {
                onOpened(v);
            }
            // The chapters are the run's: they carry its seed, whichever visit's draws they used.
            // Purchases count the battles of the whole run, not of this visit.
            const int battlesBefore = static_cast<int>(report.loop.chapters.size());
            HomeSpending spending = s.spending;
            // Replaces the callback in a copy of the settings, so the caller's own stays
            // reachable. With 4 chapters recorded before this visit, a purchase after its battle 2
            // is stored and passed on as after battle 6.
            spending.onPurchase = [&](const LoopPurchase& p) {
                LoopPurchase counted = p;
                counted.afterBattle += battlesBefore;
                report.loop.purchases.push_back(counted);
                if (s.spending.onPurchase) {
                    s.spending.onPurchase(counted);
                }
            };
            part = PlayChaptersFromHome(
                rt, remaining, s.battle, onLevel,
                [&](const LoopChapter& c) {
                    LoopChapter shown = c;
                    shown.battle.seed = s.runtime.seed;
                    if (onChapter) {
                        onChapter(shown);
                    }
                },
                spending);
            report.loop.spent = s.spending.enabled;
            report.loop.levels = part.levels;
            // Play has moved the clock on. It must be read while the device still exists, as the
            // closing time and the next visit are worked out from it.
            utc = rt.device().utcNow();
            // The person closes the game.
            ReleaseGameProcess(&rt);
        }
        v.closedAt = localText(utc + s.localOffset);
        v.chapters = static_cast<int>(part.chapters.size());
        v.staminaAdverts = part.staminaAdverts;
        v.refillsBought = part.refillsBought;
        // The tally runs over all visits, so this visit's share is a difference: 300 before and
        // 450 after give 150.
        v.timedReward = report.coins.timedReward - rewardBefore;
        remaining -= v.chapters;
        for (LoopChapter& c : part.chapters) {
            // onChapter changed only its own copy, so the stored chapters need the run's seed as
            // well.
            c.battle.seed = s.runtime.seed;
            report.loop.chapters.push_back(std::move(c));
        }
        // The order matters: an error wins even if the last chapter was played. No chapter despite
        // stamina counts as a failure, while no chapter with 0 stamina is an ordinary close.
        if (!part.error.empty()) {
            report.loop.error = fmt::format("visit {}: {}", n, part.error);
            v.closedBecause = "stopped: " + part.error;
        } else if (remaining <= 0) {
            v.closedBecause = "every chapter played";
        } else if (v.chapters == 0 && v.staminaAtStart > 0) {
            report.loop.error =
                fmt::format("visit {} began with {} stamina and played no chapter", n, v.staminaAtStart);
            v.closedBecause = "stopped: nothing played";
        } else {
            v.closedBecause = "out of stamina";
        }
        // Recorded before the error check below, so a visit that failed also appears in the report
        // and reaches onClosed.
        report.visits.push_back(v);
        report.days = v.day;
        if (onClosed) {
            onClosed(v);
        }
        if (!report.loop.error.empty()) {
            break;
        }
        // NextVisit works in local time, so the offset is added going in and taken off coming out.
        // At an offset of two hours and three visits, closing at 10:30 UTC is 12:30 local; the
        // next visit is 18:00 local, 16:00 UTC.
        utc = NextVisit(utc + s.localOffset, s.visitsPerDay) - s.localOffset;
    }
    return report;
}

} // namespace game
