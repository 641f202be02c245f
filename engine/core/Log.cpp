/*
 * Sends each log message to stderr, to an optional file and then to the registered sinks, in that
 * order. All functions work on one shared state that holds the console filter, the open file and
 * the sink map. Colour markup is rendered separately for the console and the file, while sinks get
 * the raw text. A LogCapture is a client of the same sink list: it registers on construction and
 * unregisters on destruction, so it sees the lines written in between unless cleared.
 */
#include "engine/core/Log.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace engine {

namespace {

struct LogState {
    LogLevel consoleLevel = LogLevel::Debug;
    // A counter rather than a flag, so that captures may overlap: the console speaks again only
    // when the last quieting capture has gone.
    int consoleQuiet = 0;
    bool consoleEnabled = true;
    std::unique_ptr<std::ofstream> file;
    std::map<int, Log::Sink> sinks;
    // Ids count up from 1 and are not handed out again after a removal, so a stale id cannot hit a
    // newer sink.
    int nextSink = 1;
};

// Built on the first call, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

// Scans once from left to right; whatever is not a complete tag is copied one character at a time.
// With colours, "<color=#FF6800>hi</color>" becomes the escape for 255;104;0, then "hi", then the
// reset; without them it is just "hi".
std::string renderLogMarkup(std::string_view m, bool colours) {
    static constexpr std::string_view kOpen = "<color=#";
    static constexpr std::string_view kClose = "</color>";
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(m.size());
    int open = 0;
    size_t i = 0;
    while (i < m.size()) {
        // compare() clips the count at the end of the text, so a tag cut short there simply does
        // not match.
        if (m.compare(i, kOpen.size(), kOpen) == 0) {
            // #RRGGBB or #RRGGBBAA, then '>'
            size_t digits = 0;
            // Stops after eight digits; a ninth then stands where '>' is expected, and the tag
            // stays as text.
            while (i + kOpen.size() + digits < m.size() && digits < 8 && hex(m[i + kOpen.size() + digits])) {
                ++digits;
            }
            const size_t end = i + kOpen.size() + digits;
            if ((digits == 6 || digits == 8) && end < m.size() && m[end] == '>') {
                if (colours) {
                    // Only the first six digits are read, so the alpha of an eight-digit colour is
                    // dropped.
                    const unsigned rgb = static_cast<unsigned>(
                        std::strtoul(std::string(m.substr(i + kOpen.size(), 6)).c_str(), nullptr, 16));
                    out +=
                        fmt::format("\x1b[38;2;{};{};{}m", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
                }
                ++open;
                i = end + 1;
                continue;
            }
        }
        // A closing tag with no opening one before it is ordinary text and stays in the line.
        if (open > 0 && m.compare(i, kClose.size(), kClose) == 0) {
            if (colours) {
                out += "\x1b[0m";
            }
            --open;
            i += kClose.size();
            continue;
        }
        out += m[i++];
    }
    // An unclosed tag would otherwise colour whatever the terminal prints next.
    if (colours && open > 0) {
        out += "\x1b[0m";
    }
    return out;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "log";
}

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    // Relies on the enumerators being declared in rising order of severity.
    if (s.consoleEnabled && s.consoleQuiet == 0 && level >= s.consoleLevel) {
        // Worked out once, at the first line that gets this far; later changes to the environment
        // or to stderr are not noticed. NO_COLOR counts by being set, whatever its value.
        static const bool colours =
            isatty(fileno(stderr)) != 0 && !std::getenv("NO_COLOR") &&
            std::string_view(std::getenv("TERM") ? std::getenv("TERM") : "") != "dumb";
        // A line without markup is written as it stands, with nothing to build.
        const bool plain = message.find('<') == std::string_view::npos;
        const std::string shown = plain ? std::string() : renderLogMarkup(message, colours);
        // Views either the caller's message or `shown`, which therefore has to live until the
        // print is done.
        const std::string_view text = plain ? message : std::string_view(shown);
        // A string_view need not end in a null character, so the lengths are passed explicitly.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(logLevelName(level).size()),
                     logLevelName(level).data(), static_cast<int>(text.size()), text.data());
    }
    if (s.file && *s.file) {
        if (message.find('<') == std::string_view::npos) {
            *s.file << '[' << logLevelName(level) << "] " << message << '\n';
        } else {
            *s.file << '[' << logLevelName(level) << "] " << renderLogMarkup(message, false) << '\n';
        }
        // Flushed per line, so the last lines before a crash have already left the process.
        s.file->flush();
    }
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    // Runs in ascending id order. A sink added during the loop first hears the next message, and
    // one removed during it may still get this one.
    for (auto& [id, sink] : sinks) {
        sink(level, message);
    }
}

void Log::setConsoleLevel(LogLevel level) {
    state().consoleLevel = level;
}

void Log::setConsoleEnabled(bool enabled) {
    state().consoleEnabled = enabled;
}

bool Log::setFile(const std::filesystem::path& path) {
    LogState& s = state();
    // The old file is closed before the new one is tried, so after a failed open there is no log
    // file at all.
    s.file.reset();
    if (path.empty()) {
        return true;
    }
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) {
        return false;
    }
    s.file = std::move(file);
    return true;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    state().sinks.erase(id);
}

LogCapture::LogCapture(bool quietConsole) : m_quieted(quietConsole) {
    if (m_quieted) {
        state().consoleQuiet++;
    }
    // The callback holds `this`, which is why the class cannot be copied. It runs whatever the
    // console level is.
    m_sink = Log::addSink([this](LogLevel level, std::string_view text) {
        m_lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::removeSink(m_sink);
    if (m_quieted) {
        state().consoleQuiet--;
    }
}

bool LogCapture::contains(std::string_view text) const {
    for (const Line& line : m_lines) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (const Line& line : m_lines) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Counts exactly this level, not the more severe ones.
int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const Line& line : m_lines) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

} // namespace engine
