/*
 * Turns each analytics call into one JSON object and hands it to ReportLog through event(), which
 * adds the type and the event name. The initialized flag is only kept for IsInitialized(); no
 * tracking method checks it.
 */
#include "sdk/QnlAnalyticsManager.h"

#include "sdk/ReportLog.h"

#include <nlohmann/json.hpp>

namespace sdk {

namespace {
bool g_initialized = false;

// The two keys are written last, so they replace fields of the same name from the caller.
void event(const char* name, nlohmann::json fields) {
    fields["type"] = "analytics";
    fields["event"] = name;
    ReportLog::Append(std::move(fields));
}
} // namespace

void QnlAnalyticsManager::Initialize() {
    g_initialized = true;
}

bool QnlAnalyticsManager::IsInitialized() {
    return g_initialized;
}

void QnlAnalyticsManager::Release() {
    g_initialized = false;
}

void QnlAnalyticsManager::track() {
    event("session_start", nlohmann::json::object());
}

void QnlAnalyticsManager::TrackEvent(const std::string& name, const std::optional<std::string>& label) {
    nlohmann::json fields = {{"name", name}};
    // No label leaves the key out, while an empty label is still written.
    if (label) {
        fields["label"] = *label;
    }
    event("custom", std::move(fields));
}

void QnlAnalyticsManager::ReportLevel(LevelEvent e, const std::string& level) {
    const char* name = e == LevelEvent::Start    ? "level_start"
                       : e == LevelEvent::Finish ? "level_finish"
                                                 : "level_fail";
    // The level is a text here, but a number in SetUserLevel.
    event(name, {{"level", level}});
}

void QnlAnalyticsManager::SetUserLevel(int level) {
    event("user_level", {{"level", level}});
}

void QnlAnalyticsManager::Pay(double cash, int paySource, int coins) {
    event("pay", {{"cash", cash}, {"source", paySource}, {"coins", coins}});
}

void QnlAnalyticsManager::Use(const std::string& item, int count, double price) {
    event("use", {{"item", item}, {"count", count}, {"price", price}});
}

void QnlAnalyticsManager::Bonus(int coins, int source) {
    event("bonus", {{"coins", coins}, {"source", source}});
}

} // namespace sdk
