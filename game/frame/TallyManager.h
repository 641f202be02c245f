#pragma once

#include "engine/device/Device.h"
#include "game/frame/ReportFields.h"

#include <cstdint>
#include <functional>
#include <string>

namespace game {

// Reports of gameplay events to the maker's reporting service, one table per kind of event. Each
// report is the table's "&"-separated field text with "&uptime=" and the UTC seconds appended.
// Reports are fire-and-forget: nothing is returned, queued or retried.
class TallyManager {
public:
    static constexpr const char* voltarro_levelnum = "voltarro_levelnum";
    static constexpr const char* voltarro_ads = "voltarro_ads";
    static constexpr const char* voltarro_power = "voltarro_power";
    static constexpr const char* voltarro_coin = "voltarro_coin";
    static constexpr const char* voltarro_page = "voltarro_page";
    static constexpr const char* voltarro_levelpower = "voltarro_levelpower";
    static constexpr const char* voltarro_coin_level = "voltarro_coin_level";
    static constexpr const char* voltarro_neigou = "voltarro_neigou";

    static void Report(const std::string& tablename, const std::string& part);

    // Hears every report as it is sent: the table and its field text (without the uptime). One
    // listener at a time, set by its owner and cleared with an empty one.
    using Listener = std::function<void(const std::string& tablename, const std::string& part)>;
    static void SetListener(Listener listener) { s_listener = std::move(listener); }

    // Whole seconds since 1970-01-01 00:00 UTC, truncated.
    static int64_t UtcSeconds(engine::SystemTime utc);
    // `part` with "&uptime=" and the seconds of `utc` appended.
    static std::string WithUptime(const std::string& part, engine::SystemTime utc);

private:
    static inline Listener s_listener;
};

} // namespace game
