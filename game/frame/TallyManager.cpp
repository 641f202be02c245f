/*
 * Stamps a gameplay report with the device's UTC time, logs it, sends it through the SDK and then
 * tells the listener.
 */
#include "game/frame/TallyManager.h"

#include "engine/app/Runtime.h"
#include "game/frame/Utils.h"
#include "sdk/MarrowUtils.h"

#include <fmt/format.h>

#include <chrono>

namespace game {

int64_t TallyManager::UtcSeconds(engine::SystemTime utc) {
    // The cast drops the fraction: 1.9 seconds after the epoch gives 1.
    return std::chrono::duration_cast<std::chrono::seconds>(utc.time_since_epoch()).count();
}

std::string TallyManager::WithUptime(const std::string& part, engine::SystemTime utc) {
    return part + "&uptime=" + std::to_string(UtcSeconds(utc));
}

void TallyManager::Report(const std::string& tablename, const std::string& part) {
    const std::string data = WithUptime(part, engine::device().utcNow());
    Utils::LogColor(fmt::format("TableName===={0},Part====={1}", tablename, data), "FF6800");
    sdk::MarrowUtils::Instance().ReportData(tablename, data);
    // The listener runs last and gets the text without the uptime, so what it hears does not
    // depend on the clock.
    if (s_listener) {
        s_listener(tablename, part);
    }
}

} // namespace game
