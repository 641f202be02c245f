#include "screens/BattlePictureFixture.h"
#include "support/Screenshots.h"
#include "support/TapButton.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/battle/BattleRig.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletController.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/HealthBar.h"
#include "game/level/HealthbarRoot.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/screens/battle/AddHpView.h"
#include "game/screens/battle/GameHeadView.h"
#include "game/screens/battle/PausedView.h"
#include "game/screens/battle/PlayerSkillViewModule.h"
#include "game/screens/battle/RandomBuffView.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using game::ViewNames;

using testing_support::colourShare;
using testing_support::Rgb;
using testing_support::shareWhere;

// Pixels where green clearly leads, whatever the bar's fade lets through of the floor.
bool greenish(Rgb px) {
    return px.g > px.r + 25 && px.g > px.b + 10;
}

// The first level of the game drawn at phone size while the player fires, then its pause screen
// and a heal offer over it; the pictures land in the build folder's screenshots/.
class BattleShotTest : public BattlePictureTest {};

TEST_F(BattleShotTest, TheBattleItsPauseAndItsHealOfferReadAtPhoneSize) {
    ASSERT_TRUE(game::StartBattle(1));
    runtime->stepSeconds(6.0f);
    runtime->input().injectPointerDown({360, 500}); // the finger down: the player rises and fires
    // The moment a robot has risen to fire while bullets of both sides fly and a hit shows its number.
    auto exchange = [] {
        bool number = false;
        for (engine::Transform* layer :
             {game::BloodTextManager::self->nomal, game::BloodTextManager::self->Double}) {
            for (engine::Transform* n : layer->children()) {
                number = number || n->gameObject().activeInHierarchy();
            }
        }
        const auto* bullets = game::BulletController::self;
        bool robotUp = false;
        for (const auto& r : game::AIManager::self->roobtList) {
            robotUp = robotUp || (r && r->mState == game::StateStype::Shot);
        }
        return number && robotUp && bullets && !bullets->bulletList.empty() &&
               !bullets->playerBulletList.empty();
    };
    for (int frame = 0; frame < 600 && !exchange(); ++frame) {
        runtime->step();
    }
    EXPECT_TRUE(exchange()) << "ten seconds without an exchange of fire";
    const engine::Pixels battle = shoot("battle.png");
    ASSERT_EQ(battle.width, 720);
    ASSERT_EQ(battle.height, 1280);

    // The robots' bars on screen show their red fill; the player's its own green one, never red.
    std::vector<engine::GameObject*> fills;
    engine::GameObject* playerBar = game::Player::self->healthBar()->bar.get();
    ASSERT_NE(playerBar, nullptr);
    for (engine::Transform* t : game::HealthbarRoot::self->transform().children()) {
        engine::Transform* fill = t->find("Health");
        if (&t->gameObject() != playerBar && t->gameObject().activeInHierarchy() && fill &&
            colourShare(battle, fill->gameObject(), 0xE5484D) > 0.3f) {
            fills.push_back(&fill->gameObject());
        }
    }
    EXPECT_GE(fills.size(), 2u) << "the first robots";
    engine::GameObject& playerFill = playerBar->transform().find("Health")->gameObject();
    EXPECT_GT(shareWhere(battle, playerFill, greenish), 0.3f) << "the player's bar is green";
    // Never an enemy's red: the fill itself (a damage number floating over it may be red).
    const engine::Color fillColour = playerFill.getComponent<engine::Image>()->color;
    EXPECT_GT(fillColour.g, fillColour.r + 0.1f) << "the player's fill is drawn in green, not red";
    auto* head = view<game::GameHeadView>(ViewNames::GameHeadView);
    EXPECT_GT(colourShare(battle, head->text->gameObject(), 0xFBF130), 0.01f) << "the coin count in gold";
    EXPECT_GT(colourShare(battle, *head->groupList[0], 0xFF6800), 0.4f) << "level 1 is lit";
    auto* skill = view<game::PlayerSkillViewModule>(ViewNames::PlayerSkillViewModule);
    EXPECT_GT(colourShare(battle, skill->shieldBtn->gameObject(), 0x3DD6F5), 0.05f) << "the shield button";

    runtime->input().injectPointerUp({360, 500});
    testing_support::tapButton(*runtime, head->btn);
    auto* paused = view<game::PausedView>(ViewNames::PausedView);
    ASSERT_TRUE(views().IsOpened(ViewNames::PausedView));
    const engine::Pixels pause = shoot("battle_pause.png");
    EXPECT_GT(colourShare(pause, paused->text->gameObject(), 0xF2F4F7), 0.03f) << "\"Paused\" in light text";
    EXPECT_GT(colourShare(pause, paused->btn->gameObject(), 0xFF6800), 0.5f)
        << "continue is the orange action";
    EXPECT_GT(colourShare(pause, paused->returnBtn->gameObject(), 0xF2F4F7), 0.01f) << "home is labelled";
    for (engine::GameObject* fill : fills) {
        EXPECT_LT(colourShare(pause, *fill, 0xE5484D), 0.05f) << "the pause screen covers the bars";
    }
    EXPECT_LT(shareWhere(pause, playerFill, greenish), 0.05f) << "the player's bar too";
    testing_support::tapButton(*runtime, paused->btn);

    // The level is over: the battle bar and the shield go, the offer comes.
    game::UIManager::CloseView(ViewNames::GameHeadView);
    game::UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    game::UIManager::OpenView(ViewNames::AddHpView, true);
    auto* offer = view<game::AddHpView>(ViewNames::AddHpView);
    offer->InitData(60, 3, 3);
    runtime->stepSeconds(2.3f);
    const engine::Pixels heal = shoot("battle_heal_offer.png");
    EXPECT_GT(colourShare(heal, offer->addHp->gameObject(), 0x30A46C), 0.015f) << "the heal amount in green";
    EXPECT_GT(colourShare(heal, offer->beishuText->gameObject(), 0xFBF130), 0.05f)
        << "the multiplier in gold";
    EXPECT_GT(colourShare(heal, offer->doubleBtn->gameObject(), 0xFF6800), 0.4f);
    EXPECT_GT(colourShare(heal, offer->noBtn->gameObject(), 0x98A2B3), 0.01f)
        << "the way out shows after its count-down";
}

