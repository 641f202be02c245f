/*
 * Runs the game through its window path on an offscreen driver and reads back the pictures it
 * writes. A run builds the scene in a set-up callback, steps the requested frames, saves a PNG and
 * takes its renderer away again, leaving the runtime usable without a window. Machines that cannot
 * open such a window skip the tests that need one. The other cases cover progress reports, failed
 * runs and option pairs that the game refuses.
 */
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/GameRun.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/app/WindowedRun.h"
#include "game/frame/GameApp.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

// A screenshot run: the window on SDL's offscreen driver, a few frames, a PNG.
class WindowedRunTest : public ::testing::Test {
protected:
    // The body of the destructor runs before the members are destroyed, so the runtime is still
    // alive when the process state is released.
    ~WindowedRunTest() override { game::ReleaseGameProcess(&runtime); }
    game::WindowedRunResult run(const std::filesystem::path& png, std::function<bool()> setUp) {
        game::WindowedRunOptions o;
        o.screenshot = png;
        o.frames = 5;
        o.width = 720;
        o.height = 1280;
        const game::WindowedRunResult r = game::RunWindowed(runtime, o, std::move(setUp), &error);
        // Only noted here, because GTEST_SKIP returns from the function it stands in and cannot be
        // used in one that returns a value. The test itself has to look at the flag.
        if (r == game::WindowedRunResult::NoWindow) {
            skipped = true;
        }
        return r;
    }
    // Declared before the runtime, which takes its path when constructed. Members are destroyed in
    // reverse, so the folder also outlives the runtime.
    testing_support::TempDir dir;
    engine::Runtime runtime{testing_support::testOptions(dir.path())};
    std::string error;
    bool skipped = false;
};

TEST_F(WindowedRunTest, AScreenshotRunDrawsTheGameAtPhoneSizeAndLeavesNoRendererBehind) {
    const auto png = dir.path() / "start.png";
    const auto r = run(png, [&] {
        game::BuildStartScene(runtime);
        return true;
    });
    if (skipped) {
        GTEST_SKIP() << "no offscreen window on this machine: " << error;
    }
    ASSERT_EQ(r, game::WindowedRunResult::Finished) << error;
    EXPECT_EQ(runtime.scene().time().frameCount(), 5);
    const engine::Pixels p = engine::readPng(png);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);
    // The device keeps the size of the window after the window has gone.
    EXPECT_EQ(runtime.device().screenWidth(), 720);
    EXPECT_EQ(runtime.scene().system<engine::RenderSystem>(), nullptr)
        << "the window is gone; so is its renderer";
    runtime.step(); // and the scene still runs headless
}

// A picture of many frames runs the frames before the last undrawn, as fast as headless, and says
// how far it is.
TEST_F(WindowedRunTest, APictureDrawsOnlyItsLastFrameAndReportsProgress) {
    // Filled in here instead of through run(), which has a fixed frame count and no progress
    // callback.
    game::WindowedRunOptions o;
    o.screenshot = dir.path() / "last.png";
    o.frames = 30;
    o.width = 720;
    o.height = 1280;
    std::vector<int> done;
    std::vector<bool> drawing;
    o.progress = [&](int frame, int total) {
        EXPECT_EQ(total, 30);
        done.push_back(frame);
        // A renderer in the scene at the time of the call is taken as the sign that the frame is
        // drawn. Of 30 calls only the last may find one.
        drawing.push_back(runtime.scene().system<engine::RenderSystem>() != nullptr);
    };
    const auto r = game::RunWindowed(
        runtime, o,
        [&] {
            game::BuildStartScene(runtime);
            return true;
        },
        &error);
    if (r == game::WindowedRunResult::NoWindow) {
        GTEST_SKIP() << "no offscreen window on this machine: " << error;
    }
    ASSERT_EQ(r, game::WindowedRunResult::Finished) << error;
    ASSERT_EQ(done.size(), 30u);
    EXPECT_EQ(done.front(), 1);
    EXPECT_EQ(done.back(), 30);
    EXPECT_EQ(std::count(drawing.begin(), drawing.end(), true), 1) << "only the last frame is drawn";
    EXPECT_TRUE(drawing.back());
    EXPECT_EQ(engine::readPng(o.screenshot).width, 720);
}

// Two ways to fail: the set-up says no, and the picture has a path that cannot exist. Both must
// give Failed along with a message that points to the cause.
TEST_F(WindowedRunTest, AFailedSetUpOrAnUnwritablePictureIsReportedAndWritesNothing) {
    const auto r = run(dir.path() / "never.png", [] { return false; });
    if (skipped) {
        GTEST_SKIP() << "no offscreen window on this machine: " << error;
    }
    EXPECT_EQ(r, game::WindowedRunResult::Failed);
    EXPECT_NE(error.find("set up"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.png"));

    // An ordinary file stands where the picture's folder would have to be, so creating shot.png
    // beneath it fails whatever rights the user has.
    const auto blocker = dir.path() / "file";
    { std::ofstream(blocker) << "x"; }
    engine::LogCapture log;
    EXPECT_EQ(run(blocker / "shot.png", [] { return true; }), game::WindowedRunResult::Failed);
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

TEST(GameRunPicture, AnAutopilotedBattleIsPicturedFromTheWindowPathOnly) {
    // Asked beforehand because RunGame returns only an exit code, which would not tell a missing
    // window from a real failure.
    if (!testing_support::offscreenWindow()) {
        GTEST_SKIP() << testing_support::offscreenError();
    }
    testing_support::TempDir dir;
    game::GameOptions o;
    o.dataDir = dir.path().string();
    o.level = 1;
    o.autoplay = true; // the autopilot plays in the window path too
    o.frames = 90;
    o.screenshot = (dir.path() / "level1.png").string();
    ASSERT_EQ(game::RunGame(o), 0);
    const engine::Pixels p = engine::readPng(o.screenshot);
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 1280);

    // A picture of a headless run, or a summary of a windowed one, is refused before anything runs.
    for (bool headless : {true, false}) {
        // Starts from the options that have just worked and spoils one pairing each time: headless
        // with a screenshot, then windowed with a summary file. The screenshot path is new, so its
        // absence proves that nothing was written.
        game::GameOptions bad = o;
        bad.headless = headless;
        bad.screenshot = (dir.path() / "never.png").string();
        bad.summaryFile = headless ? "" : (dir.path() / "never.json").string();
        EXPECT_EQ(game::RunGame(bad), 1);
        EXPECT_FALSE(std::filesystem::exists(bad.screenshot));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.json"));
    }
}

} // namespace
