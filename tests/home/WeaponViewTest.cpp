/*
 * Tests the gun and armour cards of the weapons page, from the stored levels through the labels,
 * price and lock they show to what a purchase writes, and on into a battle where the raised stats
 * must hold. Levels and coins are usually put in place before showPage, then the card is read or
 * pressed and the model, the stored keys and the reports are compared. The price and gain on a
 * card belong to the current level's row, so a purchase moves both on by one row.
 */
#include "UpgradesFixture.h"

#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletController.h"
#include "game/data/GearLevels.h"
#include "game/player/GunBase.h"
#include "game/player/Player.h"

#include <string>

namespace {

using game::PlayerDataKey;
using game::PlayerDataModule;
using game::GearLevels::ArmourLevel;
using game::GearLevels::GunLevel;

// The inherited constructors pass their argument down to the home fixture, which is how
// WeaponLockTest starts the game with its own highest level.
class WeaponViewTest : public ::testing::Test, public UpgradesFixture {
protected:
    using UpgradesFixture::UpgradesFixture;
    // The level belongs to gun 1, the gun a fresh game has in use.
    void storeGunLevel(int level) { game::GearLevels::SetGunLevel(1, level); }
    // Into the level's battle from the home screen, until the player holds its gun and may fire.
    void enterBattle() {
        // The helper has to return void, because the ASSERT macros leave a function with a plain
        // return.
        ASSERT_TRUE(game::StartBattle(2)); // past the first level's new-player hint
        // The limit of 600 frames turns a battle that never starts into a failure instead of an
        // endless loop. The manager's pointer is tested before its flag because it may still be
        // null while the battle loads.
        for (int i = 0; i < 600 && !(game::GameManger::self && game::GameManger::self->isStartGame); ++i) {
            runtime->step();
        }
        ASSERT_TRUE(game::GameManger::self->isStartGame);
        ASSERT_NE(game::Player::self->gun, nullptr);
    }
};

TEST_F(WeaponViewTest, AFreshGameShowsLevelOneCardsWithTheBaseStatsAndTheGainOfTheNextLevel) {
    showPage(1);
    EXPECT_EQ(gun().nameText->text(), "Gun");
    EXPECT_EQ(gun().level->text(), "Lv:1");
    // The first number is the attack at the current level and the bracket is what the next level
    // adds.
    EXPECT_EQ(gun().atkText->text(), "ATK : 30(<color=#11870D>+4</color>)");
    EXPECT_EQ(gun().moneyText->text(), "-300");
    EXPECT_FALSE(gun().errorMessage->gameObject().activeSelf());
    EXPECT_TRUE(gun().upgradeBtn->interactable());
    EXPECT_EQ(gun().icon->sprite, "Texture/HomeView/gun_1");
    EXPECT_EQ(armour().nameText->text(), "Defense");
    EXPECT_EQ(armour().level->text(), "Lv:1");
    EXPECT_EQ(armour().atkText->text(), "HP : 200(<color=#11870D>+30</color>)");
    EXPECT_EQ(armour().moneyText->text(), "-400");
    EXPECT_FALSE(gun().useBtn->activeSelf());
    EXPECT_FALSE(gun().buyBtn->activeSelf());
    // Comparing the whole list also fails if opening the page reports itself twice.
    EXPECT_EQ(reports("voltarro_page"), std::vector<std::string>{"scenes=2&action=1"});
}

// A stored gun level and a highest level reached, with the lock they must lead to. The text is
// compared only for locked cases, so open ones leave it empty.
struct LockCase {
    const char* name;
    int gunLevel;
    int highestLevel;
    bool locked;
    const char* text;
};

class WeaponLockTest : public WeaponViewTest, public ::testing::WithParamInterface<LockCase> {
protected:
    WeaponLockTest() : WeaponViewTest(GetParam().highestLevel) {}
};

TEST_P(WeaponLockTest, ANextLevelWaitsForItsChapterAndNamesIt) {
    storeGunLevel(GetParam().gunLevel);
    // Plenty of coins, so that a refused purchase below comes from the lock and not from the
    // price.
    giveCoins(100000);
    showPage(1);
    EXPECT_EQ(gun().Locked(), GetParam().locked);
    EXPECT_EQ(gun().errorMessage->gameObject().activeSelf(), GetParam().locked);
    EXPECT_EQ(gun().upgradeBtn->interactable(), !GetParam().locked);
    if (GetParam().locked) {
        EXPECT_EQ(gun().errorMessage->text(), GetParam().text);
        tap(*gun().upgradeBtn);
        EXPECT_EQ(GunLevel(1), GetParam().gunLevel) << "a locked level cannot be bought";
        EXPECT_EQ(model().money, 100000);
    }
}

// The first two cases stand on either side of one boundary: gun level 7 is locked with highest
// level 9 and open with 10. The numbers fit five levels to a chapter, with chapter 2 ending at
// level 10 and chapter 5 at level 25.
INSTANTIATE_TEST_SUITE_P(
    Levels, WeaponLockTest,
    ::testing::Values(LockCase{"MinLevelTenBeforeChapterTwo", 7, 9, true, "Complete LV.2  Unlock"},
                      LockCase{"MinLevelTenAfterChapterTwo", 7, 10, false, ""},
                      LockCase{"MinLevelFiveOnAFreshGame", 4, 0, true, "Complete LV.1  Unlock"},
                      LockCase{"LastLockOpensWithChapterFive", 120, 25, false, ""}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

TEST_F(WeaponViewTest, AGunUpgradeFromThreeToFourChargesRowThreeAndShowsTheNextPriceFromRowFour) {
    storeGunLevel(3);
    giveCoins(1000);
    showPage(1);
    EXPECT_EQ(gun().moneyText->text(), "-640");
    tap(*gun().upgradeBtn);
    // Read from the store under the key for gun 1, so this checks what was saved and not just what
    // the card shows.
    EXPECT_EQ(PlayerDataModule::GetInt(game::ToString(PlayerDataKey::Player_Gun_Level_, 1), 0), 4);
    // 1000 coins less the 640 shown before the press; the new price of 840 must not be the one
    // charged.
    EXPECT_EQ(model().money, 360);
    EXPECT_EQ(gun().level->text(), "Lv:4");
    EXPECT_EQ(gun().moneyText->text(), "-840");
    // Level 3 gives 38 attack and its row adds 4, hence 42; the 4 in the bracket is already the
    // gain from level 4 to 5.
    EXPECT_EQ(gun().atkText->text(), "ATK : 42(<color=#11870D>+4</color>)");
    EXPECT_EQ(alertText(), "ATK + 4");
    EXPECT_EQ(reports("voltarro_coin").back(), "scenes=103&coin_num=640");
    EXPECT_TRUE(gun().Locked()) << "level 4 to 5 waits for chapter 1";
}

TEST_F(WeaponViewTest, AnArmourUpgradeAddsTheOldRowsHealthGainToTheBaseHealth) {
    game::GearLevels::SetArmourLevel(2);
    giveCoins(1000);
    showPage(1);
    // Setting the level directly adds no health, so level 2 still reads 200 here. Health comes
    // from the purchases themselves, which add to baseHp.
    EXPECT_EQ(armour().atkText->text(), "HP : 200(<color=#11870D>+32</color>)");
    tap(*armour().upgradeBtn);
    EXPECT_EQ(ArmourLevel(), 3);
    EXPECT_EQ(model().baseHp, 32);
    EXPECT_EQ(model().hp, 32);
    EXPECT_EQ(model().money, 390);
    EXPECT_EQ(armour().level->text(), "Lv:3");
    // 200 plus the 32 just bought, with the gain now taken from row 3.
    EXPECT_EQ(armour().atkText->text(), "HP : 232(<color=#11870D>+34</color>)");
    EXPECT_EQ(armour().moneyText->text(), "-850");
    EXPECT_EQ(alertText(), "HP + 32");
    EXPECT_EQ(reports("voltarro_coin").back(), "scenes=104&coin_num=610");
    EXPECT_EQ(PlayerDataModule::GetInt(game::PlayerModelKey(game::PlayerPrefabData::baseHp), 0), 32);
}

TEST_F(WeaponViewTest, TheArmourCardShowsTheMaximumHealthTheNextBattleStartsWith) {
    giveCoins(5000);
    model().ADDPlayerSkill(game::PlayerPrefabData::hp, 2); // two HP skill levels: +200
    showPage(1);
    tap(*armour().upgradeBtn);
    // 200 to start with, 200 from the two skill levels and 30 from the upgrade make 430. The
    // battle must arrive at the same sum, or the card would promise health the player does not
    // get.
    EXPECT_EQ(armour().atkText->text(), "HP : 430(<color=#11870D>+32</color>)");
    enterBattle();
    EXPECT_EQ(game::Player::self->maxHp, 430);
    EXPECT_EQ(game::Player::self->Health, 430);
}

// The card to press and the source the shop must note for it.
struct ShortCase {
    const char* name;
    bool gunCard;
    game::AdsScenes source;
};

class WeaponShortTest : public WeaponViewTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(WeaponShortTest, TooFewCoinsStoreNothingAndOpenTheCoinShopFromTheCard) {
    // One coin short of the gun's 300 and also below the armour's 400, so the same purse fails on
    // both cards.
    giveCoins(299);
    showPage(1);
    // The cast gives both branches a common type; GunView and BulletproofView do not convert to
    // each other.
    game::WeaponCard& card = GetParam().gunCard ? static_cast<game::WeaponCard&>(gun()) : armour();
    tap(*card.upgradeBtn);
    // Page 3 is the shop.
    EXPECT_EQ(home().currentID, 3);
    EXPECT_EQ(shop().mShopViewSource, GetParam().source);
    EXPECT_EQ(model().money, 299);
    // A missing key says more than a level of 1 would: the refused purchase wrote nothing at all.
    EXPECT_FALSE(PlayerDataModule::HasKey(game::ToString(PlayerDataKey::Player_Gun_Level_, 1)));
    EXPECT_FALSE(PlayerDataModule::HasKey(game::ToString(PlayerDataKey::Player_Bulletproof_Level)));
    EXPECT_EQ(model().baseHp, 0);
}

INSTANTIATE_TEST_SUITE_P(Cards, WeaponShortTest,
                         ::testing::Values(ShortCase{"Gun", true, game::AdsScenes::GunAdd},
                                           ShortCase{"Armour", false, game::AdsScenes::Bulletproof}),
                         [](const ::testing::TestParamInfo<ShortCase>& info) { return info.param.name; });

TEST_F(WeaponViewTest, TheArrowsWrapRoundTheGunsAndLeaveTheGunInUseAlone) {
    showPage(1);
    // With two guns a second press to the right already wraps, which the steps below count on.
    ASSERT_EQ(gun().count, 2);
    tap(*gun().right);
    EXPECT_EQ(gun().currentID, 2);
    EXPECT_EQ(gun().icon->sprite, "Texture/HomeView/gun_2");
    EXPECT_EQ(gun().atkText->text(), "ATK : 22(<color=#11870D>+2</color>)");
    tap(*gun().right);
    EXPECT_EQ(gun().currentID, 1) << "right on the last gun shows the first";
    tap(*gun().left);
    EXPECT_EQ(gun().currentID, 2) << "left on the first gun shows the last";
    // The arrows change only the gun the card shows; the model's gun in use stays at 1.
    EXPECT_EQ(model().currentGunID, 1);
    giveCoins(300);
    tap(*gun().upgradeBtn);
    EXPECT_EQ(GunLevel(2), 2) << "the upgrade raises the gun shown";
    EXPECT_EQ(GunLevel(1), 1);
}

TEST_F(WeaponViewTest, ALevelPastTheTablesLastRowReadsMaxAndCannotBeBought) {
    // At level 121 there is no further row to take a price or gain from, so both cards must report
    // their maximum.
    storeGunLevel(121);
    game::GearLevels::SetArmourLevel(121);
    giveCoins(1000000);
    showPage(1);
    for (game::WeaponCard* card :
         {static_cast<game::WeaponCard*>(&gun()), static_cast<game::WeaponCard*>(&armour())}) {
        EXPECT_TRUE(card->AtMax());
        EXPECT_EQ(card->moneyText->text(), "Max");
        EXPECT_FALSE(card->upgradeBtn->interactable());
        // A card at its maximum is disabled without a lock message, which keeps it apart from one
        // waiting for a chapter.
        EXPECT_FALSE(card->errorMessage->gameObject().activeSelf());
        tap(*card->upgradeBtn);
    }
    EXPECT_EQ(gun().level->text(), "Lv:121");
    EXPECT_EQ(gun().atkText->text(), "ATK : 510") << "no next level, no gain";
    EXPECT_EQ(GunLevel(1), 121);
    EXPECT_EQ(model().money, 1000000);
}

TEST_F(WeaponViewTest, TheBattlesGunFiresWithTheUpgradedPowerAtOnce) {
    giveCoins(1000);
    showPage(1);
    tap(*gun().upgradeBtn); // level 2: 30 + 4
    enterBattle();
    // Checked on the gun here and on a fired bullet below, so the step that hands the power from
    // one to the other is covered too.
    EXPECT_EQ(game::Player::self->gun->bulletPower, 34);
    // Once in cover, a finger on the battle: the player rises and fires with the gun's power.
    for (int i = 0; i < 60 * 30 && (game::Player::self->mState != game::StateStype::Dun ||
                                    (game::NextLevel::self && game::NextLevel::self->fading()) ||
                                    game::Player::self->navRunTime);
         ++i) {
        runtime->step();
    }
    ASSERT_EQ(game::Player::self->mState, game::StateStype::Dun);
    runtime->input().injectPointerDown({360, 700});
    for (int i = 0; i < 300 && game::BulletController::self->playerBulletList.empty(); ++i) {
        runtime->step();
    }
    ASSERT_FALSE(game::BulletController::self->playerBulletList.empty());
    EXPECT_EQ(game::BulletController::self->playerBulletList.front()->mBulletData.Power, 34);
}

// Reports read the levels; they never write them: a fresh game stays without stored gear levels,
// and a 0 an earlier version stored reads as level 1.
TEST_F(WeaponViewTest, AFreshStoreAfterABattleStillReadsArmourAndGunLevelOne) {
    enterBattle();
    game::Player::self->DeathSelf(); // the death's strength report reads both levels
    runtime->stepSeconds(1.0f);
    ASSERT_FALSE(reports("voltarro_levelpower").empty());
    // Only the part with the gun's level and number is searched for, so other fields of the report
    // may vary.
    EXPECT_NE(reports("voltarro_levelpower").back().find("&gun_level=1&gun_id=1"), std::string::npos)
        << reports("voltarro_levelpower").back();
    EXPECT_FALSE(PlayerDataModule::HasKey(game::ToString(PlayerDataKey::Player_Bulletproof_Level)));
    EXPECT_FALSE(PlayerDataModule::HasKey(game::ToString(PlayerDataKey::Player_Gun_Level_, 1)));
    // Reads the level again and redraws the card, so the labels do not just repeat what was drawn
    // before the battle.
    armour().RefreshUI();
    EXPECT_EQ(armour().level->text(), "Lv:1");
    EXPECT_EQ(armour().moneyText->text(), "-400");
}

TEST_F(WeaponViewTest, ALevelStoredAsZeroByAnEarlierVersionReadsAsOne) {
    PlayerDataModule::SetInt(PlayerDataKey::Player_Bulletproof_Level, 0);
    PlayerDataModule::SetInt(game::ToString(PlayerDataKey::Player_Gun_Level_, 1), 0);
    showPage(1);
    EXPECT_EQ(armour().level->text(), "Lv:1");
    EXPECT_EQ(armour().moneyText->text(), "-400") << "priced from row 1, not a missing row 0";
    EXPECT_EQ(gun().level->text(), "Lv:1");
    EXPECT_EQ(gun().atkText->text(), "ATK : 30(<color=#11870D>+4</color>)");
    // The battle reads the stored zero as well, so the gun must fire with the 30 of level 1 there
    // too.
    enterBattle();
    EXPECT_EQ(game::Player::self->gun->bulletPower, 30);
}

} // namespace
