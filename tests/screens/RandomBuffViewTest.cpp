/*
 * Checks the sizes, texts and icons of the battle bonuses, then drives the offer screen through
 * whole offers: opened, declined, paid for by an advert, or closed because no bonus is left. A
 * test sets the level, announces the battle's start so that the view refills its list, may then
 * replace that list to fix the draw, and opens the offer. The outcome is read from the recorded
 * reports, the sequence of health-bar switches, the player's battle model and the view's own list
 * of granted bonuses. The last fixture repeats this with simulated adverts in place of hand-fed
 * advert results.
 */
#include "BattleHudFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/frame/NoticeViews.h"
#include "game/level/LevelDesigner.h"
#include "game/screens/battle/RandomBuffView.h"
#include "game/services/SDKManager.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using game::RandomBuff;
using game::RandomBuffView;

TEST(RandomBuff, SizesGrowWithTheChapterAndAttackSpeedStopsAtTwenty) {
    struct Case {
        int level, atk, maxHp, atkSpeed, def;
    };
    // The expected sizes follow 10 + 5k, with k = 0, 0, 1, 2, 4 down the list, and MaxHp is ten
    // times that. At level 23 attack and defence reach 10 + 5 * 4 = 30 while attack speed is held
    // at 20.
    for (const Case c : {Case{1, 10, 100, 10, 10}, Case{4, 10, 100, 10, 10}, Case{6, 15, 150, 15, 15},
                         Case{12, 20, 200, 20, 20}, Case{23, 30, 300, 20, 30}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(game::BuffFor(RandomBuff::kAtk, c.level).value, c.atk);
        EXPECT_EQ(game::BuffFor(RandomBuff::kMaxHp, c.level).value, c.maxHp);
        EXPECT_EQ(game::BuffFor(RandomBuff::kAtkSpeed, c.level).value, c.atkSpeed);
        // Crit is the one bonus that does not grow: it is 10 at each level tried.
        EXPECT_EQ(game::BuffFor(RandomBuff::kCrit, c.level).value, 10);
        EXPECT_EQ(game::BuffFor(RandomBuff::kDef, c.level).value, c.def);
    }
    // Message() is the rich text of the offer, with the amount inside a colour tag; alert is the
    // plain text shown once the bonus is granted. Both carry the percent sign for crit.
    const RandomBuff atk = game::BuffFor(RandomBuff::kAtk, 12);
    EXPECT_EQ(atk.Message(), "ATK<color=#FBF130>+20</color>");
    EXPECT_EQ(atk.alert, "ATK+20");
    EXPECT_EQ(game::BuffFor(RandomBuff::kAtkSpeed, 12).alert, "ATK Speed+20");
    EXPECT_EQ(game::BuffFor(RandomBuff::kMaxHp, 12).alert, "MaxHp+200");
    EXPECT_EQ(game::BuffFor(RandomBuff::kCrit, 3).Message(), "CRIT<color=#FBF130>+10%</color>");
    EXPECT_EQ(game::BuffFor(RandomBuff::kCrit, 3).alert, "CRIT+10%");
    EXPECT_EQ(game::BuffFor(RandomBuff::kDef, 3).alert, "DEF+10");
}

TEST_F(BattleHudTest, EveryBonusIconIsAPictureOfTheGame) {
    // The indices run from 0 without a gap, so a new bonus is covered once kCount grows. Icon
    // paths carry no extension, which is why resolve is given ".png" to try.
    for (int i = 0; i < RandomBuff::kCount; ++i) {
        const std::string icon = game::BuffFor(i, 6).icon;
        EXPECT_TRUE(runtime->resources().resolve(icon, {".png"})) << icon;
    }
}

// The offer screen over a bare player: the battle's start and the level are the test's.
class RandomBuffViewTest : public BattleHudTest {
protected:
    // Without an SDK mode no advert is ever ready, so tests feed the result in with finishAdvert.
    // Health starts below maxHp on purpose: a bonus that adds to health can then be told from one
    // that fills it up.
    explicit RandomBuffViewTest(sdk::SdkMode mode = sdk::SdkMode::None) : BattleHudTest(mode) {
        offer = view<RandomBuffView>(ViewNames::RandomBuffView);
        player->maxHp = 200;
        player->Health = 150;
    }
    // The view answers this event by refilling BuffList and emptying Granted(), so a list chosen
    // by a test has to be assigned after this call, or it is overwritten.
    void startBattle() {
        game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_Start_Game>();
    }
    // The id is kept twice because the level loader changes LevelID after an offer closes;
    // openOffer() restores it from the copy.
    void setLevel(int id) {
        level = id;
        game::LevelDesigner::self->LevelID = id;
    }
    // Opens the offer at the test's level and returns the bonus drawn, as its text on screen. (A
    // declined offer has sent the level loader on to the next level meanwhile.)
    std::string openOffer() {
        game::LevelDesigner::self->LevelID = level;
        game::UIManager::OpenView(ViewNames::RandomBuffView, true);
        EXPECT_TRUE(opened(ViewNames::RandomBuffView));
        return offer->message->text();
    }
    // The button stays inactive for the first 1.5 s of an offer, so the tap has to wait; 1.7 s
    // leaves a margin of 0.2 s.
    void decline() {
        runtime->stepSeconds(1.7f);
        tap(offer->noThanks);
    }
    // Counts how often the bars were hidden. Opening an offer hides them once and moving to the
    // next level hides them again, so after one offer 1 means the battle is still waiting and 2
    // means it has moved on.
    int nextLevelFades() const {
        return static_cast<int>(std::count(healthShown.begin(), healthShown.end(), false));
    }

    // The same view object serves each opening, so BuffList, currentIndex and Granted() can still
    // be read after the offer has closed.
    RandomBuffView* offer = nullptr;
};

TEST_F(RandomBuffViewTest,
       TheFirstChapterOffersAttackAttackSpeedCritAndDefenceAtTheirFirstSizesButNeverMaxHp) {
    const std::set<std::string> firstSizes = {
        "ATK<color=#FBF130>+10</color>", "ATK SPD<color=#FBF130>+10</color>",
        "CRIT<color=#FBF130>+10%</color>", "DEF<color=#FBF130>+10</color>"};
    const std::map<std::string, std::string> icons = {{"ATK", "Texture/Common/atkAddSprite"},
                                                      {"ATK SPD", "Texture/Common/speed"},
                                                      {"CRIT", "Texture/Common/baoji"},
                                                      {"DEF", "Texture/Common/def"}};
    // The draw is random, so one battle proves little: 5 rounds over 4 levels make 20 battles and
    // 80 offers.
    for (int round = 0; round < 5; ++round) {
        for (int lv = 1; lv <= 4; ++lv) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", level " << lv);
            setLevel(lv);
            startBattle();
            // All four offers a first-chapter battle can make: each one of the four bonuses.
            std::set<std::string> shown;
            for (int i = 0; i < 4; ++i) {
                const std::string text = openOffer();
                EXPECT_TRUE(firstSizes.count(text)) << text;
                // The name is what stands before the colour tag: "ATK SPD<color=..." gives "ATK
                // SPD". An unknown name makes icons.at throw, which fails the test.
                const std::string name = text.substr(0, text.find('<'));
                EXPECT_EQ(offer->icon->sprite, icons.at(name));
                shown.insert(text);
                decline();
            }
            // Four draws can fill a set of four only when none repeats, so this also proves that a
            // drawn bonus leaves the list.
            EXPECT_EQ(shown, firstSizes);
        }
    }
}

