#pragma once

#include "support/TestRuntime.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/app/GameComponents.h"
#include "game/level/LevelDesigner.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/tables/LocalModelManager.h"

#include <gtest/gtest.h>

#include <string>

// A battle with what the robots talk to: the hub, the level, the spawner, the bullet controller and
// a player standing at the origin. Robots come from their real templates.
class RobotFixture : public ::testing::Test {
protected:
    RobotFixture() {
        game::registerGameComponents();
        auto& scene = rt.scene();
        scene.addSystem<engine::PhysicsWorld>();
        scene.createObject("Hub")->addComponent<game::NotificationCenter>();
        level = scene.createObject("Level")->addComponent<game::LevelDesigner>();
        spawner = scene.createObject("AIManager")->addComponent<game::AIManager>();
        bullets = scene.createObject("Bullets")->addComponent<game::BulletController>();
        player = scene.createObject("Player")->addComponent<game::Player>();
        player->transform().setPosition({0, 0, 0});
    }
    ~RobotFixture() override {
        game::BulletPoolManager::PoolDic.clear();
        game::PoolManager::Reset();
        game::Singleton<game::LocalModelManager>::Release();
    }

    static const game::Robot_role* roleOf(const std::string& templateName) {
        for (const auto& role : game::Singleton<game::LocalModelManager>::GetSingleton().GetRobot_roleModelInstance().GetAllElements()) {
            if (role.notes == templateName) {
                return &role;
            }
        }
        return nullptr;
    }

    // A robot of `templateName` set up as the spawner does, standing at `at` and facing the player.
    game::RobotBase* spawn(const std::string& templateName, engine::Vec3 at = {-12, 0, 0}) {
        const auto type = game::GameObjTypeFromName(templateName);
        const game::Robot_role* role = roleOf(templateName);
        if (!type || !role) {
            ADD_FAILURE() << "no robot template or role for " << templateName;
            return nullptr;
        }
        engine::GameObject* obj = game::PoolManager::GetGameObject(*type, true);
        auto* robot = obj ? obj->getComponent<game::RobotBase>() : nullptr;
        if (!robot) {
            ADD_FAILURE() << templateName << " has no robot kind";
            return nullptr;
        }
        obj->transform().setPosition(at);
        robot->objtype = *type;
        robot->Init(*role);
        auto& tables = game::Singleton<game::LocalModelManager>::GetSingleton();
        robot->SetRobotModel(tables.GetRobot_animModelInstance().GetElementById(role->action),
                             tables.GetRobot_gunModelInstance().GetElementById(role->gunid), role);
        robot->AddBuffer(0, game::Buffer());
        return robot;
    }

    void steps(float seconds) {
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) {
            rt.step();
        }
    }

    engine::Runtime rt{testing_support::testOptions()};
    game::LevelDesigner* level;
    game::AIManager* spawner;
    game::BulletController* bullets;
    game::Player* player;
};
