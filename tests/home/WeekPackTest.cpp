/*
 * Tests the shop's weekly pack from purchase to its last gift: the store's answer opens the pack
 * and unlocks three gifts, each claim stores its own key and raises coins, health or attack, and
 * the card hides once all three are taken. The tests act through taps and compare the card's state
 * as one string from reads(), next to the stored keys and the player model. The last test carries
 * the attack gift into battle and measures the damage robots take before and after it.
 */
#include "ShopFixture.h"

#include "engine/ui/RectTransform.h"
#include "game/data/WeekDataModel.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"

#include <algorithm>
#include <map>

namespace {

using game::PlayerDataKey;

class WeekPackTest : public ::testing::Test, public ShopFixture {
protected:
    // Gift 0 is the coins, gift 1 the health and gift 2 the attack; label() counts the same way.
    engine::Button& claim(int gift) { return *week().itemList[static_cast<size_t>(gift)]->buyBtn; }
    std::string label(int gift) { return week().itemList[static_cast<size_t>(gift)]->text->text(); }
    bool cardShows() { return week().gameObject->activeInHierarchy(); }
    // The card's state as a player reads it: buy, then each gift's label and whether it takes a press.
    std::string reads() {
        // Tested first because a hidden card has no state worth reading: once the last gift is
        // taken the answer is just "hidden".
        if (!cardShows()) {
            return "hidden";
        }
        std::string s = week().buyBtn->interactable() ? "buy" : "bought";
        // A plus marks a gift that takes a press and a minus one that does not, so "Get-" is still
        // locked and "Claimed-" is already taken.
        for (int i = 0; i < 3; ++i) {
            s += " " + label(i) + (claim(i).interactable() ? "+" : "-");
        }
        return s;
    }
    // Presses buy and answers the store's dialog, cancelling it when confirm is false. The waiting
    // screen must close after either answer.
    void buyPack(bool confirm = true) {
        tap(*week().buyBtn);
        EXPECT_TRUE(views().IsOpened(game::ViewNames::LoadingViewModule)) << "the waiting screen";
        ASSERT_NE(sdk::MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr);
        EXPECT_EQ(sdk::MarrowPurchaseUtils::Instance().CurrentDialog()->productId(), "weekly_pack_499");
        answerStore(confirm);
        EXPECT_FALSE(views().IsOpened(game::ViewNames::LoadingViewModule));
    }
};

TEST_F(WeekPackTest, AFreshGameShowsTheCardToBuyWithItsGiftsLocked) {
    visitShop();
    EXPECT_EQ(reads(), "buy Get- Get- Get-");
    ASSERT_EQ(week().itemList.size(), 3u);
    const char* gifts[] = {"50,000", "+300", "+30"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(week().itemList[static_cast<size_t>(i)]->FindChild<engine::Text>("Amount")->text(),
                  gifts[i]);
    }
    tap(claim(0));
    EXPECT_EQ(money(), 0) << "a locked gift gives nothing";
    auto* model = game::Singleton<game::DataModuleManager>::GetSingleton().GetDataModule<game::WeekDataModel>(
        game::DataNames::WeekDataModel);
    ASSERT_NE(model, nullptr) << "registered at start-up";
    EXPECT_FALSE(model->CheckState().open);
    EXPECT_FALSE(model->CheckState().rewardAll);
    // Without a purchase there is no day to count from, and the model answers -1.
    EXPECT_EQ(model->CheckState().day, -1);
}

TEST_F(WeekPackTest, BoughtThroughTheStoreItsGiftsAreClaimedOnceEachInAnyOrderThenTheCardIsGone) {
    visitShop();
    buyPack();
    EXPECT_EQ(reads(), "bought Get+ Get+ Get+");
    // The fallback of -1 tells a key that was never stored from one that holds 0.
    EXPECT_EQ(stored(PlayerDataKey::Player_WeekOpen, -1), 1);
    EXPECT_EQ(game::PlayerDataModule::GetString(PlayerDataKey::Player_WeekStartTime, ""),
              game::DateTime::Make(2026, 12, 23).TicksText())
        << "midnight of the day of purchase";
    EXPECT_EQ(money(), 0) << "the pack itself brings no coins: its gifts do";
    EXPECT_TRUE(std::find(reports("voltarro_neigou").begin(), reports("voltarro_neigou").end(),
                          "scenes=4&action=3") != reports("voltarro_neigou").end());

    tap(claim(1)); // health first
    EXPECT_EQ(game::PlayerModel::self->baseHp, 300);
    EXPECT_EQ(game::PlayerModel::self->hp, 300);
    EXPECT_EQ(stored(game::PlayerDataKey::Player_Week_Reward_, -1), -1) << "the keys carry the gift's number";
    // Gift 1 has its own key with its number in it, so the gifts can be claimed in any order.
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::ToString(PlayerDataKey::Player_Week_Reward_, 1), 0), 1);
    EXPECT_EQ(alertText(), "Add 300 Hp!");
    EXPECT_EQ(reads(), "bought Get+ Claimed- Get+");
    // The second press must change nothing: health stays at 300 and does not become 600.
    tap(claim(1));
    EXPECT_EQ(game::PlayerModel::self->baseHp, 300) << "claimed once";

    tap(claim(2));
    EXPECT_EQ(game::PlayerModel::self->baseAtk, 30);
    EXPECT_EQ(game::PlayerModel::self->atk, 30);
    EXPECT_EQ(alertText(), "Add 30 Atk!");
    EXPECT_EQ(reads(), "bought Get+ Claimed- Claimed-");

    // The packs card takes the weekly card's place once it has gone.
    auto* packs = shop().FindChild<engine::RectTransform>("bg/Scroll View/Viewport/Content/Bg3");
    // Has to be read before the last claim, which hides the weekly card and lets the packs card
    // move up. A larger y is higher, so the position must grow by more than 500.
    const float packsBefore = packs->anchoredPosition().y;
    tap(claim(0));
    EXPECT_EQ(money(), 50000);
    EXPECT_EQ(alertText(), "Add 50000 Coins!");
    EXPECT_EQ(reports("voltarro_coin").back(), "scenes=6&coin_num=50000");
    EXPECT_EQ(reads(), "hidden");
    EXPECT_GT(packs->anchoredPosition().y, packsBefore + 500);

    leaveShop();
    // Starts the game again seven days after the purchase on the 23rd, to show that a new week
    // does not bring the card back and that the gifts' stats were saved.
    restart(engine::makeTime(2026, 12, 30, 12, 0));
    visitShop();
    EXPECT_EQ(reads(), "hidden") << "for good";
    EXPECT_EQ(game::PlayerModel::self->baseHp, 300);
    EXPECT_EQ(game::PlayerModel::self->baseAtk, 30);
}

