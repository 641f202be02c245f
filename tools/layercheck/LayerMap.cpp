/*
 * Turns the Markdown layer table into an ordered list of rows, then holds the quoted includes of
 * the source tree against it. Parsing comes first and stops at the first bad row, so the check
 * works from a table whose layer numbers, folders and "may include" cells agree. For each source
 * file the check finds its row, resolves each include to a path from the root, finds the row of
 * that target and compares folders and layers. Both sides go through the same row lookup and the
 * same folder naming, so a file and an include target are judged alike. Violations are collected,
 * not thrown, and one run reports them together.
 */
#include "LayerMap.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace layercheck {

namespace fs = std::filesystem;

namespace {

// The carriage return is stripped too, because the text is read in binary mode and may have CRLF
// line ends. A string of nothing but blanks comes back empty.
std::string trim(std::string_view s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return "";
    }
    const auto end = s.find_last_not_of(" \t\r");
    return std::string(s.substr(begin, end - begin + 1));
}

// Empty pieces are kept, so n separators give n + 1 pieces. The table parser relies on this: a row
// that starts with a bar has an empty piece 0 and its layer in piece 1.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return out;
        }
        start = at + 1;
    }
}

std::vector<std::string> segments(std::string_view folder) {
    std::vector<std::string> out;
    for (std::string& part : split(folder, '/')) {
        if (!part.empty()) {
            out.push_back(std::move(part));
        }
    }
    return out;
}

// The "may include" text a row of `layer` must carry.
std::string expectedBelow(int layer) {
    if (layer <= 1) {
        return "—";
    }
    // A range from 1 to 1 would read oddly, so layer 2 names the single layer below it. Layer 5
    // gives "1–4".
    if (layer == 2) {
        return "1";
    }
    return "1–" + std::to_string(layer - 1);
}

bool sameBelow(const std::string& written, int layer) {
    std::string w = written;
    // A plain hyphen reads as well as the dash.
    for (size_t at = w.find('-'); at != std::string::npos; at = w.find('-', at)) {
        // The dash put in contains no hyphen, so searching again from the same position moves on
        // and the loop ends.
        w.replace(at, 1, "–");
    }
    // Spacing is left to the writer: for layer 5, "1 - 4" becomes "1–4" and matches.
    w.erase(std::remove(w.begin(), w.end(), ' '), w.end());
    std::string e = expectedBelow(layer);
    e.erase(std::remove(e.begin(), e.end(), ' '), e.end());
    return w == e;
}

// A file that can't be opened yields an empty string, which quotedIncludes sees as a file with no
// includes.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool isSource(const fs::path& p) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".inl", ".c", ".cc", ".cpp"};
    return kExtensions.count(p.extension().string()) > 0;
}

// Every quoted include of a file with its line.
std::vector<std::pair<int, std::string>> quotedIncludes(const std::string& text) {
    // Angle-bracket includes don't match and so aren't checked. The text is searched without
    // preprocessing, so an include inside an inactive #if block still counts.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<int, std::string>> out;
    std::istringstream in(text);
    int line = 0;
    for (std::string l; std::getline(in, l);) {
        ++line;
        std::smatch m;
        if (std::regex_search(l, m, kInclude)) {
            out.emplace_back(line, m[1].str());
        }
    }
    return out;
}

// Where an include lands, relative to the root: paths from the root as the build's include
// directory gives them, else relative to the including file.
std::string resolve(const fs::path& root, const fs::path& fileRel, const std::string& include) {
    if (include.rfind("game/", 0) == 0 || include.rfind("engine/", 0) == 0 || include.rfind("sdk/", 0) == 0) {
        return include;
    }
    // Normalising folds the ".." parts, which the row lookup would otherwise take for folder
    // names. From game/screens/battle/View.cpp, "../common/Row.h" becomes
    // game/screens/common/Row.h.
    const fs::path beside = (fileRel.parent_path() / include).lexically_normal();
    if (fs::exists(root / beside)) {
        return beside.generic_string();
    }
    return include; // a library or system header
}

