/*
 * Builds the battle from its data and checks that good data starts a fight and bad data is refused
 * with a message. The first tests load the player template, whole and with one wrong value. The
 * next use the complete start scene: a battle is entered through a hook, the screen fades to
 * black, the level loads behind it, and the player and health bars appear if the load succeeded.
 * The last group lays edited files over the shipped ones, starts the scene and enters the level.
 * The pieces find each other through static self pointers, so the process state is released while
 * its runtime still exists.
 */
#include "support/StartSceneFixture.h"
#include "support/TableOverlay.h"
#include "support/TestRuntime.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/GameApp.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/level/CameraController.h"
#include "game/level/CameraFraming.h"
#include "game/level/HealthbarRoot.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/tables/LocalModelManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace game;

namespace {

TEST(PlayerTemplate, CarriesTheAgentColliderAnimatorAndTheChildrenTheBattleFinds) {
    engine::Runtime rt(testing_support::testOptions());
    // Registered before the template is loaded, because the template refers to the game's
    // component types and Player is looked up on the result.
    registerGameComponents();
    auto tpl = rt.resources().loadTemplate("Prefabs/Role/Player");
    ASSERT_TRUE(tpl);
    engine::GameObject* g = tpl->instantiate(rt.scene());
    ASSERT_NE(g, nullptr);
    auto* player = g->getComponent<Player>();
    ASSERT_NE(player, nullptr);
    // Creating the object from the template is enough to set the static pointer; no start scene is
    // involved.
    EXPECT_EQ(Player::self, player);
    EXPECT_TRUE(g->compareTag("player"));
    EXPECT_NE(player->agent, nullptr);
    // The body carries the collider, so a crouch takes it below the shots that fly over cover.
    auto* body = g->getComponentInChildren<engine::CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->gameObject().compareTag("player"));
    EXPECT_EQ(player->Health, 200);
    EXPECT_EQ(player->maxHp, 200);
    ASSERT_NE(player->robotAnimator, nullptr);
    // The states are played by name, so one renamed in the data would otherwise show up only when
    // the battle asks for it.
    for (const char* state : {"Idle", "run", "run_dun", "Idle_dun"}) {
        EXPECT_TRUE(player->robotAnimator->hasState(state)) << state;
    }
    EXPECT_TRUE(player->head);
    EXPECT_TRUE(player->gunPoint);
    ASSERT_TRUE(player->xuanyunBuff);
    EXPECT_FALSE(player->xuanyunBuff->activeSelf()) << "the stun marker is hidden until a stun";
    EXPECT_TRUE(player->addHpEffect);

    // Crouching brings the head down behind waist-high cover; rising brings it back up.
    const float standing = player->head->transform().position().y;
    player->robotAnimator->play("Idle_dun");
    // The pose takes effect through the animation, so time has to pass before the head is measured
    // again.
    rt.stepSeconds(0.5f);
    const float crouched = player->head->transform().position().y;
    EXPECT_LT(crouched, 1.0f);
    EXPECT_GT(standing, 1.4f);
    // Adds a body height of 1.8 to the body's origin. To stay under 1.5, the crouch has to bring
    // that origin below -0.3, not merely lower the head.
    EXPECT_LT(body->transform().position().y + 1.8f, 1.5f) << "the crouched body stays under shots at 1.5";
}

