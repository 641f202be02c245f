#pragma once

#include <fmt/core.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

std::string_view logLevelName(LogLevel level);

// A line's inline colour markup ("<color=#FF6800>text</color>", as the game's texts write it) made
// fit for a terminal: as terminal colours when `colours`, else removed. Other text stays as it is.
std::string renderLogMarkup(std::string_view message, bool colours);

// Process-wide log: every line goes to stderr (unless quieted), to the log file when one is set,
// and to every capture that is listening (tests). Colour markup shows as terminal colours on a
// terminal and is removed elsewhere (a redirected stderr, the file); captures get the line as written.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);

    // Lines below this level are not printed to stderr (they still reach the file and captures).
    static void setConsoleLevel(LogLevel level);
    static void setConsoleEnabled(bool enabled);
    // Opens (appends to) a log file; an empty path closes it. Returns false when it cannot be opened.
    static bool setFile(const std::filesystem::path& path);

    static int addSink(Sink sink);
    static void removeSink(int id);
};

template <typename... Args> void logDebug(fmt::format_string<Args...> f, Args&&... args) {
    Log::write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args> void logWarning(fmt::format_string<Args...> f, Args&&... args) {
    Log::write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args> void logError(fmt::format_string<Args...> f, Args&&... args) {
    Log::write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Collects log lines while it lives; tests use it to see what the game reported.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(bool quietConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    int count(LogLevel level) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    int m_sink = -1;
    bool m_quieted = false;
};

} // namespace engine
