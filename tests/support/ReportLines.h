#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

// What the game wrote to a data folder's report log (sdk::ReportLog), read back for tests. Compiled
// once (ReportLines.cpp), so the fixtures that read the log stay clear of the JSON library.
namespace testing_support {

// Every line of the report log, parsed, in order.
std::vector<nlohmann::json> reportLogLines(const std::filesystem::path& dataDir);

// The entries of one kind ("report" or "analytics") in the report log, in order.
std::vector<nlohmann::json> reportLogEntries(const std::filesystem::path& dataDir, const std::string& type);

// The field texts sent to one report table, in order.
std::vector<std::string> reportsOf(const std::filesystem::path& dataDir, const std::string& table);

// The same, each without its time field ("&uptime=" and what follows).
std::vector<std::string> reportsWithoutTime(const std::filesystem::path& dataDir, const std::string& table);

// The labels of one custom analytics event, in order.
std::vector<std::string> analyticsLabels(const std::filesystem::path& dataDir, const std::string& event);

// The levels of the user-level analytics events, in order.
std::vector<int> userLevels(const std::filesystem::path& dataDir);

} // namespace testing_support
