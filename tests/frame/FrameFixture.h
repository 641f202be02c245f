/*
 * Gives frame tests a runtime with a hub already in its scene, and shortcuts to that scene and to
 * the dispatcher singleton.
 */
#pragma once

#include "engine/app/Runtime.h"
#include "game/app/ProcessState.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh runtime, an empty application and a message hub on its own object.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        runtime = std::make_unique<engine::Runtime>();
        hub = runtime->scene().createObject("NotificationCenter")->addComponent<game::NotificationCenter>();
    }
    // The body runs before the members are destroyed, so the runtime still exists while the
    // process state is released.
    ~FrameTest() override { game::ReleaseGameProcess(runtime.get()); }

    engine::Scene& scene() { return runtime->scene(); }
    game::EventSystem& events() { return game::Singleton<game::EventSystem>::GetSingleton(); }

    std::unique_ptr<engine::Runtime> runtime;
    // Borrowed: the component sits on a scene object.
    game::NotificationCenter* hub = nullptr;
};