// A resource root laid over the game's own: the files written here replace the shipped ones.
struct OverlayRoot {
    // Holds the replaced assets and the runtime's data folder side by side, so nothing is written
    // into the source tree.
    testing_support::TempDir dir;
    // Creates the folders on the way and replaces an earlier file of the same name. The stream is
    // a temporary that closes at the end of its statement, so the text is on disk when the call
    // returns.
    void write(const std::string& resource, const std::string& text) const {
        const std::filesystem::path file = dir.path() / "assets" / resource;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Reads the file as the game ships it, to be changed in one place and written back. A missing
    // file makes the parser throw, which ends the test at once.
    static nlohmann::json shipped(const std::string& resource) {
        std::ifstream in(std::filesystem::path(SC_SOURCE_DIR) / "assets" / resource);
        return nlohmann::json::parse(in);
    }
    engine::RuntimeOptions options() const {
        engine::RuntimeOptions o = testing_support::testOptions(dir.path() / "data");
        // The overlay goes in front because earlier roots win; at the end of the list the shipped
        // files would be found first.
        o.roots.insert(o.roots.begin(), dir.path() / "assets");
        return o;
    }
};

TEST(PlayerTemplate, AValueOfTheWrongKindNamesTheFileAndThePathAndTheGameStillStarts) {
    OverlayRoot overlay;
    nlohmann::json player = OverlayRoot::shipped("Prefabs/Role/Player.json");
    // Guards the edit below, which goes by position: if the children were reordered, another
    // component would be damaged and the expected message would not fit.
    ASSERT_EQ(player["children"][0]["name"], "body");
    player["children"][0]["components"][0]["type"] = 3; // a number where the body's collider names its kind
    overlay.write("Prefabs/Role/Player.json", player.dump());
    engine::Runtime rt(overlay.options());
    // Captures from before the scene is built, since the template's error is logged during the
    // build.
    engine::LogCapture log;
    BuildStartScene(rt);
    rt.stepFrames(2);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error,
                     "Prefabs/Role/Player.json: /children/0/components/0/type: expected a text, found 3"));
    ASSERT_NE(Player::self, nullptr) << "the rest of the player is built";
    // The damage stays with the one component: its collider is missing, while the agent checked
    // next is there.
    EXPECT_EQ(Player::self->gameObject().getComponentInChildren<engine::CapsuleCollider>(true), nullptr);
    EXPECT_NE(Player::self->agent, nullptr);
    // Clears the process state before the runtime is destroyed at the end of the scope.
    ReleaseGameProcess(&rt);
}

class BattleRigTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    BattleRigTest() { boot(); }

    // Steps until the fade has run its action and cleared again.
    void stepThroughFade() {
        // The bound of 120 steps keeps a fade that never ends from hanging the run, and the null
        // check covers a scene without the fade object.
        for (int i = 0; i < 120 && NextLevel::self && NextLevel::self->fading(); ++i) {
            runtime->step();
        }
        // One step more gives what the fade's action started a frame to run.
        runtime->step();
    }
};

TEST_F(BattleRigTest, BuildsEveryStandingPieceOfTheBattleIdle) {
    // The rig returned by the builder and the static pointers must name the same objects. With a
    // second copy of any piece, callers of the two routes would work on different ones.
    const BattleRig& b = start.battle;
    EXPECT_EQ(b.level, LevelDesigner::self);
    EXPECT_EQ(b.robots, AIManager::self);
    EXPECT_EQ(b.flow, GameManger::self);
    EXPECT_EQ(b.fade, NextLevel::self);
    EXPECT_EQ(b.startPanel, StartUI::self);
    EXPECT_EQ(b.camera, CameraController::self);
    EXPECT_EQ(b.healthBars, HealthbarRoot::self);
    ASSERT_NE(b.player, nullptr);
    EXPECT_EQ(b.player, Player::self);
    EXPECT_FALSE(b.player->gameObject().activeSelf()) << "no player until a battle starts";
    EXPECT_EQ(b.level->transform().position(), engine::Vec3(0));
    EXPECT_EQ(b.level->navPos, b.navPosition);
    EXPECT_NE(NavPositionController::self, nullptr);
    EXPECT_NE(BuffPostionController::self, nullptr);
    engine::Camera* cam = engine::Camera::main(runtime->scene());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().getComponent<CameraController>(), b.camera);
    const engine::Vec3 euler = cam->transform().localEulerAngles();
    EXPECT_NEAR(euler.x, CameraFraming::kPitch, 1e-3);
    // Both angles are brought into the range from 0 to 360 before comparing, as one direction can
    // be written in two ways: -90 and 270 both become 270.
    EXPECT_NEAR(std::fmod(euler.y + 360.0f, 360.0f), std::fmod(CameraFraming::kYaw + 360.0f, 360.0f), 1e-3);
    EXPECT_TRUE(b.healthBars->transform().isChildOf(start.healthCanvas->transform()));
    // Start-up has to fill this hook, as the other tests on this fixture enter their battles
    // through it.
    ASSERT_TRUE(battleHooks().enterBattle);
}

