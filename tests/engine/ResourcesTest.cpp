#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using namespace engine;

namespace {

class Marker : public Component {
public:
    int hp = 1;
    bool awokeConfigured = false;
    void configure(const nlohmann::json& s) override { hp = s.value("hp", hp); }
    void awake() override { awokeConfigured = hp != 1 || gameObject().name() == "Lamp"; }
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ComponentRegistry::add<Marker>("Marker"); }
    static RuntimeOptions options() {
        RuntimeOptions o = testing_support::testOptions();
        o.roots = {std::filesystem::path(SC_SOURCE_DIR) / "tests/fixtures/assets"};
        return o;
    }
    Runtime rt{options()};
};

TEST_F(ResourcesTest, InstantiatesADeepCopyWithConfiguredComponents) {
    auto tpl = rt.resources().loadTemplate("Test/Crate");
    ASSERT_TRUE(tpl);
    LogCapture log;
    GameObject* a = tpl->instantiate(rt.scene());
    GameObject* b = tpl->instantiate(rt.scene());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->tag(), "wall");
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    auto* marker = a->getComponent<Marker>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->hp, 30);
    EXPECT_TRUE(marker->awokeConfigured) << "settings are applied before awake";
    Transform* lid = a->transform().find("Lid");
    ASSERT_TRUE(lid);
    EXPECT_EQ(lid->gameObject().getComponent<Marker>()->hp, 5);
    marker->hp = 99;
    EXPECT_EQ(b->getComponent<Marker>()->hp, 30) << "copies share nothing";
    // The included template keeps its own settings under the including node's name and place.
    Transform* lamp = a->transform().find("Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_FALSE(lamp->gameObject().activeSelf());
    EXPECT_EQ(lamp->localPosition(), Vec3(0, 2, 0));
    EXPECT_TRUE(log.contains(LogLevel::Error, "NotRegistered"));
}

TEST_F(ResourcesTest, MissingMalformedAndEscapingPathsAreReportedNotFatal) {
    LogCapture log;
    EXPECT_EQ(rt.resources().loadTemplate("Test/Nothing"), nullptr);
    EXPECT_EQ(rt.resources().loadTemplate("Test/Broken"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "not a valid JSON"));
    for (const char* bad : {"../secret", "/etc/passwd", "Test/../../x", "C:/x"}) {
        log.clear();
        EXPECT_FALSE(rt.resources().loadText(bad).has_value()) << bad;
        EXPECT_TRUE(log.contains(LogLevel::Error, "refused")) << bad;
    }
    EXPECT_TRUE(rt.resources().loadText("Test/Light").has_value());
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBoundAndRealsIncludeBoth) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(35, 38);
        ASSERT_GE(v, 35);
        ASSERT_LT(v, 38);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(r.range(5, 5), 5);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    Random a(9), b(9);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "the same seed gives the same draws";
    }
}

TEST(InputTest, PressHoldReleaseAndTapAcrossFrames) {
    Input in;
    in.injectPointerDown({10, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    in.beginFrame();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    in.injectPointerUp({12, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(12, 20));
    in.injectTap({5, 5});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp()) << "a tap releases in the following frame";
    in.injectKeyDown(Key::Escape);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Escape));
    EXPECT_TRUE(in.keyHeld(Key::Escape));
}

TEST(DeviceTest, FixedClockKeepsLocalOffset) {
    FixedClock clock(makeTime(2026, 12, 23, 23, 30), std::chrono::hours(2));
    EXPECT_EQ(clock.localNow() - clock.utcNow(), std::chrono::hours(2));
    clock.advance(std::chrono::minutes(45));
    EXPECT_EQ(clock.utcNow(), makeTime(2026, 12, 24, 0, 15));
}

TEST(DeviceTest, SimulatedClockMovesOnWithTheFramesStepped) {
    Runtime rt(testing_support::testOptions());
    auto owned = std::make_unique<SimulatedClock>(makeTime(2026, 12, 23, 7, 59, 50), std::chrono::hours(-5));
    SimulatedClock& clock = *owned;
    rt.device().setClock(std::move(owned));
    rt.scene().time().setTimeScale(0); // a paused battle: the phone's clock still runs
    rt.stepFrames(600);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(rt.device().utcNow()),
              makeTime(2026, 12, 23, 8, 0, 0));
    EXPECT_EQ(rt.device().localNow() - rt.device().utcNow(), std::chrono::hours(-5));
    clock.advance(std::chrono::hours(9)); // closed until later
    rt.stepSeconds(1.0f);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(rt.device().utcNow()),
              makeTime(2026, 12, 23, 17, 0, 1));
}

} // namespace

TEST(WriteFileTest, WritesNewTextIntoNewFoldersAndLeavesUnchangedFilesAlone) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "a" / "b" / "out.json";
    ASSERT_TRUE(engine::writeFileIfChanged(file, "one"));
    EXPECT_EQ(engine::readFileText(file), "one");
    const auto stamp = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, stamp - std::chrono::hours(1));
    const auto older = std::filesystem::last_write_time(file);
    ASSERT_TRUE(engine::writeFileIfChanged(file, "one"));
    EXPECT_EQ(std::filesystem::last_write_time(file), older) << "the same text is not written again";
    ASSERT_TRUE(engine::writeFileIfChanged(file, "two"));
    EXPECT_EQ(engine::readFileText(file), "two");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // A folder where the file should be cannot be replaced; the folder stays.
    std::filesystem::create_directories(dir.path() / "taken");
    EXPECT_FALSE(engine::writeFileIfChanged(dir.path() / "taken", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken"));
}
