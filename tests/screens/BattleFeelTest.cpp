#include "support/StartSceneFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/BGMMusic.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletBase.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/CameraController.h"
#include "game/level/EnvironmentBase.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/screens/battle/BossBanner.h"
#include "game/screens/battle/GameHeadView.h"
#include "game/screens/battle/PausedView.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/SdkMode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using game::ViewNames;

// The whole game started headless, a battle entered and fought the way the game runs it.
class BattleFeelTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    BattleFeelTest() {
        sdk::SetSdkMode(sdk::SdkMode::None);
        boot();
        runtime->step();
    }
    ~BattleFeelTest() override {
        quit();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }

    void enter(int level) {
        ASSERT_TRUE(game::StartBattle(level));
        runtime->stepSeconds(1.5f); // through the fade
    }
    // The sounds the free players are playing right now.
    std::set<std::string> playing() const {
        std::set<std::string> out;
        for (const auto& p : game::AudioManager::self->audioPlayerPool) {
            if (p && p->IsPlaying() && p->CurrentAudioClip()) {
                out.insert(p->CurrentAudioClip()->name());
            }
        }
        return out;
    }
    game::RobotBase* firstRobot() const {
        for (const auto& r : game::AIManager::self->roobtList) {
            if (r && r->gameObject().activeInHierarchy()) {
                return r.get();
            }
        }
        return nullptr;
    }
    game::BulletData playerShot(int power) const {
        auto data = game::BulletBase::CreateData(1000, false);
        EXPECT_TRUE(data);
        data->Power = power;
        return *data;
    }
};

// A hit robot flashes white for a moment and its armour clanks; the number it shows is white.
TEST_F(BattleFeelTest, AHitRobotFlashesAndClanks) {
    enter(1);
    game::RobotBase* robot = firstRobot();
    ASSERT_NE(robot, nullptr);
    robot->DesBlood(playerShot(20), false);
    int flashing = 0, parts = 0;
    for (auto* mesh : robot->gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        ++parts;
        flashing += mesh->flash > 0.5f ? 1 : 0;
    }
    EXPECT_GT(parts, 10);
    EXPECT_GE(flashing, parts - 2) << "the whole body flashes (the hidden target marker aside)";
    EXPECT_TRUE(playing().count("hit_metal"));
    runtime->stepSeconds(0.15f);
    for (auto* mesh : robot->gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        EXPECT_EQ(mesh->flash, 0.0f) << "a short flash";
    }
}

// A robot that dies flies apart: its parts leave their bones and are thrown out, shrinking, with a
// fireball and a bang; the wreck is gone before the next robot could stand there.
TEST_F(BattleFeelTest, AKilledRobotFliesApartInAFireball) {
    enter(1);
    game::RobotBase* robot = firstRobot();
    ASSERT_NE(robot, nullptr);
    const engine::Vec3 chest = robot->transform().position() + engine::Vec3(0, 1.1f, 0);
    robot->DesBlood(playerShot(robot->Health + 50), false);
    runtime->step(); // the health bar's death event
    ASSERT_EQ(robot->mState, game::StateStype::Death);
    EXPECT_TRUE(playing().count("explosion"));
    bool fireball = false;
    for (engine::GameObject* root : runtime->scene().roots()) {
        fireball = fireball || (root->name() == "Explosion" && root->getComponent<engine::ParticleBurst>());
    }
    EXPECT_TRUE(fireball);
    auto body = [&] {
        std::vector<engine::MeshRenderer*> out;
        for (auto* mesh : robot->gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
            const std::string& n = mesh->gameObject().name();
            if (n.rfind("Skin", 0) == 0 || n.rfind("Accent", 0) == 0 || n.rfind("Glow", 0) == 0) {
                out.push_back(mesh);
            }
        }
        return out;
    };
    runtime->stepSeconds(0.4f);
    int thrown = 0;
    for (auto* mesh : body()) {
        thrown += glm::distance(mesh->transform().position(), chest) > 0.9f ? 1 : 0;
    }
    EXPECT_GT(body().size(), 10u);
    EXPECT_GE(thrown, static_cast<int>(body().size()) * 3 / 4) << "most parts were thrown out from the chest";
    runtime->stepSeconds(0.25f);
    for (auto* mesh : body()) {
        EXPECT_LT(mesh->transform().localScale().x, 0.01f) << "and shrank away";
    }
    runtime->stepSeconds(0.3f);
    EXPECT_FALSE(robot->gameObject().activeSelf());
}

