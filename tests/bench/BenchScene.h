#pragma once

#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"

#include <cstdint>
#include <filesystem>

namespace bench {

// The engine as the benchmarks run it: headless, fixed 1/60 s frames, the project's resource roots.
inline engine::RuntimeOptions benchOptions(const std::filesystem::path& dataDir = {}, uint64_t seed = 7) {
    engine::registerEngineComponents();
    engine::RuntimeOptions o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = dataDir;
    o.roots = {std::filesystem::path(SC_SOURCE_DIR) / "assets",
               std::filesystem::path(SC_BUILD_DIR) / "generated_assets"};
    return o;
}

} // namespace bench
