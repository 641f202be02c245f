#pragma once

#include <optional>
#include <string>

namespace sdk {

// The analytics facade: custom events and the game events (level start, finish and fail; user
// level; pay; use; bonus). On the desktop each event is one line of the report log.
class QnlAnalyticsManager {
public:
    enum class LevelEvent { Start, Finish, Fail };

    static void Initialize();
    // Starts the session's tracking (the first "session_start" line of the run).
    static void track();
    static bool IsInitialized();
    static void Release();

    static void TrackEvent(const std::string& name, const std::optional<std::string>& label = std::nullopt);
    static void ReportLevel(LevelEvent event, const std::string& level);
    static void SetUserLevel(int level);
    static void Pay(double cash, int paySource, int coins);
    static void Use(const std::string& item, int count, double price);
    static void Bonus(int coins, int source);
};

} // namespace sdk
