#pragma once

#include "sdk/ReportLog.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// The entries of one kind ("report" or "analytics") in a data folder's report log, in order.
inline std::vector<nlohmann::json> reportLogEntries(const std::filesystem::path& dataDir,
                                                    const std::string& type) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir / sdk::ReportLog::kFileName);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.value("type", "") == type) {
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// The field texts sent to one report table, in order.
inline std::vector<std::string> reportsOf(const std::filesystem::path& dataDir, const std::string& table) {
    std::vector<std::string> out;
    for (const nlohmann::json& entry : reportLogEntries(dataDir, "report")) {
        if (entry.value("table", "") == table) {
            out.push_back(entry["data"].get<std::string>());
        }
    }
    return out;
}

// The labels of one custom analytics event, in order.
inline std::vector<std::string> analyticsLabels(const std::filesystem::path& dataDir,
                                                const std::string& event) {
    std::vector<std::string> out;
    for (const nlohmann::json& entry : reportLogEntries(dataDir, "analytics")) {
        if (entry.value("name", "") == event) {
            out.push_back(entry.value("label", ""));
        }
    }
    return out;
}

} // namespace testing_support
