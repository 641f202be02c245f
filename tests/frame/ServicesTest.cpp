/*
 * Exercises the object type catalogue, the object pool, the resource cache and the coroutine
 * slots. The pool and resource tests run on a runtime whose resource root is a temporary folder
 * holding one template and one text file, so they know exactly what can be loaded. Pooled objects
 * go round a cycle of take, return and take again, and the tests follow their identity, parent,
 * rotation and active state through it. The coroutine test counts ticks over simulated time to
 * tell running routines from stopped ones.
 */
#include "FrameFixture.h"

#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/GameObjType.h"
#include "game/frame/PoolManager.h"
#include "game/frame/ResourcesManager.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace {

// A runtime over a small resource root of its own.
class PoolTest : public ::testing::Test {
protected:
    // The files are written before the runtime is built over their folder. The template's name,
    // NavMarker, and its 45 degree turn differ on purpose from what the pool hands out, an object
    // named NavPos with identity rotation on reuse, so a value merely carried over from the
    // template would fail the checks.
    PoolTest() {
        std::filesystem::create_directories(root / "Prefabs/Pool");
        std::ofstream(root / "Prefabs/Pool/NavPos.json")
            << R"({"name": "NavMarker", "rotation": [0, 45, 0]})";
        std::ofstream(root / "notes.txt") << "hello";
        engine::RuntimeOptions options;
        options.roots = {root};
        runtime = std::make_unique<engine::Runtime>(options);
    }
    // The release call is given the runtime, so it has to run while the runtime still exists; only
    // then is the pointer reset.
    ~PoolTest() override {
        game::ReleaseGameProcess(runtime.get());
        runtime.reset();
    }
    // A folder of its own: tests of this suite run side by side in separate processes.
    testing_support::TempDir folder;
    // Initialised from folder, so it must stay declared after it. The runtime comes last of the
    // three and is therefore destroyed before the folder object.
    const std::filesystem::path root = folder.path();
    std::unique_ptr<engine::Runtime> runtime;
};

} // namespace

TEST(GameObjType, CatalogueRunsInOrderWithANameTable) {
    using game::GameObjType;
    EXPECT_EQ(static_cast<int>(GameObjType::PowerupSolidHealth), 0);
    EXPECT_EQ(static_cast<int>(GameObjType::NavPos), 11);
    EXPECT_EQ(static_cast<int>(GameObjType::Throw_Smoke), 13);
    EXPECT_EQ(static_cast<int>(GameObjType::robot_30), 46);
    EXPECT_EQ(static_cast<int>(GameObjType::K_041), 378);
    for (int i = 0; i < game::kGameObjTypeCount; ++i) {
        const auto type = static_cast<GameObjType>(i);
        const std::string_view name = game::GameObjTypeName(type);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(game::GameObjTypeFromName(name), type) << name; // names are unique
    }
    EXPECT_EQ(game::GameObjTypeName(GameObjType::car_12_b), "car_12_b");
    EXPECT_EQ(game::GameObjTypeFromName("k_041"), std::nullopt); // case counts
    // 379 is one past K_041, and a value outside the catalogue gets an empty name. That is why the
    // loop above insists on names that are not empty.
    EXPECT_EQ(game::GameObjTypeName(static_cast<GameObjType>(379)), "");
    EXPECT_TRUE(game::IsRoleTemplate(GameObjType::NewRobot));
    EXPECT_TRUE(game::IsRoleTemplate(GameObjType::robot_17));
    EXPECT_FALSE(game::IsRoleTemplate(GameObjType::a_014_e));
    EXPECT_FALSE(game::IsRoleTemplate(GameObjType::binggui_a));
}

TEST_F(PoolTest, RecoveredObjectComesBackActiveWithIdentityRotation) {
    using game::GameObjType;
    using game::PoolManager;
    engine::GameObject* first = PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "NavPos"); // the member's name, so it can be returned by name
    // Nothing has been returned yet, so a second request has to build another object instead of
    // sharing the first.
    engine::GameObject* second = PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false);
    EXPECT_NE(first, second);
    first->transform().setPosition({5, 0, 2});
    PoolManager::Recovery(GameObjType::NavPos, first);
    PoolManager::Recovery(GameObjType::NavPos, second);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &PoolManager::Holder()->transform());
    EXPECT_EQ(PoolManager::Holder()->name(), "ObjectPool");
    EXPECT_NEAR(first->transform().position().x, 5, 1e-3); // kept its place in the world

    EXPECT_EQ(PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false),
              first); // oldest first
    EXPECT_TRUE(first->activeSelf());
    // The reused object has lost the template's 45 degree turn: the quaternion with 1 first and
    // three zeros is no rotation.
    EXPECT_EQ(first->transform().localRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(PoolManager::WaitingCount(GameObjType::NavPos), 1u);

    // A second return of a waiting object is refused, so it is never handed out twice.
    engine::LogCapture logs;
    PoolManager::Recovery(GameObjType::NavPos, second);
    EXPECT_EQ(PoolManager::WaitingCount(GameObjType::NavPos), 1u);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Warning, "already waiting in its pool"));
    EXPECT_EQ(PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false), second);
    // The call before this one emptied the pool, so this one must build a new object. Had the
    // refused return been queued as well, second would come out again here while already in use.
    EXPECT_NE(PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false), second);
}