TEST_F(RandomBuffViewTest, LevelTwelveOffersEveryBonusAtItsThirdSize) {
    setLevel(12);
    startBattle();
    std::set<std::string> shown;
    // Five offers use up the whole list, so each bonus has to turn up exactly once whatever the
    // order of the draw.
    for (int i = 0; i < 5; ++i) {
        shown.insert(openOffer());
        decline();
    }
    EXPECT_EQ(shown,
              (std::set<std::string>{"ATK<color=#FBF130>+20</color>", "MaxHp<color=#FBF130>+200</color>",
                                     "ATK SPD<color=#FBF130>+20</color>", "CRIT<color=#FBF130>+10%</color>",
                                     "DEF<color=#FBF130>+20</color>"}));
}

TEST_F(RandomBuffViewTest, FourOffersOfOneBattleAreFourDifferentBonusesAndANewBattleOffersThemAgain) {
    setLevel(7);
    for (int battle = 0; battle < 6; ++battle) {
        // Without this refill the second battle would begin with the single bonus left over from
        // the first.
        startBattle();
        std::set<int> drawn;
        for (int i = 0; i < 4; ++i) {
            openOffer();
            drawn.insert(offer->currentIndex);
            decline();
        }
        EXPECT_EQ(drawn.size(), 4u) << "battle " << battle;
        EXPECT_EQ(offer->BuffList.size(), 1u) << "one bonus is left for a fifth offer";
    }
}

