#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

// One row of the layer table in ARCHITECTURE.md: a folder of game/ (relative, ending in "/"; a "*"
// stands for any one folder name, as in "screens/*/") and its layer. A folder may include itself and
// the folders of lower layers; folders of one layer are siblings and include none of each other.
struct LayerRow {
    int layer = 0;
    std::string folder;
    int line = 0; // in the map file
};

struct LayerMap {
    std::vector<LayerRow> rows;

    // The row a path under game/ (such as "screens/battle/AddHpView.cpp") belongs to: the most
    // specific folder that holds it, an exact name before a "*". Null when no row holds it.
    const LayerRow* rowOf(std::string_view path) const;
    // The concrete folder of the path under that row ("screens/battle/" for the row "screens/*/").
    static std::string concreteFolder(const LayerRow& row, std::string_view path);
};

// Reads the layer table: the rows "| <layer> | `<folder>/` | ... | <may include> | ... |". The "may
// include" column names the layers below in the form "1–5" (or "—" for the lowest), and must agree
// with the row's layer. On a fault returns nothing and sets `error` (the line and what to change).
std::optional<LayerMap> ParseLayerMap(std::string_view text, std::string& error);

// One include that breaks the order.
struct Violation {
    std::string file; // relative to the repository root
    int line = 0;
    std::string include; // as written
    std::string message; // why, and what to do
};

struct CheckResult {
    int files = 0;
    int includes = 0; // of game/ files by game/ files
    std::vector<Violation> violations;
};

// Walks game/, engine/ and sdk/ under `root` and checks every quoted include: a game/ folder
// includes only itself and folders of lower layers; engine/ includes nothing of sdk/ or game/, sdk/
// nothing of game/. A game/ file outside every row is a violation too.
CheckResult CheckLayers(const std::filesystem::path& root, const LayerMap& map);

} // namespace layercheck
