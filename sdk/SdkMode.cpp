/*
 * Holds the process-wide SDK mode, simulated until set otherwise, and converts modes to and from
 * the texts "none" and "simulated"; parsing is case-sensitive.
 */
#include "sdk/SdkMode.h"

namespace sdk {

namespace {
SdkMode g_mode = SdkMode::Simulated;
}

void SetSdkMode(SdkMode mode) {
    g_mode = mode;
}

SdkMode GetSdkMode() {
    return g_mode;
}

std::string_view SdkModeName(SdkMode mode) {
    return mode == SdkMode::None ? "none" : "simulated";
}

std::optional<SdkMode> ParseSdkMode(std::string_view text) {
    if (text == "none") {
        return SdkMode::None;
    }
    if (text == "simulated") {
        return SdkMode::Simulated;
    }
    return std::nullopt;
}

} // namespace sdk