TEST_F(RandomBuffViewTest,
       OpeningReportsTheOfferHidesTheBarsAndShowsNoThanksAfterOnePointFiveSecondsOfRealTime) {
    setLevel(8);
    startBattle();
    openOffer();
    // The action tells whether an advert could be played when the offer opened: 2 here, where none
    // is ready, and 1 in the simulated run at the end.
    EXPECT_EQ(reports("voltarro_ads"), (std::vector<std::string>{"scenes=9&action=2&source=0"}))
        << "no advert ready";
    EXPECT_EQ(reports("voltarro_page"), (std::vector<std::string>{"scenes=6&action=8"}));
    EXPECT_EQ(healthShown, (std::vector<bool>{false}));

    runtime->scene().time().setTimeScale(0.0f); // the count-down runs on real time
    EXPECT_FALSE(offer->noThanks->gameObject().activeSelf());
    // The two steps bracket the limit: 1.4 s is still short of 1.5 s, and 1.4 + 0.3 = 1.7 s is
    // past it.
    runtime->stepSeconds(1.4f);
    EXPECT_FALSE(offer->noThanks->gameObject().activeSelf());
    runtime->stepSeconds(0.3f);
    EXPECT_TRUE(offer->noThanks->gameObject().activeSelf());
}

TEST_F(RandomBuffViewTest, DecliningReportsActionFiveAndTheNextLevelComesOnePointThreeSecondsLater) {
    setLevel(2);
    startBattle();
    openOffer();
    decline();
    EXPECT_FALSE(opened(ViewNames::RandomBuffView));
    EXPECT_EQ(reports("voltarro_ads").back(), "scenes=9&action=5&source=0");
    EXPECT_EQ(healthShown, (std::vector<bool>{false, true})) << "the bars come back with the offer gone";
    // Again a bracket, around 1.3 s: nothing at 1.2 s, and the move has begun by 1.2 + 0.2 = 1.4
    // s.
    runtime->stepSeconds(1.2f);
    EXPECT_EQ(nextLevelFades(), 1) << "not yet";
    runtime->stepSeconds(0.2f);
    EXPECT_EQ(nextLevelFades(), 2) << "the battle moves on";
    runtime->stepSeconds(3.0f);
    EXPECT_EQ(game::LevelDesigner::self->LevelID, 3);

    // A second press of a stale button, or a late advert, does not send the battle on again.
    offer->NoThanksClick();
    finishAdvert(game::AdsScenes::buffAd);
    // Longer than the 1.3 s delay, so a second move set off by either call would have shown up by
    // now. The last report is still the decline, so the late advert reported nothing either.
    runtime->stepSeconds(2.0f);
    EXPECT_EQ(nextLevelFades(), 2);
    EXPECT_EQ(reports("voltarro_ads").back(), "scenes=9&action=5&source=0");
}

TEST_F(RandomBuffViewTest, OnlyAFinishedBuffAdvertGrantsTheBonusOnOfferOnceWithItsAlert) {
    setLevel(6);
    startBattle();
    // A list of one makes the draw certain. Level 6 gives k = 1, hence the 10 + 5 = 15 expected
    // below.
    offer->BuffList = {RandomBuff::kDef};
    openOffer();
    EXPECT_EQ(offer->message->text(), "DEF<color=#FBF130>+15</color>");
    tap(offer->adBtn); // no advert is ready: nothing happens
    EXPECT_TRUE(opened(ViewNames::RandomBuffView));
    finishAdvert(game::AdsScenes::level2Ad_2); // the heal offer's advert is not this offer's
    EXPECT_TRUE(opened(ViewNames::RandomBuffView));
    EXPECT_EQ(player->mPlayerCurrentLVModel.def, 0);

    finishAdvert(game::AdsScenes::buffAd);
    EXPECT_FALSE(opened(ViewNames::RandomBuffView));
    EXPECT_EQ(player->mPlayerCurrentLVModel.def, 15);
    ASSERT_TRUE(opened(ViewNames::AlertViewModule));
    EXPECT_EQ(view<game::AlertViewModule>(ViewNames::AlertViewModule)->mLevelText->text(), "DEF+15");
    ASSERT_EQ(offer->Granted().size(), 1u);
    EXPECT_EQ(offer->Granted()[0].alert, "DEF+15");

    finishAdvert(game::AdsScenes::buffAd); // reported twice: granted once
    EXPECT_EQ(player->mPlayerCurrentLVModel.def, 15);
    runtime->stepSeconds(1.5f);
    // One hiding of the bars came from the offer and one from the level change; a second grant
    // that also moved the battle on would make it 3.
    EXPECT_EQ(nextLevelFades(), 2) << "one move to the next level";

    startBattle();
    EXPECT_TRUE(offer->Granted().empty()) << "a new battle starts without bonuses";
}

