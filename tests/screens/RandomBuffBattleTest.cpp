#include "support/StartSceneFixture.h"

#include "engine/ui/Widgets.h"
#include "game/battle/BattleRig.h"
#include "game/bullets/BloodText.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/HealthBar.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/screens/battle/RandomBuffView.h"
#include "game/services/SDKManager.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/SdkMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::RandomBuff;
using game::ViewNames;

// What the player saw in the level after the offer, with the finger held down.
struct Fight {
    std::vector<int> shotFrames;   // frames on which the gun fired at a robot
    std::vector<int> robotNumbers; // ordinary damage numbers over robots
    int critNumbers = 0;           // emphasised (double-damage) numbers over robots
    std::vector<int> damageTaken;  // health the player lost to each robot hit
    int healthAtStart = 0;         // the player's health when the level began
    int maxHp = 0;
    float barFull = 0; // the player's health bar at full
};

// The most frequent value (the smallest among equals); 0 for none.
int mostFrequent(const std::vector<int>& values) {
    std::map<int, int> count;
    for (int v : values) {
        ++count[v];
    }
    int best = 0, seen = 0;
    for (auto [v, n] : count) {
        if (n > seen) {
            best = v;
            seen = n;
        }
    }
    return best;
}

std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> out;
    for (size_t i = 1; i < frames.size(); ++i) {
        out.push_back(frames[i] - frames[i - 1]);
    }
    return out;
}

// A battle from level 6 (chapter 2, where every bonus can be offered): its groups are cleared by
// hand, the offer at the level's end has `bonus` on offer and is taken for a watched advert or
// declined, and level 7 is fought with the finger held down.
class BuffBattle : public testing_support::StartSceneFixture {
public:
    BuffBattle() {
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
        boot();
        runtime->step();
    }
    ~BuffBattle() { quit(); }

    Fight Play(int bonus, bool take, bool invincibleInFight) {
        Fight fight;
        EXPECT_TRUE(game::StartBattle(6));
        if (!stepUntil([] { return game::Player::self->gameObject().activeSelf(); }, 3)) {
            ADD_FAILURE() << "the battle never began";
            return fight;
        }
        game::Player& p = *game::Player::self;
        p.Bug = true; // nothing hurts the player on the way to the offer
        auto& views = game::Singleton<game::ViewModuleManager>::GetSingleton();
        auto* offer = views.GetViewModule<game::RandomBuffView>(ViewNames::RandomBuffView);
        offer->BuffList = {bonus};
        // Each group falls once the player is in cover, until the level's end brings the offer.
        const bool offered = stepUntil(
            [&] {
                if (p.mState == game::StateStype::Dun) {
                    for (const auto& ref : game::AIManager::self->roobtList) {
                        if (game::RobotBase* r = ref.get(); r && r->mState != game::StateStype::Death) {
                            r->Health = 0;
                        }
                    }
                }
                return views.IsOpened(ViewNames::RandomBuffView);
            },
            240);
        if (!offered) {
            ADD_FAILURE() << "no offer at the end of level 6";
            return fight;
        }
        EXPECT_TRUE(game::SDKManager::IsRewardedVideoReady());
        if (take) {
            testing_support::tapButton(*runtime, offer->adBtn);
            sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
            if (!ad) {
                ADD_FAILURE() << "the advert did not play";
                return fight;
            }
            runtime->stepSeconds(5.5f);
            testing_support::tapButton(*runtime, ad->closeButton());
            EXPECT_EQ(offer->Granted().size(), 1u) << "the bonus is granted";
        } else {
            runtime->stepSeconds(1.7f);
            testing_support::tapButton(*runtime, offer->noThanks);
        }
        EXPECT_FALSE(views.IsOpened(ViewNames::RandomBuffView));

        // Level 7: the player runs to its first cover, then the finger goes down and stays.
        if (!stepUntil(
                [&] { return game::LevelDesigner::self->LevelID == 7 && p.mState == game::StateStype::Dun; },
                30)) {
            ADD_FAILURE() << "level 7 never came";
            return fight;
        }
        p.Bug = false;
        if (invincibleInFight) {
            p.SetBug(1000.0f);
        }
        fight.healthAtStart = p.Health;
        fight.maxHp = p.maxHp;
        fight.barFull = p.healthBar() ? p.healthBar()->GetDefaultHealth() : 0.0f;
        game::NotificationCenter::self->AddObserver<game::LocalMessageType::CC_CHNAGE_ROBOT>(
            this, [&] { fight.shotFrames.push_back(frame); });
        std::set<engine::GameObject*> shown;
        int lastHealth = p.Health;
        const engine::Vec2 finger{360, 700};
        bool down = false;
        for (frame = 0; frame < 8 * 60; ++frame) {
            // The finger goes down, and down again whenever the player is not up (a press made while
            // the level's cover still faded out, or while running to the next group, raises nobody).
            if (!down) {
                runtime->input().injectPointerDown(finger);
                down = true;
            } else if (frame % 20 == 0 && p.mState == game::StateStype::Dun) {
                runtime->input().injectPointerUp(finger);
                down = false;
            }
            runtime->step();
            if (p.Health < lastHealth && !p.isDeath) {
                fight.damageTaken.push_back(lastHealth - p.Health);
            }
            lastHealth = p.Health;
            collectNumbers(shown, fight);
        }
        runtime->input().injectPointerUp(finger);
        game::NotificationCenter::self->RemoveObserver(this, game::LocalMessageType::CC_CHNAGE_ROBOT);
        return fight;
    }

private:
    // The damage numbers that appeared this frame. With the player invincible (the attack and crit
    // fights) every one of them is a robot's.
    static void collectNumbers(std::set<engine::GameObject*>& shown, Fight& fight) {
        auto* numbers = game::BloodTextManager::self;
        std::set<engine::GameObject*> now;
        for (engine::Transform* layer : {numbers->nomal, numbers->Double}) {
            for (engine::Transform* t : layer->children()) {
                engine::GameObject* g = &t->gameObject();
                if (!g->activeInHierarchy()) {
                    continue;
                }
                now.insert(g);
                if (shown.count(g)) {
                    continue;
                }
                const auto* label = g->getComponentInChildren<engine::Text>(true);
                if (!label || label->text().empty() || label->text()[0] != '-') {
                    continue;
                }
                const int value = std::stoi(label->text().substr(1));
                if (layer == numbers->Double) {
                    ++fight.critNumbers;
                } else {
                    fight.robotNumbers.push_back(value);
                }
            }
        }
        shown = std::move(now);
    }

