#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace engine {

namespace {

struct LogState {
    LogLevel consoleLevel = LogLevel::Debug;
    int consoleQuiet = 0;
    bool consoleEnabled = true;
    std::unique_ptr<std::ofstream> file;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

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
    if (s.consoleEnabled && s.consoleQuiet == 0 && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(logLevelName(level).size()),
                     logLevelName(level).data(), static_cast<int>(message.size()), message.data());
    }
    if (s.file && *s.file) {
        *s.file << '[' << logLevelName(level) << "] " << message << '\n';
        s.file->flush();
    }
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) {
        sink(level, message);
    }
}

void Log::setConsoleLevel(LogLevel level) { state().consoleLevel = level; }

void Log::setConsoleEnabled(bool enabled) { state().consoleEnabled = enabled; }

bool Log::setFile(const std::filesystem::path& path) {
    LogState& s = state();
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

void Log::removeSink(int id) { state().sinks.erase(id); }

LogCapture::LogCapture(bool quietConsole) : m_quieted(quietConsole) {
    if (m_quieted) {
        state().consoleQuiet++;
    }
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

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const Line& line : m_lines) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

} // namespace engine
