#pragma once

#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"

#include <filesystem>
#include <random>
#include <string>

namespace testing_support {

// A fresh temporary folder, removed again at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("steelcover-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The engine as tests use it: headless, the project's resource roots, a throw-away data folder.
inline engine::RuntimeOptions testOptions(const std::filesystem::path& dataDir = {}) {
    engine::registerEngineComponents();
    engine::RuntimeOptions o;
    o.headless = true;
    o.seed = 7;
    o.dataDir = dataDir;
    o.roots = {std::filesystem::path(SC_SOURCE_DIR) / "assets", std::filesystem::path(SC_BUILD_DIR) / "generated_assets"};
    return o;
}

} // namespace testing_support