TEST_F(WeekPackTest, APurchaseOfAnotherProductOrACancelledOneLeavesThePackAlone) {
    visitShop();
    scrollList(600);
    tap(*shop().m1000Button);
    // The store confirms a different product, which pays its own 5000 coins but must leave the
    // weekly pack closed.
    answerStore(true);
    EXPECT_EQ(money(), 5000);
    // With -1 as the fallback, 0 means the key is there and says the pack is not open.
    EXPECT_EQ(stored(PlayerDataKey::Player_WeekOpen, -1), 0);
    EXPECT_FALSE(game::PlayerDataModule::HasKey(game::ToString(PlayerDataKey::Player_WeekStartTime)));
    scrollList(-600);
    EXPECT_EQ(reads(), "buy Get- Get- Get-");

    buyPack(false);
    EXPECT_EQ(stored(PlayerDataKey::Player_WeekOpen, -1), 0);
    EXPECT_EQ(reads(), "buy Get- Get- Get-");
}

// The damage of the player's shots as the robots take it, before their defence: the smallest of the
// first few health drops of the battle's robots, with the robot's defence added back.
int shotPower(engine::Runtime& rt) {
    // Holds each robot's health as last seen, so a hit shows up as a drop from one frame to the
    // next.
    std::map<const game::RobotBase*, int> health;
    std::vector<int> powers;
    const engine::Vec2 finger{360, 500};
    bool down = false;
    // Ends at three drops or after 3600 frames, so a battle without hits still returns.
    for (int frame = 0; frame < 60 * 60 && powers.size() < 3; ++frame) {
        // In cover, the finger goes down and the player rises and fires; a press that left the player
        // in cover (a hint was over the screen) is lifted and tried again.
        if (game::Player::self->mState == game::StateStype::Dun) {
            if (down) {
                rt.input().injectPointerUp(finger);
            } else {
                rt.input().injectPointerDown(finger);
            }
            // Remembers which half of the press comes next: while the player stays in cover,
            // frames alternate between finger down and finger up.
            down = !down;
        }
        rt.step();
        for (const auto& ref : game::AIManager::self->roobtList) {
            const game::RobotBase* r = ref.get();
            if (!r) {
                continue;
            }
            // A robot seen for the first time only has its health recorded; there is no earlier
            // value to compare with.
            auto [it, fresh] = health.try_emplace(r, r->Health);
            if (!fresh && r->Health < it->second) {
                // A drop from 100 to 75 on a robot with fangyuli 5 counts as a shot of 30. A robot
                // without a role adds nothing back.
                powers.push_back(it->second - r->Health + (r->mRobot_role ? r->mRobot_role->fangyuli : 0));
            }
            it->second = r->Health;
        }
    }
    rt.input().injectPointerUp(finger);
    // Several hits within one frame merge into one larger drop, so the smallest is the best
    // reading of a single shot. Zero means that no robot was hit.
    return powers.empty() ? 0 : *std::min_element(powers.begin(), powers.end());
}

TEST_F(WeekPackTest, TheAttackGiftMakesThePlayersShotsHitHarderInBattle) {
    const auto playLevelOne = [&] {
        tap(*battle().startBtn);
        for (int i = 0;
             i < 600 && !(game::Player::self && game::Player::self->gameObject().activeInHierarchy()); ++i) {
            runtime->step();
        }
        ASSERT_TRUE(game::Player::self && game::Player::self->gameObject().activeInHierarchy())
            << "the battle began";
        // Keeps the player alive while shotPower waits for its hits.
        game::Player::self->invincible = true;
    };
    playLevelOne();
    const int before = shotPower(*runtime);
    // Zero would mean nothing was measured, and the comparison at the end would have no baseline.
    ASSERT_GT(before, 0) << "the player's shots hit a robot";

    restart(engine::makeTime(2026, 12, 23, 12, 0));
    visitShop();
    buyPack();
    tap(claim(2));
    ASSERT_EQ(game::PlayerModel::self->atk, 30);
    leaveShop();
    playLevelOne();
    // The gift's 30 must arrive in full. As shotPower adds the defence back, the difference does
    // not depend on which robot was hit.
    EXPECT_EQ(shotPower(*runtime), before + 30);
}

} // namespace