TEST_F(PoolTest, RecoveryAfterClearAllLogsAndLeavesTheObjectAlone) {
    using game::GameObjType;
    using game::PoolManager;
    engine::GameObject* g = PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false);
    engine::GameObject* waiting = PoolManager::GetGameObject(runtime->scene(), GameObjType::NavPos, false);
    PoolManager::Recovery(GameObjType::NavPos, waiting);
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show. It is read
    // after a step, so the destruction need not happen inside ClearALL itself.
    engine::Ref<engine::GameObject> waitingRef(waiting);
    PoolManager::ClearALL();
    runtime->step();
    EXPECT_FALSE(waitingRef); // waiting objects are destroyed with their pools

    engine::LogCapture logs;
    PoolManager::Recovery(GameObjType::NavPos, g);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "没有这个对象池！！！==NavPos"));
    EXPECT_TRUE(g->activeSelf());
    // With no pool to go to, the object is neither switched off nor moved under the holder.
    EXPECT_EQ(g->transform().parent(), nullptr);

    // A template that does not exist is reported, not a crash.
    EXPECT_EQ(PoolManager::GetGameObject(runtime->scene(), GameObjType::car_01, false), nullptr);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "Prefabs/Pool/car_01"));
}

TEST_F(PoolTest, ResourcesManager_CachesByPathAndAnswersNullForAnotherType) {
    auto text = game::ResourcesManager::Load<game::TextAsset>("notes");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(game::ResourcesManager::Load<game::TextAsset>("notes"), text); // cached
    // The path is already cached as text; asking for it as a Template gives null and no
    // conversion.
    EXPECT_EQ(game::ResourcesManager::Load<engine::Template>("notes"), nullptr);

    // A missing resource is cached as null and tried again, as whatever type is asked next.
    engine::LogCapture quiet;
    EXPECT_EQ(game::ResourcesManager::Load<engine::Template>("later"), nullptr);
    std::ofstream(root / "later.json") << R"({"name": "Later"})";
    auto later = game::ResourcesManager::Load<engine::Template>("later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->name(), "Later");
}

namespace {
struct Ticker {
    int count = 0;
    // Waits first and counts afterwards, so the first tick comes one full period after the start.
    // The loop has no end of its own: the routine stops only when it is destroyed, and the Ticker
    // must outlive it because each tick writes to count.
    engine::Routine Every(float seconds) {
        for (;;) {
            co_await engine::WaitForSeconds{seconds};
            ++count;
        }
    }
};
} // namespace

TEST_F(FrameTest, CoroutineManager_TwoRoutinesInOneSlotRunTogetherAndOneDestroyStopsBoth) {
    using game::CoroutineManager;
    using game::CoroutineManagerType;
    Ticker a, b;
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads, a.Every(0.5f));
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads, b.Every(0.5f));
    EXPECT_TRUE(CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads));
    EXPECT_FALSE(CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_TimeWard));
    EXPECT_EQ(CoroutineManager::Holder()->name(), "CoroutineManager");
    // With a period of 0.5 the ticks fall at about 0.5 and 1.0 seconds and the next would be at
    // 1.5, so 1.05 gives two each with a little room for frame steps.
    runtime->stepSeconds(1.05f);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(CoroutineManager::RunningCount(CoroutineManagerType::Wait_Shop_Refresh_Ads), 2u);

    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads);
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_TimeWard); // empty: ignored
    EXPECT_FALSE(CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads));
    runtime->stepSeconds(1.0f);
    // Another second would have brought two more ticks each, so an unchanged 2 shows that both
    // routines have stopped.
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 2);

    // A fresh start in the destroyed slot gets a new runner; DestroyAll empties every slot.
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads, a.Every(0.5f));
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_2s_Show_Close, b.Every(0.5f));
    // Long enough for one tick of each new routine, which takes both counts from 2 to 3.
    runtime->stepSeconds(0.55f);
    EXPECT_EQ(a.count, 3);
    CoroutineManager::DestroyAllCoroutine();
    EXPECT_FALSE(CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_2s_Show_Close));
    runtime->stepSeconds(1.0f);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(b.count, 3);
}
