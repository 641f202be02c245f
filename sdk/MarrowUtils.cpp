/*
 * Turns each report into a ReportLog entry of type "report". Reporting does not check
 * m_initialized, so it works before Initialize too.
 */
#include "sdk/MarrowUtils.h"

#include "sdk/ReportLog.h"

#include <nlohmann/json.hpp>

namespace sdk {

MarrowUtils& MarrowUtils::Instance() {
    static MarrowUtils instance;
    return instance;
}

void MarrowUtils::Initialize() {
    Instance().m_initialized = true;
}

void MarrowUtils::ReportData(const std::string& tableName, const std::string& data) {
    ReportLog::Append({{"type", "report"}, {"table", tableName}, {"data", data}});
}

} // namespace sdk