// A boss joining the battle: a banner sweeps in with the alarm, and a wide bar with its name and
// health stays under the top bar until it falls.
TEST_F(BattleFeelTest, TheBossArrivesWithABannerAnAlarmAndAWideBar) {
    enter(1);
    game::BossBanner* banner = start.bossBanner;
    ASSERT_NE(banner, nullptr);
    runtime->step();
    EXPECT_FALSE(banner->BannerShowing());
    EXPECT_FALSE(banner->BarShowing());

    // The spawner's way: a boss of the tables joins the robots of the level.
    const game::Robot_role* role = nullptr;
    for (const auto& r : game::Singleton<game::LocalModelManager>::GetSingleton()
                             .GetRobot_roleModelInstance()
                             .GetAllElements()) {
        if (r.type == 1 && r.notes == "robot_30") {
            role = &r;
        }
    }
    ASSERT_NE(role, nullptr);
    engine::GameObject* obj =
        game::PoolManager::GetGameObject(runtime->scene(), *game::GameObjTypeFromName(role->notes), true);
    auto* boss = obj->getComponent<game::RobotBase>();
    boss->objtype = *game::GameObjTypeFromName(role->notes);
    boss->Init(*role);
    auto& tables = game::Singleton<game::LocalModelManager>::GetSingleton();
    boss->SetRobotModel(tables.GetRobot_animModelInstance().GetElementById(role->action),
                        tables.GetRobot_gunModelInstance().GetElementById(role->gunid), role);
    boss->AddBuffer(0, game::Buffer());
    boss->transform().setPosition({-16, 0, 0});
    game::AIManager::self->roobtList.emplace_back(boss);
    boss->StartGame();
    runtime->step();

    EXPECT_TRUE(banner->BannerShowing());
    EXPECT_EQ(banner->Boss(), boss);
    EXPECT_TRUE(playing().count("alarm"));
    ASSERT_TRUE(views().IsOpened(ViewNames::GameHeadView));
    EXPECT_TRUE(banner->BarShowing());
    auto* name = banner->gameObject().transform().find("Bar/Name")->gameObject().getComponent<engine::Text>();
    EXPECT_EQ(name->text(), role->name);
    auto* fill =
        banner->gameObject().transform().find("Bar/Track/Fill")->gameObject().getComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);

    boss->DesBlood(playerShot(boss->Health / 2 + boss->mRobot_role->fangyuli), false);
    runtime->step();
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f) << "the wide bar follows the boss's health";
    runtime->stepSeconds(game::BossBanner::kBannerIn + game::BossBanner::kBannerHold +
                         game::BossBanner::kBannerOut + 0.2f);
    EXPECT_FALSE(banner->BannerShowing()) << "the banner goes, the bar stays";
    EXPECT_TRUE(banner->BarShowing());

    // The pause button takes the top bar away, and the wide bar with it; going on brings both back.
    auto* head = views().GetViewModule<game::GameHeadView>(ViewNames::GameHeadView);
    auto* paused = views().GetViewModule<game::PausedView>(ViewNames::PausedView);
    ASSERT_TRUE(head && paused);
    tap(head->btn);
    runtime->step();
    ASSERT_FALSE(views().IsOpened(ViewNames::GameHeadView));
    EXPECT_FALSE(banner->BarShowing()) << "no wide bar over the pause screen";
    tap(paused->btn);
    runtime->step();
    ASSERT_TRUE(views().IsOpened(ViewNames::GameHeadView));
    EXPECT_TRUE(banner->BarShowing()) << "the wide bar is back with the battle";

    boss->DesBlood(playerShot(boss->Health + 100), false);
    runtime->stepSeconds(0.1f);
    EXPECT_FALSE(banner->BarShowing()) << "the bar goes with the boss";
}