TEST_F(BattleRigTest, EnteringLevelOneLoadsItBehindTheFadeAndStartsTheBattle) {
    // The answer means that the request was taken. Whether the level loads is known only after the
    // fade has turned black.
    ASSERT_TRUE(battleHooks().enterBattle(1));
    EXPECT_FALSE(Player::self->gameObject().activeSelf()) << "nothing changes before the screen is black";
    stepThroughFade();
    LevelDesigner* level = LevelDesigner::self;
    EXPECT_EQ(level->LevelID, 1);
    // Two groups of robots and the level's end make three.
    EXPECT_EQ(level->maxLevelGroup, 3);
    EXPECT_FALSE(level->environmentList.empty());
    EXPECT_TRUE(Player::self->gameObject().activeSelf());
    EXPECT_TRUE(GameManger::self->isStartGame);
    EXPECT_EQ(HealthbarRoot::self->cg->alpha, 1.0f) << "health bars shown";
    const engine::Vec3 cam = CameraController::self->transform().position();
    // Compared exactly, so the camera has to stand on the point and not still be gliding towards
    // it.
    EXPECT_EQ(cam, CameraController::self->list.front()) << "camera on the first group's point";
}

TEST_F(BattleRigTest, TheLevelAskedForLoadsEvenWhenTheHomeScreenOpensDuringTheFade) {
    // Entered before the first frame, as --chapter 2 does: start-up opens the level select while the
    // cover fades in, and its card for chapter 1 writes level 1.
    ASSERT_TRUE(battleHooks().enterBattle(6));
    stepThroughFade();
    // The level asked for has to be kept with the request, because the shared LevelID is written
    // by others before the load reads it.
    EXPECT_EQ(LevelDesigner::self->LevelID, 6);
    EXPECT_TRUE(Player::self->gameObject().activeSelf());
}

TEST_F(BattleRigTest, ALevelThatCannotLoadLeavesTheBattleUnenteredAndSavesNothing) {
    runtime->stepFrames(10); // the start-up's own first writes
    // Copies the whole store into a map, so that comparing two copies finds an added, removed or
    // changed key alike.
    const auto saved = [&] {
        std::map<std::string, std::string> values;
        for (const std::string& key : runtime->store().keys()) {
            values[key] = runtime->store().get(key).value_or("");
        }
        return values;
    };
    const auto before = saved();
    engine::LogCapture log;
    // Accepted like any other request; the refusal comes when the load behind the fade finds no
    // row.
    ASSERT_TRUE(battleHooks().enterBattle(0)); // no level 0 in the level table
    stepThroughFade();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Level_LevelID"));
    EXPECT_FALSE(Player::self->gameObject().activeSelf());
    EXPECT_FALSE(GameManger::self->isStartGame);
    EXPECT_EQ(HealthbarRoot::self->cg->alpha, 0.0f) << "health bars hidden again";
    EXPECT_EQ(saved(), before);
}

// The battle scene on level data of the test's own, laid over the shipped files.
class BattleDataTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the runtime is still there to be released. The
    // pointer is null when a test has already reset it.
    ~BattleDataTest() override { ReleaseGameProcess(rt.get()); }

    // Builds the start scene on the files written so far and lets start-up make its own first writes.
    void start() {
        rt = std::make_unique<engine::Runtime>(overlay.options());
        scene = BuildStartScene(*rt);
        // Without these frames the start-up's writes could land between the two copies of the
        // store in enters and look like traces of a refused level.
        rt->stepFrames(10);
    }
    void stepThroughFade() {
        for (int i = 0; i < 120 && NextLevel::self && NextLevel::self->fading(); ++i) {
            rt->step();
        }
        rt->step();
    }
    std::map<std::string, std::string> saved() const {
        std::map<std::string, std::string> values;
        for (const std::string& key : rt->store().keys()) {
            values[key] = rt->store().get(key).value_or("");
        }
        return values;
    }
    // Enters `level` as level select does and answers whether the battle began; the store is unchanged
    // when it did not.
    bool enters(int level) {
        const auto before = saved();
        // True for refused levels too; the player being active after the fade tells whether the
        // battle began.
        EXPECT_TRUE(battleHooks().enterBattle(level));
        stepThroughFade();
        const bool entered = Player::self->gameObject().activeSelf();
        if (!entered) {
            EXPECT_FALSE(GameManger::self->isStartGame);
            EXPECT_TRUE(LevelDesigner::self->environmentList.empty()) << "no prop of the refused level stays";
            EXPECT_EQ(HealthbarRoot::self->cg->alpha, 0.0f) << "health bars hidden again";
            EXPECT_EQ(saved(), before);
        }
        return entered;
    }

    // Declared before the runtime and so destroyed after it: the files stay in place as long as
    // the runtime can read them.
    OverlayRoot overlay;
    std::unique_ptr<engine::Runtime> rt;
    StartScene scene;
};

