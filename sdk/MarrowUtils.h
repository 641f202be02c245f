#pragma once

#include <string>

namespace sdk {

// The maker's reporting service: gameplay reports by table name.
class MarrowUtils {
public:
    static MarrowUtils& Instance();
    static void Initialize();

    // One report: the table's name and its "&"-separated field text. Fire-and-forget.
    void ReportData(const std::string& tableName, const std::string& data);

    bool initialized() const { return m_initialized; }
    void Release() { m_initialized = false; }

private:
    bool m_initialized = false;
};

} // namespace sdk