TEST_F(RandomBuffViewTest, EachBonusGoesIntoTheBattleModelAndMaxHpIntoTheHealth) {
    setLevel(11);
    struct Case {
        int index;
        int atk, def, hp, health, maxHp;
        float atkSpeed, doubleAtk;
    };
    // Each row names the bonus, then the expected atk, def, hp, health, maxHp, atkSpeed and
    // doubleAtk. Level 11 gives +20, or +200 for MaxHp, which is added to both figures: health
    // goes from 150 to 350 and the maximum from 200 to 400, so the wound of 50 remains.
    for (const Case c :
         {Case{RandomBuff::kAtk, 20, 0, 0, 150, 200, 0, 0}, Case{RandomBuff::kDef, 0, 20, 0, 150, 200, 0, 0},
          Case{RandomBuff::kAtkSpeed, 0, 0, 0, 150, 200, 20, 0},
          Case{RandomBuff::kCrit, 0, 0, 0, 150, 200, 0, 10},
          Case{RandomBuff::kMaxHp, 0, 0, 200, 350, 400, 0, 0}}) {
        SCOPED_TRACE(c.index);
        startBattle();
        // Bonuses add to the model, so it is cleared by hand to keep one case out of the next.
        player->mPlayerCurrentLVModel.InitData();
        player->maxHp = 200;
        player->Health = 150;
        offer->BuffList = {c.index};
        openOffer();
        finishAdvert(game::AdsScenes::buffAd);
        const auto& m = player->mPlayerCurrentLVModel;
        EXPECT_EQ(m.atk, c.atk);
        EXPECT_EQ(m.def, c.def);
        EXPECT_EQ(m.hp, c.hp);
        EXPECT_FLOAT_EQ(m.atkSpeed, c.atkSpeed);
        EXPECT_FLOAT_EQ(m.doubleAtk, c.doubleAtk);
        EXPECT_EQ(player->Health, c.health);
        EXPECT_EQ(player->maxHp, c.maxHp);
        // Lets the 1.3 s move to the next level run out before the next case opens its offer.
        runtime->stepSeconds(1.5f);
    }
}

TEST_F(RandomBuffViewTest, WithNoBonusLeftTheOfferClosesAndTheBattleGoesOn) {
    setLevel(3);
    // No battle start was announced: the list is empty.
    engine::LogCapture log;
    game::UIManager::OpenView(ViewNames::RandomBuffView, true);
    runtime->step();
    EXPECT_FALSE(opened(ViewNames::RandomBuffView));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no bonus is left"));
    runtime->stepSeconds(1.5f);
    // Hidden as the offer opens, shown again as it closes itself, hidden once more for the next
    // level: an empty list must not leave the battle stuck.
    EXPECT_EQ(healthShown, (std::vector<bool>{false, true, false}));
}

// With simulated adverts: the advert is requested with the offer's placement and pays once watched.
class RandomBuffAdvertTest : public RandomBuffViewTest {
protected:
    RandomBuffAdvertTest() : RandomBuffViewTest(sdk::SdkMode::Simulated) {}
};

TEST_F(RandomBuffAdvertTest, AnAdvertWatchedToTheEndGrantsTheBonusAndOneLeftEarlyLeavesTheOfferOpen) {
    // A simulated advert takes some frames to load; the bound of 300 keeps a failed load from
    // hanging the test.
    for (int i = 0; i < 300 && !game::SDKManager::IsRewardedVideoReady(); ++i) {
        runtime->step();
    }
    ASSERT_TRUE(game::SDKManager::IsRewardedVideoReady());
    setLevel(1);
    startBattle();
    offer->BuffList = {RandomBuff::kAtk, RandomBuff::kCrit};
    openOffer();
    // Either of the two bonuses may be drawn, so the one on offer is noted here and compared with
    // the one granted.
    const int onOffer = offer->currentIndex;
    EXPECT_EQ(reports("voltarro_ads"), (std::vector<std::string>{"scenes=9&action=1&source=0"}));

    // Left before its end: nothing is paid and the offer stays.
    tap(offer->adBtn);
    sdk::AdOverlay* overlay = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    tap(overlay->closeButton());
    runtime->stepSeconds(0.5f);
    EXPECT_TRUE(opened(ViewNames::RandomBuffView));
    EXPECT_TRUE(offer->Granted().empty());

    // The abandoned advert is used up, so a second one has to become ready before the offer can be
    // tapped again.
    for (int i = 0; i < 600 && !game::SDKManager::IsRewardedVideoReady(); ++i) {
        runtime->step();
    }
    tap(offer->adBtn);
    overlay = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    // Stays on the advert long enough for it to count as watched; closing it is still needed
    // before the bonus is paid.
    runtime->stepSeconds(5.5f);
    tap(overlay->closeButton());
    runtime->stepSeconds(0.5f);
    EXPECT_FALSE(opened(ViewNames::RandomBuffView));
    ASSERT_EQ(offer->Granted().size(), 1u);
    EXPECT_EQ(offer->Granted()[0].index, onOffer);
    const auto ads = reports("voltarro_ads");
    // Searched for rather than compared as a whole list, because the abandoned advert leaves
    // reports of its own.
    EXPECT_NE(std::find(ads.begin(), ads.end(), "scenes=9&action=3&source=0"), ads.end()) << "requested";
    EXPECT_NE(std::find(ads.begin(), ads.end(), "scenes=9&action=4&source=0"), ads.end()) << "watched";
}

} // namespace