// A finger held down through the run to new cover does not make the player rise: the hint tells
// the player again what does, and a fresh press rises and closes it.
TEST_F(BattleFeelTest, AFingerHeldThroughTheRunBringsBackTheHoldHint) {
    // The finger goes down as the level begins, before the player runs to its cover.
    ASSERT_TRUE(game::StartBattle(2)); // past the first level's own hint
    const engine::Vec2 finger{360, 700};
    runtime->input().injectPointerDown(finger);
    runtime->stepSeconds(1.0f);
    game::Player* player = game::Player::self;
    ASSERT_NE(player, nullptr);
    for (int frame = 0; frame < 900 && player->mState != game::StateStype::Dun; ++frame) {
        runtime->step();
    }
    ASSERT_EQ(player->mState, game::StateStype::Dun) << "the player reached its cover";
    runtime->stepSeconds(1.0f); // the level's fade is over, the finger still down
    EXPECT_EQ(player->mState, game::StateStype::Dun) << "holding on does not rise";
    EXPECT_TRUE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));

    runtime->input().injectPointerUp(finger);
    runtime->step();
    runtime->input().injectPointerDown(finger);
    runtime->stepSeconds(0.2f);
    EXPECT_EQ(player->mState, game::StateStype::Shot) << "a fresh press rises";
    EXPECT_FALSE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));
}

// Coins won at the end of a group fly from the player into the counter, which counts up to the new
// total with the coin's chime.
TEST_F(BattleFeelTest, CoinsWonFlyToTheCounterAndChime) {
    enter(1);
    auto* head = views().GetViewModule<game::GameHeadView>(ViewNames::GameHeadView);
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(views().IsOpened(ViewNames::GameHeadView));
    auto flying = [&] {
        int n = 0;
        for (engine::Transform* t : head->Root()->transform().children()) {
            n += t->gameObject().name() == "FlyingCoin" ? 1 : 0;
        }
        return n;
    };
    head->SetMoney(50);
    EXPECT_GT(flying(), 4);
    runtime->step();
    EXPECT_TRUE(playing().count("coin"));
    runtime->stepSeconds(1.2f);
    EXPECT_EQ(flying(), 0) << "every coin landed";
    EXPECT_EQ(head->text->text(), "50");
}

// The home screen has its calm loop; a battle its long driving one, which a new level does not
// restart; home again brings the calm one back.
TEST_F(BattleFeelTest, TheMusicFollowsTheScreen) {
    auto* music = game::BGMMusic::self;
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->source);
    EXPECT_EQ(music->source->clip()->name(), "bgm_home");
    EXPECT_TRUE(music->source->loop());
    enter(1);
    EXPECT_EQ(music->source->clip()->name(), "bgm_battle");
    EXPECT_GE(music->source->clip()->length(), 60.0f);
    const float into = music->source->time();
    music->PlayLoop(game::BGMMusic::kBattleLoop);
    EXPECT_FLOAT_EQ(music->source->time(), into) << "the loop goes on where it was";
    game::GameManger::self->ReturnHomeView();
    runtime->stepSeconds(1.5f);
    EXPECT_EQ(music->source->clip()->name(), "bgm_home");
}

// A prop shot to pieces goes up with a bang and a burst of its colour, and the camera kicks.
TEST_F(BattleFeelTest, ADestroyedPropExplodesAndKicksTheCamera) {
    enter(1);
    runtime->stepSeconds(4.0f); // the player is in cover, the camera at rest
    game::EnvironmentBase* prop = nullptr;
    for (engine::Transform* t : game::LevelDesigner::self->transform().children()) {
        auto* e = t->gameObject().getComponent<game::EnvironmentBase>();
        if (e && e->group == game::LevelDesigner::self->levelGroup && t->gameObject().activeSelf()) {
            prop = e;
            break;
        }
    }
    ASSERT_NE(prop, nullptr);
    engine::Camera* cam = engine::Camera::main(runtime->scene());
    const engine::Vec3 rest = cam->transform().position();
    prop->DesHp(prop->hp + 1);
    EXPECT_FALSE(prop->gameObject().activeSelf());
    EXPECT_TRUE(playing().count("explosion"));
    runtime->step();
    runtime->step();
    EXPECT_GT(glm::distance(cam->transform().position(), rest), 1e-3f) << "the camera kicks";
    runtime->stepSeconds(0.5f);
    EXPECT_LT(glm::distance(cam->transform().position(), rest), 1e-4f) << "and comes back to its place";
}

// Every button answers a press with the click.
TEST_F(BattleFeelTest, EveryButtonClicks) {
    auto* head = views().GetViewModule<game::GameHeadView>(ViewNames::GameHeadView);
    enter(1);
    testing_support::tapButton(*runtime, head->btn); // the pause button, through the UI system
    EXPECT_TRUE(views().IsOpened(ViewNames::PausedView));
    EXPECT_TRUE(playing().count("ui_click"));
}

} // namespace
