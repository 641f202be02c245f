#pragma once

#include "engine/app/Runtime.h"
#include "engine/device/Device.h"
#include "game/app/HomeLoopRun.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace game {

// The coins that came in and went out, by source, as the game reported each change.
struct CoinsBySource {
    int battles = 0;     // the battles' pay-outs, doubled ones included
    int timedReward = 0; // the timed reward, doubled ones included
    int adverts = 0;     // the coin shop's free-coin adverts
    int purchases = 0;   // coin packs and the weekly pack
    int spentOnStamina = 0;
    int spentOnUpgrades = 0; // skills, guns and armour

    // Counts one coin report's field text ("scenes={source}&coin_num={coins}").
    void Count(const std::string& part);
};

// One time the person opened the game.
struct Visit {
    int number = 0;       // from 1
    int day = 0;          // calendar day of the run, from 1
    std::string openedAt; // local "yyyy-MM-dd HH:mm"
    std::string closedAt;
    int staminaAtStart = 0; // after the points that came back while the game was closed
    int coinsAtStart = 0;
    int chapters = 0;
    int staminaAdverts = 0;
    int refillsBought = 0;
    int timedReward = 0; // coins claimed from the timed reward
    std::string closedBecause;
};

struct VisitsReport {
    HomeLoopReport loop; // every chapter played, in order, and why the run stopped early
    std::vector<Visit> visits;
    int days = 0; // calendar days from the first visit to the last
    CoinsBySource coins;

    bool reachedEnd() const { return loop.reachedEnd(); }
    std::string ToJson() const;
};

struct VisitSettings {
    engine::RuntimeOptions runtime; // of the first visit; each later one adds its number to the seed
    engine::SystemTime startUtc;    // when the person first opens the game
    std::chrono::seconds localOffset{0};
    int chapters = 1;
    int visitsPerDay = 3;
    int days = 0; // the run also ends before the first visit of day `days` + 1 (0: it does not)
    BattleRunSettings battle;
    HomeSpending spending; // what the person does with the coins on the home screen
};

// The times of day at which the person opens the game: `perDay` visits evenly spread from 08:00 to
// 18:00 (morning, midday and evening for three), or noon for one.
std::vector<std::chrono::minutes> VisitTimes(int perDay);
// The first of those times at least an hour after the game was closed at `closedLocal`.
engine::SystemTime NextVisit(engine::SystemTime closedLocal, int perDay);

// Plays `chapters` chapters the way a person would over the days: each visit is a fresh start of
// the game on the same data folder, with the phone's clock moved on to the visit's time; the person
// plays while there is stamina (and takes the advert or a refill it can afford when there is none),
// claims the timed reward when it is offered, and otherwise closes the game until the next visit.
// Closing is a real quit: the runtime and everything the game keeps in the process are released.
VisitsReport PlayVisits(const VisitSettings& settings,
                        const std::function<void(const LevelReport&)>& onLevel = {},
                        const std::function<void(const LoopChapter&)>& onChapter = {},
                        const std::function<void(const Visit&)>& onOpened = {},
                        const std::function<void(const Visit&)>& onClosed = {});

// The terminal lines of a visit's opening and closing, and of the whole run.
std::string VisitOpenedLine(const Visit& v);
std::string VisitClosedLine(const Visit& v);
std::string VisitsLine(const VisitsReport& r);

} // namespace game
