#pragma once

#include "support/TestRuntime.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/tables/LocalModelManager.h"

#include <gtest/gtest.h>

namespace testing_support {

// A battle built by hand around what the fighters talk to: physics, the message hub, the level
// loader (no level loaded), the robot spawner, the bullet controller and a bare player standing at
// the origin, all real components of a headless runtime. The game quits with the test, so the
// pools, the tables and everything else the process keeps go with it.
class BattleFixture : public ::testing::Test {
protected:
    BattleFixture() : physics(rt.scene().addSystem<engine::PhysicsWorld>()) {
        game::registerGameComponents();
        auto& scene = rt.scene();
        hub = scene.createObject("Hub")->addComponent<game::NotificationCenter>();
        level = scene.createObject("Level")->addComponent<game::LevelDesigner>();
        spawner = scene.createObject("AIManager")->addComponent<game::AIManager>();
        bullets = scene.createObject("Bullets")->addComponent<game::BulletController>();
        player = scene.createObject("Player")->addComponent<game::Player>();
        player->transform().setPosition({0, 0, 0});
    }
    ~BattleFixture() override { game::ReleaseGameProcess(&rt); }

    // Runs `seconds` of frames of 1/60 s.
    void steps(float seconds) {
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) {
            rt.step();
        }
    }

    engine::Runtime rt{testOptions()};
    engine::PhysicsWorld& physics;
    game::NotificationCenter* hub = nullptr;
    game::LevelDesigner* level = nullptr;
    game::AIManager* spawner = nullptr;
    game::BulletController* bullets = nullptr;
    game::Player* player = nullptr;
};

} // namespace testing_support