// Layer rows are written relative to game/, so the prefix of 5 characters has to go before a
// lookup. An empty result tells the caller that the path lies elsewhere.
std::string underGame(const std::string& path) {
    return path.rfind("game/", 0) == 0 ? path.substr(5) : "";
}

} // namespace

const LayerRow* LayerMap::rowOf(std::string_view path) const {
    const std::vector<std::string> parts = segments(path);
    const LayerRow* best = nullptr;
    size_t bestLength = 0;
    int bestWild = 0;
    for (const LayerRow& row : rows) {
        const std::vector<std::string> pattern = segments(row.folder);
        // The last part of the path is the file's name.
        if (pattern.empty() || pattern.size() >= parts.size()) {
            continue;
        }
        int wild = 0;
        bool match = true;
        for (size_t i = 0; i < pattern.size() && match; ++i) {
            if (pattern[i] == "*") {
                ++wild;
            } else if (pattern[i] != parts[i]) {
                match = false;
            }
        }
        if (!match) {
            continue;
        }
        // Depth decides first and the number of wildcards breaks a tie. If both are equal, the
        // earlier row stays.
        if (!best || pattern.size() > bestLength || (pattern.size() == bestLength && wild < bestWild)) {
            best = &row;
            bestLength = pattern.size();
            bestWild = wild;
        }
    }
    return best;
}

// The depth comes from the row and the names from the path. Two folders under one "*" row
// therefore get different results, which lets CheckLayers treat them as siblings although they
// share a row.
std::string LayerMap::concreteFolder(const LayerRow& row, std::string_view path) {
    const std::vector<std::string> parts = segments(path);
    const size_t n = segments(row.folder).size();
    std::string out;
    for (size_t i = 0; i < n && i < parts.size(); ++i) {
        out += parts[i] + "/";
    }
    return out;
}