TEST_F(BattleShotTest, TheBonusOfferReadsAtPhoneSizeBeforeAndAfterItsWayOutAppears) {
    ASSERT_TRUE(game::StartBattle(6));
    runtime->stepSeconds(4.0f);
    // The level is over: the battle bar and the shield go, the offer comes with attack on offer.
    game::UIManager::CloseView(ViewNames::GameHeadView);
    game::UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    auto* offer = view<game::RandomBuffView>(ViewNames::RandomBuffView);
    offer->BuffList = {game::RandomBuff::kAtk};
    game::UIManager::OpenView(ViewNames::RandomBuffView, true);
    ASSERT_EQ(offer->message->text(), "ATK<color=#FBF130>+15</color>");
    runtime->stepSeconds(0.5f);
    const engine::Pixels first = shoot("buff_offer.png");
    ASSERT_EQ(first.width, 720);
    ASSERT_EQ(first.height, 1280);
    EXPECT_GT(colourShare(first, offer->message->gameObject(), 0xFBF130), 0.01f) << "the value in gold";
    EXPECT_GT(colourShare(first, offer->message->gameObject(), 0xF2F4F7), 0.02f) << "the name in light text";
    EXPECT_GT(colourShare(first, offer->icon->gameObject(), 0xFF6800), 0.2f)
        << "the attack icon, orange rounds";
    EXPECT_GT(colourShare(first, offer->adBtn->gameObject(), 0xFF6800), 0.4f)
        << "taking it is the orange action";
    EXPECT_FALSE(offer->noThanks->gameObject().activeInHierarchy());

    runtime->stepSeconds(1.3f);
    ASSERT_TRUE(offer->noThanks->gameObject().activeInHierarchy());
    const engine::Pixels later = shoot("buff_offer_no_thanks.png");
    EXPECT_GT(colourShare(later, offer->noThanks->gameObject(), 0x98A2B3), 0.01f)
        << "the way out, in muted text";
    EXPECT_GT(colourShare(later, offer->message->gameObject(), 0xFBF130), 0.01f);
}

} // namespace