    int frame = 0;
};

Fight play(int bonus, bool take, bool invincible) {
    BuffBattle battle;
    return battle.Play(bonus, take, invincible);
}

TEST(RandomBuffBattle, AttackRaisesEveryOrdinaryDamageNumberByItsValue) {
    const Fight declined = play(RandomBuff::kAtk, false, true);
    const Fight taken = play(RandomBuff::kAtk, true, true);
    ASSERT_FALSE(declined.robotNumbers.empty());
    ASSERT_FALSE(taken.robotNumbers.empty());
    EXPECT_EQ(mostFrequent(taken.robotNumbers), mostFrequent(declined.robotNumbers) + 15)
        << "ATK +15 at level 6 (k = 1)";
}

TEST(RandomBuffBattle, AttackSpeedFiresMoreOftenAndFasterRounds) {
    const Fight declined = play(RandomBuff::kAtkSpeed, false, true);
    const Fight taken = play(RandomBuff::kAtkSpeed, true, true);
    ASSERT_GT(declined.shotFrames.size(), 10u);
    ASSERT_GT(taken.shotFrames.size(), 10u);
    // The rifle fires on every 8th frame; +15 attack speed shortens its interval to 0.13 s: every 7th.
    EXPECT_EQ(mostFrequent(gaps(declined.shotFrames)), 8);
    EXPECT_EQ(mostFrequent(gaps(taken.shotFrames)), 7);
    EXPECT_GT(taken.shotFrames.size(), declined.shotFrames.size());
}

TEST(RandomBuffBattle, CritTurnsAboutOneShotInTenIntoADoubleDamageNumber) {
    const Fight declined = play(RandomBuff::kCrit, false, true);
    const Fight taken = play(RandomBuff::kCrit, true, true);
    ASSERT_GT(taken.shotFrames.size(), 30u);
    EXPECT_EQ(declined.critNumbers, 0) << "no critical chance without upgrades";
    EXPECT_GT(taken.critNumbers, 0);
    EXPECT_LT(taken.critNumbers, static_cast<int>(taken.shotFrames.size()) / 3);
}

TEST(RandomBuffBattle, DefenceTakesItsValueOffEveryRobotHit) {
    const Fight declined = play(RandomBuff::kDef, false, false);
    const Fight taken = play(RandomBuff::kDef, true, false);
    ASSERT_FALSE(declined.damageTaken.empty()) << "the robots hit the risen player";
    ASSERT_FALSE(taken.damageTaken.empty());
    const int usual = mostFrequent(declined.damageTaken);
    EXPECT_EQ(mostFrequent(taken.damageTaken), std::max(usual - 15, 1)) << "DEF +15, at least 1 per hit";
}

TEST(RandomBuffBattle, MaxHpLengthensTheHealthBarAndFillsTheNewPart) {
    const Fight declined = play(RandomBuff::kMaxHp, false, false);
    const Fight taken = play(RandomBuff::kMaxHp, true, false);
    EXPECT_EQ(declined.maxHp, 200);
    EXPECT_EQ(taken.maxHp, 350) << "MaxHp +150 at level 6 (k = 1)";
    EXPECT_FLOAT_EQ(taken.barFull, 350.0f);
    EXPECT_FLOAT_EQ(declined.barFull, 200.0f);
    EXPECT_EQ(taken.healthAtStart, declined.healthAtStart + 150);
}

} // namespace