std::optional<LayerMap> ParseLayerMap(std::string_view text, std::string& error) {
    static const std::regex kFolder(R"(`([^`]+/)`)");
    LayerMap map;
    std::set<std::string> seen;
    std::istringstream in{std::string(text)};
    int line = 0;
    int lastLayer = 0;
    for (std::string l; std::getline(in, l);) {
        ++line;
        const std::string row = trim(l);
        if (row.size() < 2 || row.front() != '|') {
            continue;
        }
        const std::vector<std::string> cells = split(row, '|');
        // "", layer, folder, what lives there, may include, talks upward, ""
        if (cells.size() < 6) {
            continue;
        }
        const std::string layerText = trim(cells[1]);
        if (layerText.empty() ||
            !std::all_of(layerText.begin(), layerText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue; // the header, its rule, or another table
        }
        const std::string where = "line " + std::to_string(line);
        std::smatch m;
        const std::string folderCell = cells[2];
        if (!std::regex_search(folderCell, m, kFolder)) {
            error = where + ": the folder cell \"" + trim(folderCell) +
                    "\" names no folder; write it in backticks with a closing slash, as `level/`";
            return std::nullopt;
        }
        LayerRow r;
        r.layer = std::stoi(layerText);
        r.folder = m[1].str();
        // A folder may be written with or without game/. Both forms are stored alike, so the
        // duplicate test below catches "game/level/" after "level/".
        if (r.folder.rfind("game/", 0) == 0) {
            r.folder = r.folder.substr(5);
        }
        r.line = line;
        // The digit test above lets no minus sign through, so this catches zero.
        if (r.layer < 1) {
            error = where + ": layers count from 1";
            return std::nullopt;
        }
        // Equal numbers pass, since several folders may share a layer. `lastLayer` starts at 0, so
        // the first row can't fail here.
        if (r.layer < lastLayer) {
            error = where + ": layer " + std::to_string(r.layer) + " of " + r.folder + " comes after layer " +
                    std::to_string(lastLayer) + "; list the rows from the bottom layer up";
            return std::nullopt;
        }
        if (!seen.insert(r.folder).second) {
            error = where + ": " + r.folder + " has a second row; give each folder one";
            return std::nullopt;
        }
        const std::string below = trim(cells[4]);
        // The column is derived from the layer number, so a mismatch means that one of the two was
        // not updated when layers were renumbered.
        if (!sameBelow(below, r.layer)) {
            error = where + ": " + r.folder + " is layer " + std::to_string(r.layer) +
                    ", so it may include " + expectedBelow(r.layer) + ", not \"" + below +
                    "\"; correct the \"may include\" column";
            return std::nullopt;
        }
        lastLayer = r.layer;
        map.rows.push_back(std::move(r));
    }
    // A text without a usable row is an error, since an empty map would put each game/ file
    // outside the layers.
    if (map.rows.empty()) {
        error = "no layer table: expected rows \"| <layer> | `<folder>/` | what lives there | may include | "
                "talks "
                "upward through |\"";
        return std::nullopt;
    }
    return map;
}

CheckResult CheckLayers(const fs::path& root, const LayerMap& map) {
    CheckResult result;
    std::vector<fs::path> files;
    for (const char* top : {"game", "engine", "sdk"}) {
        const fs::path dir = root / top;
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file() && isSource(entry.path())) {
                // Paths are kept relative to the root, because the top folder, the row lookup and
                // the reports are all worked out from that form.
                files.push_back(fs::relative(entry.path(), root));
            }
        }
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& fileRel : files) {
        const std::string file = fileRel.generic_string();
        const std::string top = file.substr(0, file.find('/'));
        const std::string inGame = underGame(file);
        const LayerRow* from = nullptr;
        if (top == "game") {
            ++result.files;
            from = map.rowOf(inGame);
            if (!from) {
                result.violations.push_back(
                    {file, 0, "",
                     "its folder has no layer in ARCHITECTURE.md; give the folder a row in the layer table"});
                continue;
            }
        }
        for (const auto& [line, include] : quotedIncludes(readText(root / fileRel))) {
            const std::string target = resolve(root, fileRel, include);
            if (top == "engine" || top == "sdk") {
                const bool intoGame = target.rfind("game/", 0) == 0;
                // The order is engine, then sdk, then game: sdk/ may include engine/, but not the
                // other way round.
                const bool intoSdk = top == "engine" && target.rfind("sdk/", 0) == 0;
                if (intoGame || intoSdk) {
                    result.violations.push_back({file, line, include,
                                                 top + "/ stands below " +
                                                     (intoGame ? "the game" : "the SDK layer") +
                                                     " and includes nothing of it; pass what it needs down "
                                                     "through an interface declared in " +
                                                     top + "/"});
                }
                continue;
            }
            const std::string targetInGame = underGame(target);
            if (targetInGame.empty()) {
                continue; // the engine, the SDK layer, a library
            }
            // Counted before the verdict, so the total also holds includes that turn out to be
            // violations.
            ++result.includes;
            const LayerRow* to = map.rowOf(targetInGame);
            if (!to) {
                result.violations.push_back(
                    {file, line, include,
                     "the included folder has no layer in ARCHITECTURE.md; give it a row"});
                continue;
            }
            const std::string fromFolder = LayerMap::concreteFolder(*from, inGame);
            const std::string toFolder = LayerMap::concreteFolder(*to, targetInGame);
            // `from` is set here, since files outside game/ and files without a row have left the
            // loop body already. The folder test comes in because files of one folder share a
            // layer and would otherwise count as siblings: layer 4 may include layer 2 or its own
            // folder, but not another folder of layer 4.
            if (fromFolder == toFolder || to->layer < from->layer) {
                continue;
            }
            const std::string fromName =
                "game/" + fromFolder + " (layer " + std::to_string(from->layer) + ")";
            const std::string toName = "game/" + toFolder + " (layer " + std::to_string(to->layer) + ")";
            if (to->layer == from->layer) {
                result.violations.push_back({file, line, include,
                                             fromName + " includes its sibling " + toName +
                                                 "; siblings include none of each other: move what both need "
                                                 "below them, or talk through "
                                                 "the hub's messages or a small interface declared below"});
            } else {
                result.violations.push_back({file, line, include,
                                             fromName + " includes " + toName +
                                                 ", which lies above it; reach upward through the hub's "
                                                 "messages or a small interface "
                                                 "declared in game/" +
                                                 fromFolder + " and implemented above"});
            }
        }
    }
    return result;
}

} // namespace layercheck
