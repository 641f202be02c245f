#pragma once

#include "support/ReportLines.h"
#include "support/TapButton.h"
#include "support/TestRuntime.h"

#include "sdk/MarrowAdsManager.h"
#include "sdk/MarrowPurchaseUtils.h"
#include "sdk/ReportLog.h"
#include "sdk/SdkIntegrateManager.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sdk_testing {

// A headless run with a data folder, a fixed UTC clock and the SDK layer started in a given mode.
// Runs may follow each other in one test, as starts of the game in one process do.
class SdkRun {
public:
    explicit SdkRun(sdk::SdkMode mode = sdk::SdkMode::Simulated)
        : runtime(testing_support::testOptions(dir.path())) {
        auto fixed = std::make_unique<engine::FixedClock>(engine::makeTime(2026, 3, 14, 9, 30, 0));
        clock = fixed.get();
        runtime.device().setClock(std::move(fixed));
        sdk::SetSdkMode(mode);
        sdk::SdkSettings::Reload();
        sdk::SdkIntegrateManager::Initialize();
        sdk::MarrowPurchaseUtils::Initialize();
    }
    // The run's quit: its scene goes, then the SDK layer is released as the game's quit releases it.
    ~SdkRun() {
        runtime.resetScene();
        sdk::SdkIntegrateManager::Release();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }

    // Every line of the report log, parsed.
    std::vector<nlohmann::json> reportLines() const { return testing_support::reportLogLines(dir.path()); }

    void tap(engine::Button* button) { testing_support::tapButton(runtime, button); }

    testing_support::TempDir dir;
    engine::Runtime runtime;
    engine::FixedClock* clock = nullptr;
};

} // namespace sdk_testing
