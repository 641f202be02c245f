#pragma once

#include <nlohmann/json.hpp>

namespace testing_support {

// A run's summary without the machine's own timings ("wall_ms", at any depth): what the same run
// repeats exactly.
inline nlohmann::json withoutWallTimes(nlohmann::json j) {
    if (j.is_object()) {
        j.erase("wall_ms");
    }
    if (j.is_structured()) {
        for (auto& value : j) {
            value = withoutWallTimes(std::move(value));
        }
    }
    return j;
}

} // namespace testing_support
