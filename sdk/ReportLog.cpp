#include "sdk/ReportLog.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdk {

namespace {
// The file whose writes are failing; the warning is given on the first lost line and again only
// after a line has gone through in between (or for another file).
std::filesystem::path g_failing;

void lost(const std::filesystem::path& file, const char* what) {
    if (g_failing != file) {
        engine::logWarning(
            "Reports: could not write {} ({}: {}); reports are dropped until it can be written "
            "again. Free some disk space or make the data folder writable.",
            file.string(), what, std::strerror(errno));
    }
    g_failing = file;
}
} // namespace

void ReportLog::Release() {
    g_failing.clear();
}

std::filesystem::path ReportLog::FilePath() {
    if (!engine::Runtime::hasCurrent() || engine::Runtime::current().dataDir().empty()) {
        return {};
    }
    return engine::Runtime::current().dataDir() / kFileName;
}

bool ReportLog::Append(nlohmann::json entry) {
    const std::filesystem::path file = FilePath();
    if (file.empty()) {
        return false;
    }
    const auto now = std::chrono::floor<std::chrono::seconds>(engine::device().utcNow());
    entry["utc"] = fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now);
    // Invalid UTF-8 in a field is replaced rather than thrown on: a report never stops the game.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        lost(file, "open");
        return false;
    }
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (done < line.size()) {
        const int writeError = errno;
        // A half-written line would spoil the next one: cut the file back to where it was.
        if (sized && ::ftruncate(fd, before.st_size) != 0) {
            engine::logWarning("Reports: could not cut a half-written line from {}", file.string());
        }
        ::close(fd);
        errno = writeError;
        lost(file, "write");
        return false;
    }
    if (::close(fd) != 0) {
        lost(file, "close");
        return false;
    }
    if (g_failing == file) {
        g_failing.clear();
    }
    return true;
}

} // namespace sdk
