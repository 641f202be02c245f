#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>

namespace sdk {

// The desktop's stand-in for the reporting and analytics services: every report and analytics event
// is appended to "reports.jsonl" in the data folder, one JSON object per line with its UTC time.
// Reports are fire-and-forget: a line that cannot be written (full disk, unwritable file) is lost
// with one warning for the whole run of failures, and the game carries on.
class ReportLog {
public:
    static constexpr const char* kFileName = "reports.jsonl";

    // Adds "utc" (ISO 8601, whole seconds, from the device clock) and writes the line. Returns whether
    // the line reached the file; with no data folder nothing is written.
    static bool Append(nlohmann::json entry);
    // The file of the current runtime; empty when the run has no data folder.
    static std::filesystem::path FilePath();
    // Forgets a run of failures: the next lost line warns again.
    static void Release();
};

} // namespace sdk
