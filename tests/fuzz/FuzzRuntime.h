#pragma once

#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "game/app/SceneSetup.h"
#include "game/frame/GameApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

namespace fuzz_support {

// The engine as a fuzz target runs it: headless, a fixed clock, the save in memory (thousands of inputs
// a second would otherwise each wait for the disk), and in front of the project's resource roots an
// overlay folder, where a target puts the file it is feeding the game.
// The game's log lines stay off the terminal (SC_FUZZ_LOG=1 shows them).
class FuzzRuntime {
public:
    FuzzRuntime() {
        if (!std::getenv("SC_FUZZ_LOG")) {
            engine::Log::setConsoleEnabled(false);
        }
        engine::RuntimeOptions options = testing_support::testOptions();
        options.roots.insert(options.roots.begin(), m_overlay.path());
        m_runtime = std::make_unique<engine::Runtime>(options);
        // A fixed clock: what the game makes of an input must not depend on when it ran.
        m_runtime->device().setClock(
            std::make_unique<engine::FixedClock>(engine::makeTime(2026, 3, 14, 9, 30, 0)));
    }

    engine::Runtime& runtime() { return *m_runtime; }

    // The whole game on this runtime, as a start of the game builds it, on its home screen.
    game::StartScene bootGame() {
        game::StartScene scene = game::BuildStartScene(*m_runtime);
        m_runtime->stepFrames(2);
        return scene;
    }

    // Puts `text` at the resource path (with its extension, e.g. "config/sdk.json") in the overlay,
    // where it hides the shipped file of that name.
    void overlay(std::string_view path, std::string_view text) {
        const std::filesystem::path file = m_overlay.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void removeOverlay(std::string_view path) {
        std::error_code ec;
        std::filesystem::remove(m_overlay.path() / path, ec);
    }

private:
    testing_support::TempDir m_overlay;
    std::unique_ptr<engine::Runtime> m_runtime;
};

} // namespace fuzz_support
