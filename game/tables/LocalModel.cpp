/*
 * Turns a table name into its resource path, loads the bytes there and logs a read that stopped
 * early, on behalf of the LocalModel template.
 */
#include "game/tables/LocalModel.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {

std::string tableResourcePath(std::string_view table) {
    return "Base/ExcelData/" + std::string(table);
}

std::optional<std::vector<uint8_t>> loadTableBytes(const engine::Resources& resources,
                                                   std::string_view table) {
    return resources.loadBytes(tableResourcePath(table));
}

// Only reports, at debug level; the table goes on with the rows it kept.
void logTableReadStop(std::string_view table, const TableReadStop& stop) {
    engine::logDebug(
        "Table {}: reading stopped at {}; kept the {} complete rows before it. Rebuild the table "
        "from its sheet with tablec.",
        table, stop.message, stop.rowsRead);
}

} // namespace game
