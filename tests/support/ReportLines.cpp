/*
 * Reads the report log back from a data folder as values a test can compare. reportLogLines parses
 * the file and the other functions filter its result, directly or through one another, so each
 * call reads the file afresh and keeps its order.
 */
#include "support/ReportLines.h"

#include "sdk/ReportLog.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace testing_support {

std::vector<nlohmann::json> reportLogLines(const std::filesystem::path& dataDir) {
    std::vector<nlohmann::json> out;
    // If the file cannot be opened the loop does not run and the result is empty. A line that is
    // not valid JSON makes parse throw.
    std::ifstream in(dataDir / sdk::ReportLog::kFileName);
    for (std::string line; std::getline(in, line);) {
        out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

std::vector<nlohmann::json> reportLogEntries(const std::filesystem::path& dataDir, const std::string& type) {
    std::vector<nlohmann::json> out;
    for (nlohmann::json& entry : reportLogLines(dataDir)) {
        if (entry.value("type", "") == type) {
            out.push_back(std::move(entry));
        }
    }
    return out;
}

std::vector<std::string> reportsOf(const std::filesystem::path& dataDir, const std::string& table) {
    std::vector<std::string> out;
    for (const nlohmann::json& entry : reportLogEntries(dataDir, "report")) {
        if (entry.value("table", "") == table) {
            out.push_back(entry["data"].get<std::string>());
        }
    }
    return out;
}

std::vector<std::string> reportsWithoutTime(const std::filesystem::path& dataDir, const std::string& table) {
    std::vector<std::string> out = reportsOf(dataDir, table);
    for (std::string& data : out) {
        // "scenes=3&action=3&source=7&uptime=1773480600" becomes "scenes=3&action=3&source=7".
        // Without an uptime field find returns npos and the text stays whole.
        data = data.substr(0, data.find("&uptime="));
    }
    return out;
}

std::vector<std::string> analyticsLabels(const std::filesystem::path& dataDir, const std::string& event) {
    std::vector<std::string> out;
    for (const nlohmann::json& entry : reportLogEntries(dataDir, "analytics")) {
        if (entry.value("name", "") == event) {
            // An event sent without a label still counts, as an empty text.
            out.push_back(entry.value("label", ""));
        }
    }
    return out;
}

std::vector<int> userLevels(const std::filesystem::path& dataDir) {
    std::vector<int> out;
    for (const nlohmann::json& entry : reportLogEntries(dataDir, "analytics")) {
        // Matches the "event" field, where analyticsLabels matches "name"; an entry without a
        // level gives 0.
        if (entry.value("event", "") == "user_level") {
            out.push_back(entry.value("level", 0));
        }
    }
    return out;
}

} // namespace testing_support
