#include "HomeFixture.h"

#include "game/data/PlayerModel.h"
#include "game/data/PlayerPrefabData.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NotificationCenter.h"
#include "game/screens/home/HomeHeadView.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;
using game::LocalMessageType;
using game::PlayerDataKey;
using game::PlayerDataModule;

class StaminaTest : public ::testing::Test, public HomeFixture {
protected:
    using HomeFixture::HomeFixture;
    game::SpiritView& spirit() { return *home().mHomeHeadView->mSpiritView; }
    void spend() { start.hub->PostNotification(game::NotificationMessage(LocalMessageType::CC_Spirit_CHNAGE, nullptr)); }
    // The wall clock moves on and the display's clock ticks once.
    void later(std::chrono::seconds s) {
        clock->advance(s);
        runtime->stepSeconds(1.05f);
    }
    bool countDownShown() { return spirit().timeCoutDown->gameObject().activeSelf(); }
};

TEST_F(StaminaTest, ASpentPointComesBackAfterThirtyMinutes) {
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    spend();
    later(1s);
    EXPECT_EQ(spirit().text->text(), "3/4");
    EXPECT_TRUE(countDownShown());
    EXPECT_EQ(spirit().timeCoutDown->text(), "29:59");
    later(1799s);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 0);
}

TEST_F(StaminaTest, TwoBattlesQueueTwoPointsBehindOneDueTime) {
    spend();
    later(60s);
    spend(); // a second spend does not move the due time
    later(1740s);
    EXPECT_EQ(spirit().text->text(), "3/4");
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 1);
    EXPECT_NEAR(spirit().TimeSpanForDateTime(), 1800.0, 1.5);
    later(1800s);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
}

// Closed for 65 minutes with two points queued and the first due 30 minutes after closing.
class StaminaOfflineTest : public StaminaTest {
protected:
    StaminaOfflineTest()
        : StaminaTest(0, [] {
              game::PlayerModel::self->AddSpirit(-2);
              PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 2);
              const game::DateTime due = game::DateTimeTool::NowTime() + std::chrono::seconds(-35 * 60);
              PlayerDataModule::SetString(PlayerDataKey::overtime, due.TicksText());
          }) {}
};

TEST_F(StaminaOfflineTest, PointsDueWhileClosedAreCreditedAtTheNextStart) {
    EXPECT_EQ(game::PlayerModel::self->spirit, 4);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 0);
}

} // namespace