TEST_F(BattleDataTest, APropScaledPastTheNavigationGridIsRefusedWithItsFileEntryAndValue) {
    nlohmann::json env = OverlayRoot::shipped("LevelData/Enviroment/level_1.json");
    // The message counts from 1: entry 0 of the list is reported as prop 1, and the first of the
    // three scale values as element 1.
    env["modelList"][0]["scale"] = {"1e30", "1", "1e30"};
    overlay.write("LevelData/Enviroment/level_1.json", env.dump());
    start();
    engine::LogCapture log;
    EXPECT_FALSE(enters(1));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "LevelData/Enviroment/level_1: prop 1 (id 1) scale element 1 "
                             "\"1e30\" is out of range; write a scale from 0.01 to 100"));
    EXPECT_NE(LevelDesigner::self->loadError.find("\"1e30\""), std::string::npos);
    // A sound level still loads afterwards.
    overlay.write("LevelData/Enviroment/level_1.json",
                  OverlayRoot::shipped("LevelData/Enviroment/level_1.json").dump());
    // The same runtime reads the rewritten file without a restart, so neither the refused data nor
    // its error may stick.
    EXPECT_TRUE(enters(1));
}

TEST_F(BattleDataTest, ALevelWhoseGroupCouldNeverBeClearedIsRefused) {
    // In the index "|" separates groups and "," the robots within one. "1,1|" has an empty second
    // group, "1,1" has one group where the layout has two, and "1,1|1,404" asks for a role that
    // does not exist. In each case a group could not be fought to its end.
    const struct {
        const char* index;
        const char* expected;
    } cases[] = {
        {"1,1|", "group 2 of the index \"1,1|\" lists no robot"},
        {"1,1", "gives 1 groups of robots, but the layout has 2 groups"},
        {"1,1|1,404", "group 2 names the robot role 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Read afresh on each pass, so one case's edit does not carry over into the next.
        std::string designer = *engine::readFileText(std::filesystem::path(SC_SOURCE_DIR) /
                                                     "content/tables/Level_RobotDesigner.csv");
        // Searching with the line break in front finds the row whose id is 1 and not one such as
        // 11; the +1 steps over that break to the row's first character.
        const size_t row1 = designer.find("\n1,") + 1;
        const size_t end = designer.find('\n', row1);
        // The index is quoted because it contains commas. For the first case the row becomes
        // 1,layout 1,"1,1|" with its three columns intact.
        designer.replace(row1, end - row1, std::string("1,layout 1,\"") + c.index + "\"");
        testing_support::writeTable(overlay.dir.path() / "assets", "Level_RobotDesigner", designer);
        start();
        engine::LogCapture log;
        EXPECT_FALSE(enters(1));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.expected));
        // Released and reset before the next start, whose assignment would otherwise build the new
        // runtime while the old one still existed.
        ReleaseGameProcess(rt.get());
        rt.reset();
    }
}

TEST_F(BattleDataTest, AGroupWhoseRobotsWereAllSkippedMovesOnWithAnError) {
    // The robot templates of level 1 lose their robots: every robot of its groups is skipped.
    overlay.write("Prefabs/Role/Robot1.json", R"({"name": "Robot1"})");
    // Both templates are valid files with a name and nothing else, so loading succeeds and the
    // robot is found missing only when a group is set up.
    overlay.write("Prefabs/Role/NewRobot.json", R"({"name": "NewRobot"})");
    start();
    engine::LogCapture log;
    // The level itself is sound, so the battle begins, unlike in the refusals above.
    ASSERT_TRUE(enters(1));
    for (int i = 0; i < 30 && !Player::self->isFinish; ++i) {
        rt->step();
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "group 1 of level 1 has no robot to fight"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "group 2 of level 1 has no robot to fight"));
    // The empty first group moves the number from 1 to 2. After the last group it stays at 2 and
    // the player is sent to the end instead.
    EXPECT_EQ(LevelDesigner::self->levelGroup, 2);
    EXPECT_TRUE(Player::self->isFinish) << "after the last group the player runs to the level's end";
}

} // namespace
