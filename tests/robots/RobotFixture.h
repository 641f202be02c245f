/*
 * Adds to the hand-built battle a way to put a real robot into the scene. spawn() looks up the
 * template's type and its role row, takes an object from the pool and sets it up from the role,
 * animation and gun tables. When something is not found it records a test failure and returns
 * null, so callers have to check the pointer before they use it.
 */
#pragma once

#include "support/BattleFixture.h"

#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/robots/RobotBase.h"
#include "game/tables/LocalModelManager.h"

#include <gtest/gtest.h>

#include <string>

// The shared hand-built battle: robots come from their real templates.
class RobotFixture : public testing_support::BattleFixture {
protected:
    // The row is found by its notes field, which holds the template name; the first match wins,
    // and no match gives null.
    static const game::Robot_role* roleOf(const std::string& templateName) {
        for (const auto& role : game::Singleton<game::LocalModelManager>::GetSingleton()
                                    .GetRobot_roleModelInstance()
                                    .GetAllElements()) {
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
        engine::GameObject* obj = game::PoolManager::GetGameObject(rt.scene(), *type, true);
        // A pool that returns no object and an object without a RobotBase both end in the failure
        // below.
        auto* robot = obj ? obj->getComponent<game::RobotBase>() : nullptr;
        if (!robot) {
            ADD_FAILURE() << templateName << " has no robot kind";
            return nullptr;
        }
        obj->transform().setPosition(at);
        // The type is set before Init. SetRobotModel comes after it, with the animation and gun
        // rows the role points to by id.
        robot->objtype = *type;
        robot->Init(*role);
        auto& tables = game::Singleton<game::LocalModelManager>::GetSingleton();
        robot->SetRobotModel(tables.GetRobot_animModelInstance().GetElementById(role->action),
                             tables.GetRobot_gunModelInstance().GetElementById(role->gunid), role);
        robot->AddBuffer(0, game::Buffer());
        return robot;
    }
};
