#pragma once

#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"
#include "support/TempDir.h"

#include <filesystem>

namespace testing_support {

// The engine as tests use it: headless, the project's resource roots, a throw-away data folder.
inline engine::RuntimeOptions testOptions(const std::filesystem::path& dataDir = {}) {
    engine::registerEngineComponents();
    engine::RuntimeOptions o;
    o.headless = true;
    o.seed = 7;
    o.dataDir = dataDir;
    o.roots = {std::filesystem::path(SC_SOURCE_DIR) / "assets",
               std::filesystem::path(SC_BUILD_DIR) / "generated_assets"};
    return o;
}

} // namespace testing_support
