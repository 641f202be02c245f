#pragma once

#include "support/ReportLines.h"
#include "support/TapButton.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/app/Runtime.h"
#include "engine/device/Device.h"
#include "engine/ui/Widgets.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The whole game started headless as a player opens it: a throw-away data folder, the start scene
// built by the game's own start (BuildStartScene), on a phone clock that stands still when the test
// gives one. The game quits through its own quit when the test ends, so the next test starts in a
// process as clean as a first start. Mixed into a test class next to ::testing::Test; a test class
// whose own members hear the game (observers, recorded messages) quits in its destructor, while they
// still stand: objects taken away at the quit still report (an open advert closes unwatched).
class StartSceneFixture {
protected:
    StartSceneFixture() = default;
    ~StartSceneFixture() { quit(); }
    StartSceneFixture(const StartSceneFixture&) = delete;
    StartSceneFixture& operator=(const StartSceneFixture&) = delete;

    // Builds the start scene; its first frame is the test's to step. With `now` the phone's clock
    // stands at that time (moved on only by the test).
    void boot(std::optional<engine::SystemTime> now = std::nullopt) {
        if (now) {
            auto fixed = std::make_unique<engine::FixedClock>(*now);
            clock = fixed.get();
            runtime->device().setClock(std::move(fixed));
        }
        start = game::BuildStartScene(*runtime);
    }

    // The player closes the game: the scene is thrown away and everything the process kept is
    // released. Quitting twice changes nothing.
    void quit() { game::ReleaseGameProcess(runtime.get()); }

    // The player closes the game and opens it again on the same saved game, `away` later: the game
    // quits, the scene is built anew, and the first frame opens the home screen.
    void restart(std::chrono::system_clock::duration away = {}) {
        quit();
        if (clock) {
            clock->advance(away);
        }
        start = game::BuildStartScene(*runtime);
        runtime->step();
    }
    // The same, with the phone itself started again (a new runtime on the same data folder) and its
    // clock at `now`.
    void restart(engine::SystemTime now) {
        quit();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(testOptions(dataDir.path()));
        boot(now);
        runtime->step();
    }

    game::ViewModuleManager& views() { return game::Singleton<game::ViewModuleManager>::GetSingleton(); }
    template <typename T> T* view(std::string_view name) { return views().GetViewModule<T>(name); }
    bool opened(std::string_view name) { return views().IsOpened(name); }

    void tap(engine::Button* b) { tapButton(*runtime, b); }
    void tap(engine::Button& b) { tapButton(*runtime, &b); }
    // Steps frames until `done` holds, at most `seconds` of them; whether it holds.
    template <typename F> bool stepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            runtime->step();
        }
        return done();
    }

    // The field texts sent to report table `table` so far, each without its time field ("&uptime=").
    std::vector<std::string> reports(const std::string& table) const {
        return reportsWithoutTime(dataDir.path(), table);
    }

    TempDir dataDir;
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>(testOptions(dataDir.path()));
    game::StartScene start;
    engine::FixedClock* clock = nullptr; // the phone's clock when boot was given a time
};

} // namespace testing_support
